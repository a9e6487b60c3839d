#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QByteArrayView>
#include <QStringView>

class QTextDocument;

// Reads rich text (RTF) into a document, as notes and the agreement text hold it: paragraphs, bold,
// italic, underline, strike-through, super- and subscript, raised and lowered text, font face, size, colour
// and background, alignment and indents, right-to-left paragraphs, headings, page breaks, lists (kind, first
// number, the text around the number, level), tables (cells, widths, merged cells, each cell's alignment and
// colour), footnotes (after the text, see RtfFormatProperty), code-page and Unicode characters, hyperlink
// fields and PNG, JPEG and bitmap pictures, inline or in shapes (kept as image resources of the document).
// Unknown destinations are skipped. Malformed input never fails: what can be read of it is read. Input
// that is not RTF is taken
// as plain text (UTF-8, or Windows-1252 when it is not valid UTF-8).
class PLATFORM_CORE_EXPORT RtfReader
{
public:
    // Replaces the document's content.
    static void read(QByteArrayView input, QTextDocument &document);
    // RTF held as text, as a memo field gives it: characters of Windows-1252 stand for their bytes, any other
    // for itself (as \u), so that a text decoded from the stored bytes reads the same.
    static void read(QStringView input, QTextDocument &document);
    // True when the bytes begin like an RTF text ("{\rtf", blanks before it allowed).
    static bool isRtf(QByteArrayView input);
};
