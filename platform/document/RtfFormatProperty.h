#pragma once

#include <QTextFormat>

// Properties that RtfReader puts on a document's formats, and RtfWriter writes back, where the document
// has no property of its own for what word processors write.
namespace RtfFormatProperty {

enum : int {
    // On a list format (int): the number of the list's first item, when it is not 1.
    ListStart = QTextFormat::UserProperty + 0x5201,
    // On a character format (int): the run is the mark of this footnote in the text, or opens its note.
    FootnoteMark = QTextFormat::UserProperty + 0x5202,
    // On a block format (int): the paragraph is part of this footnote's text, kept after the document's.
    Footnote = QTextFormat::UserProperty + 0x5203,
    // On a block format (bool): the paragraph has a border around it (\box, \brdrt and the like).
    ParagraphBorder = QTextFormat::UserProperty + 0x5204,
};

} // namespace RtfFormatProperty
