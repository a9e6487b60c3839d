#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QString>

// Text for a one-line field (a name, a title) from outside: a file, a package, a pasted text. Control
// characters (NUL, escape, tab, line and paragraph breaks) and the invisible format characters (zero-width
// spaces and joiners, direction marks, embeddings, overrides and isolates, the byte-order mark) would hide
// part of the name, show it as something else, make two names that look alike differ, or split a list
// built line by line from names; each becomes a space. Letters of every script stay.
class PLATFORM_CORE_EXPORT OneLineText
{
public:
    static bool IsControl(char32_t code);
    static QString Cleaned(const QString &text);
    // The same for a text of several lines whose lines become one-line fields: its line breaks stay.
    static QString CleanedLines(const QString &text);
};
