/*
 * Writes the records of a data set as XML lines. document() and saveDocument() start at one
 * source, dumpXML wraps that source's records in a tag, and dumpRecord writes each record as a
 * Table element: its primary fields, a CoreFields element with the other fields, extra elements
 * for multi-line texts, variable memos and pictures, and then the full output of every child
 * source. The static members are shared by all sources. SetXMLmaster and the destructor keep each
 * master's child list and its children's master pointers in step.
 */
#include "qorparts/TXMLsource.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/RecordPositionGuard.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/TDBImage.h"
#include "qorparts/data/QorDataSetInfo.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>

QString TXMLsource::outputDir;
TDBImage *TXMLsource::dbImage = nullptr;
TDataSource *TXMLsource::dbDataSource = nullptr;
int TXMLsource::imageCount = 0;

namespace {

// escapeText writes line feeds as this marker, and dumpRecord splits values on it to find texts of
// several lines.
const QString lineBreak = QStringLiteral("<br>");

// The value as the record line shows it; nothing for blobs.
QString valueText(const TField &field)
{
    // Only string and memo types are escaped; other types give their AsString text unescaped, and
    // a null value gives an empty text.
    switch (field.DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
        return TXMLsource::escapeText(field.AsString());
    case TFieldType::ftBoolean:
        return field.AsBoolean() ? QStringLiteral("Yes") : QStringLiteral("No");
    case TFieldType::ftBlob:
    case TFieldType::ftBytes:
        return QString();
    default:
        return field.IsNull() ? QString() : field.AsString();
    }
}

// A variable's name as an attribute name: blanks and other characters a name cannot hold become "_", and
// a name that cannot begin one ("", "2nd") gets a "_" in front.
QString attributeName(const QString &name)
{
    // Example: " 2nd name " is trimmed to "2nd name" and the blank becomes "_", giving "2nd_name";
    // its leading digit then earns a prefix, giving "_2nd_name".
    QString result;
    for (const QChar c : name.trimmed())
        result += c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' ? c : u'_';
    if (result.isEmpty() || !(result.front().isLetter() || result.front() == u'_'))
        result.prepend(u'_');
    return result;
}

// A "Vars" memo: one attribute line per variable, "name = value". A name given twice is written once (the
// first), since an element holds each attribute once.
void addVariableLines(const QString &fieldName, const QStringList &pieces, QStringList &extraLines)
{
    extraLines << QLatin1Char('<') + fieldName + QLatin1Char(' ');
    QSet<QString> written;
    for (const QString &piece : pieces) {
        // Each piece is split at its first "=": "color=red=dark" gives the name "color" and the
        // value "red=dark"; a piece without "=" gives an empty value.
        const QString name = attributeName(piece.section(u'=', 0, 0));
        if (written.contains(name))
            continue;
        written.insert(name);
        extraLines << QStringLiteral("    %1 = \"%2\"").arg(name, piece.section(u'=', 1));
    }
    extraLines << QStringLiteral(" />");
}

// A text of several lines: one Line element per line.
void addTextLines(const QString &fieldName, const QStringList &pieces, QStringList &extraLines)
{
    extraLines << QStringLiteral("<TextField Field = \"%1\">").arg(fieldName);
    for (const QString &piece : pieces)
        extraLines << QStringLiteral("    <Line Text = \"%1\"/>").arg(piece);
    extraLines << QStringLiteral("</TextField>");
}

// Tag names become file names: one that could leave its folder names no file.
bool usableInFileName(const QString &tagName)
{
    // Names holding a slash, a backslash or ".." are rejected, so "../x" or "a/b" gives no file.
    return !tagName.isEmpty() && !tagName.contains(u'/') && !tagName.contains(u'\\')
        && !tagName.contains(QLatin1String(".."));
}

} // namespace

TXMLsource::TXMLsource(QObject *owner)
    : QObject(owner)
{
}

TXMLsource::~TXMLsource()
{
    SetXMLmaster(nullptr);
    // Children must not keep pointing at a source that is gone.
    for (TXMLsource *child : std::as_const(m_childList))
        child->m_master = nullptr;
}

void TXMLsource::SetXMLmaster(TXMLsource *master)
{
    if (master == m_master)
        return;
    if (m_master)
        m_master->removeXMLchild(this);
    m_master = master;
    if (m_master)
        m_master->addXMLchild(this);
}

void TXMLsource::addXMLchild(TXMLsource *child)
{
    if (!m_childList.contains(child))
        m_childList.append(child);
}

void TXMLsource::removeXMLchild(TXMLsource *child)
{
    m_childList.removeAll(child);
}

void TXMLsource::priFieldUpdate()
{
    // The list is rebuilt on each call, and it stays empty without a data set. Example: "Id;
    // Code;;Extra" gives Id and Code, skips the empty name, and skips Extra if the data set has no
    // such field.
    m_primaryFieldList.clear();
    if (!m_dataSet)
        return;
    for (const QString &name : m_primaryFields.trimmed().split(u';')) {
        if (name.trimmed().isEmpty())
            continue;
        if (TField *field = m_dataSet->FindField(name.trimmed()))
            m_primaryFieldList.append(field);
    }
}

QString TXMLsource::escapeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Dropping carriage returns makes "\r\n" a single line break, like "\n" alone.
        case '\r':
            break;
        case '\n':
            escaped += lineBreak;
            break;
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool TXMLsource::dumpXML(const QString &tag, QStringList *output, bool all)
{
    m_tagName = m_tagName.trimmed();
    if (!output || !m_dataSet || m_tagName.isEmpty())
        return true;
    output->append(QLatin1Char('<') + tag + QLatin1Char('>'));
    if (all) {
        // The data sets are the program's own: the record the user is on stays current after the walk.
        const RecordPositionGuard keepPosition(*m_dataSet, QorDataSetInfo::FieldIDOf(m_dataSet));
        for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next())
            dumpRecord(*output);
    } else if (!m_dataSet->IsEmpty()) {
        dumpRecord(*output);
    }
    output->append(QStringLiteral("</") + tag + QLatin1Char('>'));
    return true;
}

void TXMLsource::dumpRecord(QStringList &output)
{
    priFieldUpdate();
    QString tableLine = QStringLiteral("<Table TabName = \"") + m_tagName + QLatin1Char('"');
    for (const TField *field : std::as_const(m_primaryFieldList))
        tableLine += QStringLiteral(" %1= \"%2\"").arg(field->FieldName(), escapeText(field->AsString()));
    output.append(tableLine + QLatin1Char('>'));

    QString recordLine = QStringLiteral("<CoreFields ");
    QStringList extraLines;
    for (TField *field : m_dataSet->Fields()) {
        if (m_primaryFieldList.contains(field))
            continue;
        if (field->DataType() == TFieldType::ftGraphic) {
            dumpPicture(field, extraLines);
            continue;
        }
        QString attribute;
        try {
            const QString value = valueText(*field);
            // Empty pieces are skipped: "a\n\nb" escapes to "a<br><br>b" and splits into "a" and
            // "b".
            const QStringList pieces = value.split(lineBreak, Qt::SkipEmptyParts);
            // A field named "vars" in any case becomes a variable element, and a value with a line
            // break becomes a TextField; both leave the CoreFields attribute empty, though the
            // field name is still written there.
            if (field->FieldName().toLower() == QLatin1String("vars"))
                addVariableLines(field->FieldName(), pieces, extraLines);
            else if (value.contains(lineBreak))
                addTextLines(field->FieldName(), pieces, extraLines);
            else
                attribute = value;
        } catch (const EDatabaseError &) {
            // A value that cannot be read is left out; the rest of the record is still written.
        }
        recordLine += QStringLiteral(" %1 =\"%2\"").arg(field->FieldName(), attribute);
    }
    // The CoreFields line and its closing "/>" are separate lines, followed by the extra elements
    // gathered for this record.
    output << recordLine << QStringLiteral("/>") << extraLines;

    // Each child wraps its records in its object name and writes all of them from its first
    // record, inside this record's Table element.
    for (TXMLsource *child : std::as_const(m_childList))
        child->dumpXML(child->objectName(), &output, true);
    output.append(QStringLiteral("</Table>"));
}

void TXMLsource::dumpPicture(TField *field, QStringList &extraLines)
{
    // Pictures are skipped silently without both shared components, or when the tag name is unfit
    // for a file name.
    if (!dbImage || !dbDataSource || !usableInFileName(m_tagName))
        return;
    dbDataSource->SetDataSet(m_dataSet);
    dbImage->SetDataSource(dbDataSource);
    dbImage->SetDataField(field->FieldName());
    const QPixmap picture = dbImage->Picture();
    if (picture.width() <= 0 || picture.height() <= 0)
        return;
    const QString fileName = QStringLiteral("imgD_%1_%2.bmp").arg(m_tagName).arg(imageCount);
    extraLines << QStringLiteral("<Graphic file=\"%1\" height=\"%2\" width=\"%3\" />")
                      .arg(fileName)
                      .arg(100)
                      .arg(100);
    // outputDir is used when set; otherwise the folder "xml" under the current directory, which is
    // created if missing.
    const QDir folder(outputDir.isEmpty() ? QDir::current().filePath(QStringLiteral("xml")) : outputDir);
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(fileName);
    QFile::remove(path);
    dbImage->SaveToFile(path);
    // The count rises only after a picture was written, so the numbers follow one another across
    // records and sources.
    ++imageCount;
}

QString TXMLsource::pluralOf(const QString &tagName)
{
    return tagName
        + (tagName.endsWith(u's', Qt::CaseInsensitive) ? QStringLiteral("es") : QStringLiteral("s"));
}

QStringList TXMLsource::document()
{
    QStringList lines { QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") };
    // With an empty tag name dumpXML writes nothing, so the result is just the declaration.
    dumpXML(pluralOf(m_tagName.trimmed()), &lines, true);
    return lines;
}

QString TXMLsource::saveDocument(const QString &folder)
{
    const QString tagName = m_tagName.trimmed();
    // Without a data set, or with a tag name unfit for a file name, no file is made and the result
    // is empty.
    if (!m_dataSet || !usableInFileName(tagName))
        return QString();
    const QString path = QDir(folder).filePath(pluralOf(tagName) + QStringLiteral(".xml"));
    const QStringList lines = document();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    for (const QString &line : lines)
        file.write((line + QStringLiteral("\r\n")).toUtf8());
    return file.commit() ? path : QString();
}
