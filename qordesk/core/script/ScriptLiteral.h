#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

// Values from users, records or files never become script code: where the program builds a script
// text around such a value, the value goes in as a JavaScript string literal made here.
class QORDESK_CORE_EXPORT ScriptLiteral
{
public:
    // The text as a double-quoted JavaScript string literal: quotes, backslashes, line ends and
    // every other control character escaped, so the literal always ends where the value ends.
    static QString Quote(const QString &text);
};
