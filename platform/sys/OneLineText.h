#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QString>

// Text for a one-line field (a name, a title) from outside: a file, a package, a pasted text. Control
// characters (NUL, escape, tab, line and paragraph breaks) and the characters that turn the direction of
// the text around would hide part of the name, show it as something else, or split a list built line by
// line from names; each becomes a space.
class PLATFORM_CORE_EXPORT OneLineText
{
public:
    static bool IsControl(QChar c);
    static QString Cleaned(const QString &text);
    // The same for a text of several lines whose lines become one-line fields: its line breaks stay.
    static QString CleanedLines(const QString &text);
};
