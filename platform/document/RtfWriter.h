#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QByteArray>

class QTextDocument;

// Writes a document as RTF that RtfReader reads back to the same document, in the forms word processors
// read: paragraphs with alignment, indents, direction, heading level and page breaks; lists in the list
// table (with the old numbering form before them); tables as rows; footnotes at their marks; runs with font
// face, size, colour, background, bold, italic, underline, strike-through, super- and subscript and raised
// or lowered text; hyperlinks as HYPERLINK fields; pictures as PNG. Text outside
// Windows-1252 is written as \u characters with a "?" for readers that do not know them.
class PLATFORM_CORE_EXPORT RtfWriter
{
public:
    static QByteArray write(const QTextDocument &document);
};
