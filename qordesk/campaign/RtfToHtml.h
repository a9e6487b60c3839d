#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include "platform/sys/SysResult.h"

#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QTextDocument;

// Converts rich text (RTF, as notes and descriptions hold it) to HTML through the RTF reader: paragraphs
// with their alignment and indents, bold, italic, underline, strike-through, super- and subscript, font
// face, size and colour, bullet and numbered lists, tables, pictures and links. All text and every
// attribute is escaped, and the output is well formed (every element closed, void elements self-closed,
// only numeric character references), so any HTML or XML parser reads it. An address beginning "http://"
// or "https://" in plain text becomes a link. Links with a script scheme ("javascript:") keep their text
// but lose the link.
class QORDESK_CAMPAIGN_EXPORT RtfToHtml
{
public:
    enum class Pictures {
        DataUris, // each picture inside the HTML as a PNG data URI
        Files,    // each picture a PNG file beside the HTML, named <pictureStem>_<n>.png
    };

    struct Options
    {
        Pictures pictures = Pictures::DataUris;
        QString pictureFolder; // Files: where the pictures go
        QString pictureStem = QStringLiteral("picture");
        bool page = false; // a whole HTML page instead of a fragment
        QString title;     // the page's title
    };

    struct Result
    {
        QString html;
        QStringList problems;     // what is malformed in the input, each naming its place
        QStringList pictureFiles; // Files: the files written, in order
    };

    // Converts what can be read of the text; problems names what is malformed. Picture files are written
    // only when the conversion succeeds; a failed write removes those already written and is a problem.
    static Result convert(QByteArrayView rtf, const Options &options);
    static Result convert(QByteArrayView rtf);
    // RTF held as text, as a memo field gives it (see RtfReader).
    static Result convert(QStringView rtf, const Options &options);
    static Result convert(QStringView rtf);

    // A picture to be written as a file: its file name (no folder) and its image.
    using PictureFile = std::pair<QString, QImage>;

    // The HTML of a document (fragment or page as the options say). With Pictures::Files the pictures are
    // handed to the caller in `pictures` (when given) instead of being written.
    static QString fromDocument(
        const QTextDocument &document, const Options &options, QList<PictureFile> *pictures = nullptr);

    // Writes the page of a rich text to htmlPath with its pictures beside it. Malformed input is refused
    // with a message naming the place; nothing is written then, and a failed write leaves no file behind
    // (an existing page is kept as it was).
    static SysResult writePage(QByteArrayView rtf, const QString &htmlPath, const Options &options);
};
