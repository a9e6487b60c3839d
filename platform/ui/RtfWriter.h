#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QByteArray>

class QTextDocument;

// Writes a document as RTF that RtfReader reads back to the same document: paragraphs with alignment,
// indents, bullets and numbering; runs with font face, size, colour, bold, italic, underline,
// strike-through, super- and subscript; hyperlinks as HYPERLINK fields; pictures as PNG. Text outside
// Windows-1252 is written as \u characters with a "?" for readers that do not know them.
class PLATFORM_UI_EXPORT RtfWriter
{
public:
    static QByteArray write(const QTextDocument &document);
};
