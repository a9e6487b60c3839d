/*
 * Keeps a list of field items (name, type, length, precision) and moves it between a table's
 * structure, an object text form, a settings file and a stream or socket. readDescription fills
 * the items from a table's description. applyDescription merges them into a copy of that
 * description and has TableRestructure rebuild the table when anything differs. The public read,
 * apply, save and load methods wrap these and the text forms; on failure they pass a
 * TFieldUpdateError to the error handler through fail and return false. Progress goes to the
 * progress handler and, with quick status on, to the attached bar and label.
 */
#include "qorparts/TFieldUpdate.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TableRestructure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QSettings>
#include <optional>

namespace {

// The type names of the text forms, in the order of their numbers; the database keeps only some of
// these types.
const QList<QPair<TFieldType, QString>> typeNames = {
    { TFieldType::ftUnknown, "ftUnknown" },
    { TFieldType::ftString, "ftString" },
    { TFieldType::ftSmallint, "ftSmallint" },
    { TFieldType::ftInteger, "ftInteger" },
    { TFieldType::ftWord, "ftWord" },
    { TFieldType::ftBoolean, "ftBoolean" },
    { TFieldType::ftFloat, "ftFloat" },
    { TFieldType::ftCurrency, "ftCurrency" },
    { TFieldType::ftBCD, "ftBCD" },
    { TFieldType::ftDate, "ftDate" },
    { TFieldType::ftTime, "ftTime" },
    { TFieldType::ftDateTime, "ftDateTime" },
    { TFieldType::ftBytes, "ftBytes" },
    { TFieldType::ftVarBytes, "ftVarBytes" },
    { TFieldType::ftAutoInc, "ftAutoInc" },
    { TFieldType::ftBlob, "ftBlob" },
    { TFieldType::ftMemo, "ftMemo" },
    { TFieldType::ftGraphic, "ftGraphic" },
    { TFieldType::ftFmtMemo, "ftFmtMemo" },
    { TFieldType::ftParadoxOle, "ftParadoxOle" },
    { TFieldType::ftTypedBinary, "ftTypedBinary" },
    { TFieldType::ftCursor, "ftCursor" },
    { TFieldType::ftFixedChar, "ftFixedChar" },
    { TFieldType::ftWideString, "ftWideString" },
    { TFieldType::ftLargeInt, "ftLargeInt" },
    { TFieldType::ftADT, "ftADT" },
    { TFieldType::ftArray, "ftArray" },
    { TFieldType::ftReference, "ftReference" },
    { TFieldType::ftVariant, "ftVariant" },
};

// Written as the type in the object text header, and required there when the text is read back.
const char *const className = "TFieldUpdate";

// --- restructure ----------------------------------------------------------------------------------

// The definition a field takes from an item; a zero type or length keeps the field's own.
TFieldDef changedField(const TFieldDef &field, const TFieldItem &item)
{
    // Precision follows the same rule; the name and the Required flag are kept from the field.
    TFieldDef changed = field;
    if (item.FieldType != TFieldType::ftUnknown)
        changed.DataType = item.FieldType;
    if (item.Length != 0)
        changed.Size = item.Length;
    if (item.Precision != 0)
        changed.Precision = item.Precision;
    return changed;
}

int fieldIndex(const TableDescription &table, const QString &name)
{
    // Names match without regard to case, so an item spelled NAME changes the field Name instead
    // of adding one; -1 when no field matches.
    for (int i = 0; i < table.Fields.size(); ++i)
        if (table.Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool sameFields(const TableDescription &a, const TableDescription &b)
{
    // Compares the lists position by position, names case-sensitively, so the same fields in
    // another order count as different.
    if (a.Fields.size() != b.Fields.size())
        return false;
    for (int i = 0; i < a.Fields.size(); ++i) {
        const TFieldDef &x = a.Fields[i], &y = b.Fields[i];
        if (x.Name != y.Name || x.DataType != y.DataType || x.Size != y.Size || x.Required != y.Required
            || x.Precision != y.Precision)
            return false;
    }
    return true;
}

// A database opened on a table file for one operation.
class TableFile
{
public:
    // The destructor closes the database, so a failure thrown while reading or applying still
    // closes it.
    explicit TableFile(const QString &path)
    {
        m_database.SetFileName(path);
        m_database.Open();
    }
    ~TableFile() { m_database.Close(); }
    TDatabase &database() { return m_database; }

private:
    TDatabase m_database;
};

// --- object text form -----------------------------------------------------------------------------

QString quoted(const QString &text)
{
    // Printable runs go inside single quotes with each quote doubled; characters below 32 go
    // outside as #n. For example, it's, a tab, x becomes 'it''s'#9'x', and an empty text becomes
    // ''.
    QString out;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c.unicode() < 32) {
            if (inQuotes)
                out += u'\'';
            inQuotes = false;
            out += u'#' + QString::number(c.unicode());
            continue;
        }
        if (!inQuotes)
            out += u'\'';
        inQuotes = true;
        out += c == u'\'' ? QStringLiteral("''") : QString(c);
    }
    return inQuotes ? out + u'\'' : (out.isEmpty() ? QStringLiteral("''") : out);
}

// A string value: quoted parts and #n characters, in any sequence.
std::optional<QString> unquoted(const QString &value)
{
    // Reverses quoted: 'it''s'#9'x' gives it's, a tab, x. Spaces between the parts are skipped; an
    // unclosed quote, a # without digits or any other character gives no value.
    QString out;
    int i = 0;
    while (i < value.size()) {
        if (value.at(i) == u'\'') {
            ++i;
            while (true) {
                if (i >= value.size())
                    return std::nullopt;
                if (value.at(i) == u'\'') {
                    // Two quotes in a row inside a quoted part stand for one quote; a single quote
                    // closes the part.
                    if (i + 1 < value.size() && value.at(i + 1) == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += value.at(i++);
            }
        } else if (value.at(i) == u'#') {
            int end = ++i;
            while (end < value.size() && value.at(end).isDigit())
                ++end;
            bool ok = false;
            const uint code = value.mid(i, end - i).toUInt(&ok);
            if (!ok)
                return std::nullopt;
            out += QChar(char16_t(code));
            i = end;
        } else if (value.at(i).isSpace()) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Lines of the object text, long string values joined where they were split with "+".
QStringList logicalLines(const QByteArray &text)
{
    // Each line is trimmed and blank lines are dropped; a line ending in + loses the + and has the
    // next line appended to it.
    QStringList lines;
    for (const QString &raw : QString::fromUtf8(text).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (!lines.isEmpty() && lines.last().endsWith(u'+'))
            lines.last() = lines.last().chopped(1).trimmed() + line;
        else
            lines << line;
    }
    return lines;
}

bool isObjectHeader(const QString &line)
{
    // Accepts both header forms objectText writes: object TFieldUpdate and object Name:
    // TFieldUpdate.
    if (!line.startsWith(QStringLiteral("object ")))
        return false;
    const QString declaration = line.mid(7).trimmed();
    const QString type = declaration.contains(u':') ? declaration.section(u':', 1).trimmed() : declaration;
    return type == QLatin1String(className);
}

// Depth of nesting after a line: an object or item opens, "end" closes.
int depthChange(const QString &line)
{
    // end> closes as well; every other line, including Items = <, leaves the depth unchanged.
    if (line.startsWith(QStringLiteral("object ")) || line == u"item")
        return 1;
    if (line == u"end" || line == u"end>")
        return -1;
    return 0;
}

} // namespace

TFieldItem &TFieldItems::Add()
{
    // The reference points into the list and is good only until the next Add, which can move the
    // items.
    m_items.append(TFieldItem());
    return m_items.last();
}

TFieldUpdate::TFieldUpdate(QObject *owner)
    : QObject(owner)
{
}

TFieldUpdate::~TFieldUpdate() = default;

QProgressBar *TFieldUpdate::QuickProgress() const
{
    return m_quickProgress;
}

void TFieldUpdate::SetQuickProgress(QProgressBar *bar)
{
    m_quickProgress = bar;
}

QLabel *TFieldUpdate::QuickLabel() const
{
    return m_quickLabel;
}

void TFieldUpdate::SetQuickLabel(QLabel *label)
{
    m_quickLabel = label;
}

bool TFieldUpdate::fail(TFieldUpdateError error)
{
    // Returns false so callers can end with return fail(...) or ok || fail(...).
    DoOnError(error);
    return false;
}

void TFieldUpdate::DoOnProgress(int percent, const QString &fieldName)
{
    // The bar and label are touched only with quick status on; the range is set on each call, so a
    // bar shared with other work still shows percent.
    if (m_quickStatus && m_quickProgress) {
        m_quickProgress->setRange(0, 100);
        m_quickProgress->setValue(percent);
    }
    if (m_quickStatus && m_quickLabel)
        m_quickLabel->setText(fieldName);
    if (m_onProgress)
        m_onProgress(this, percent, fieldName);
}

void TFieldUpdate::DoOnError(TFieldUpdateError error)
{
    if (m_onError)
        m_onError(this, error);
}

TTableType TFieldUpdate::GetTableType(const QString &tableFile)
{
    // The suffix alone decides, case-insensitively: DBF is dBase, TXT is text, and anything else,
    // including no suffix, is Paradox.
    const QString suffix = QFileInfo(tableFile).suffix().toUpper();
    if (suffix == u"DBF")
        return TTableType::ttDBase;
    if (suffix == u"TXT")
        return TTableType::ttASCII;
    return TTableType::ttParadox;
}

QString TFieldUpdate::FieldTypeToString(TFieldType type)
{
    for (const auto &[known, name] : typeNames)
        if (known == type)
            return name;
    return QStringLiteral("ftUnknown");
}

TFieldType TFieldUpdate::StringToFieldType(const QString &name)
{
    for (const auto &[type, known] : typeNames)
        if (known == name)
            return type;
    return TFieldType::ftUnknown;
}

// --- reading and applying ---------------------------------------------------------------------------

void TFieldUpdate::readDescription(TDatabase &database, const QString &tableName)
{
    // The description is read before the items are cleared, so a read that throws leaves the old
    // items in place. Sizes and precisions are narrowed to 16 and 8 bits.
    const TableDescription description = database.ReadTableDescription(SqlDialect::bareTableName(tableName));
    m_items.Clear();
    for (const TFieldDef &field : description.Fields) {
        TFieldItem &item = m_items.Add();
        item.Name = field.Name;
        item.FieldType = field.DataType;
        item.Length = quint16(field.Size);
        item.Precision = quint8(field.Precision);
    }
}

bool TFieldUpdate::ReadFromTable(TDatabase &database, const QString &tableName)
{
    try {
        readDescription(database, tableName);
        // Any std::exception becomes fuRead, reported to the handler and returned as false.
        return true;
    } catch (const std::exception &) {
        return fail(TFieldUpdateError::fuRead);
    }
}

bool TFieldUpdate::ReadFromFile(const QString &tableFile)
{
    // A missing path is reported as fuFileNotFound before any database is opened.
    if (!QFileInfo(tableFile).isFile())
        return fail(TFieldUpdateError::fuFileNotFound);
    try {
        TableFile file(tableFile);
        readDescription(file.database(), tableFile);
        return true;
    } catch (const std::exception &) {
        return fail(TFieldUpdateError::fuRead);
    }
}

void TFieldUpdate::applyDescription(TDatabase &database, const QString &tableName)
{
    const TableDescription current = database.ReadTableDescription(SqlDialect::bareTableName(tableName));
    TableDescription target = current;
    // Items are merged into a copy of the current description; the table itself is touched only by
    // the final rebuild.
    const int count = m_items.Count();
    // Progress is index*100/(count-1), so five items report 0, 25, 50, 75 and 100 percent.
    for (int index = 0; index < count; ++index) {
        const TFieldItem &item = m_items.Items(index);
        // Items without a name are skipped and report no progress step.
        if (item.Name.isEmpty())
            continue;
        // Nothing is changed when an item asks for a type no table here can have.
        if (!isStoredFieldType(item.FieldType))
            throw EDatabaseError(QStringLiteral("Field '%1' has the type %2, which the database does not keep")
                                     .arg(item.Name, TFieldUpdate::FieldTypeToString(item.FieldType)));
        const int existing = fieldIndex(target, item.Name);
        if (existing >= 0) {
            target.Fields[existing] = changedField(target.Fields[existing], item);
        } else {
            // A new field needs a type. It takes its length and precision from the item and is
            // added at the end of the field list as not required.
            if (item.FieldType == TFieldType::ftUnknown)
                throw EDatabaseError(QStringLiteral("Field '%1' has no type to add").arg(item.Name));
            target.Fields.append(TFieldDef { item.Name, item.FieldType, item.Length, false, item.Precision });
        }
        // With a single item the one step is the whole work.
        DoOnProgress(count > 1 ? index * 100 / (count - 1) : 100, item.Name);
    }
    // The rebuild runs only when some field really differs, so applying the table's own
    // description changes nothing.
    if (!sameFields(target, current))
        TableRestructure::rebuild(database, current, target);
}

bool TFieldUpdate::ApplyToTable(TDatabase &database, const QString &tableName)
{
    // Any std::exception thrown while merging or rebuilding becomes fuApply.
    bool applied = true;
    try {
        applyDescription(database, tableName);
    } catch (const std::exception &) {
        applied = false;
    }
    // The label is cleared whether or not the apply succeeded.
    if (m_quickStatus && m_quickLabel)
        m_quickLabel->clear();
    return applied || fail(TFieldUpdateError::fuApply);
}

bool TFieldUpdate::ApplyToFile(const QString &tableFile)
{
    if (!QFileInfo(tableFile).isFile())
        return fail(TFieldUpdateError::fuFileNotFound);
    // Text tables are refused before they are opened.
    if (GetTableType(tableFile) == TTableType::ttASCII)
        return fail(TFieldUpdateError::fuApply);
    // This catch covers failures while opening the table; failures inside ApplyToTable are
    // reported there and come back as false.
    try {
        TableFile file(tableFile);
        return ApplyToTable(file.database(), tableFile);
    } catch (const std::exception &) {
        return fail(TFieldUpdateError::fuApply);
    }
}

// --- text forms -------------------------------------------------------------------------------------

QByteArray TFieldUpdate::objectText() const
{
    // Output: a header line, Items = <, then for each item the lines item, Name, FieldType,
    // Length, Precision and end, then the optional ReadFrom and QuickStatus lines, then a closing
    // end.
    QStringList lines;
    lines << (objectName().isEmpty() ? QStringLiteral("object %1").arg(className)
                                     : QStringLiteral("object %1: %2").arg(objectName(), className));
    if (m_items.Count() == 0) {
        lines << QStringLiteral("  Items = <>");
    } else {
        lines << QStringLiteral("  Items = <");
        for (const TFieldItem &item : m_items.list()) {
            lines << QStringLiteral("    item") << QStringLiteral("      Name = %1").arg(quoted(item.Name))
                  << QStringLiteral("      FieldType = %1").arg(FieldTypeToString(item.FieldType))
                  << QStringLiteral("      Length = %1").arg(item.Length)
                  << QStringLiteral("      Precision = %1").arg(item.Precision) << QStringLiteral("    end");
        }
        // The list's closing > goes on the last item's end line, making it end>.
        lines.last() += u'>';
    }
    // ReadFrom and QuickStatus are written only when set; takeObjectText resets them to empty and
    // false when they are absent.
    if (!m_readFrom.isEmpty())
        lines << QStringLiteral("  ReadFrom = %1").arg(quoted(m_readFrom));
    if (m_quickStatus)
        lines << QStringLiteral("  QuickStatus = True");
    lines << QStringLiteral("end");
    // Every line ends in a newline, including the last, so LoadFromWinSock can read the closing
    // end as a whole line.
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// Takes the items, ReadFrom and QuickStatus from an object text; false when it is not one of this class.
bool TFieldUpdate::takeObjectText(const QByteArray &text)
{
    const QStringList lines = logicalLines(text);
    // The text must open with this class's header and close with end; the lines between are parsed
    // one by one.
    if (lines.isEmpty() || !isObjectHeader(lines.first()) || lines.last() != u"end")
        return false;
    // Results go into locals and replace the members only after every line has parsed, so a
    // refused text leaves the object unchanged.
    TFieldItems items;
    QString readFrom;
    bool quickStatus = false;
    TFieldItem *item = nullptr;
    for (int i = 1; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // item points at the item being filled: item keys count only between item and end, and
        // ReadFrom and QuickStatus only outside items.
        if (line == u"item") {
            item = &items.Add();
            continue;
        }
        if (line == u"end" || line == u"end>") {
            item = nullptr;
            continue;
        }
        const QString key = line.section(u'=', 0, 0).trimmed();
        QString value = line.section(u'=', 1).trimmed();
        // Skips Items = <>; Items = < falls through and is ignored, like any unknown key.
        if (value.endsWith(u'>') && !value.startsWith(u'\'')) // "Items = <>"
            continue;
        bool ok = true;
        if (item && key == u"Name") {
            const std::optional<QString> name = unquoted(value);
            ok = name.has_value();
            item->Name = name.value_or(QString());
        } else if (item && key == u"FieldType") {
            // An unknown type name does not refuse the text; it becomes ftUnknown.
            item->FieldType = StringToFieldType(value);
        } else if (item && key == u"Length") {
            // Length and Precision must parse as unsigned numbers, or the whole text is refused.
            item->Length = quint16(value.toUInt(&ok));
        } else if (item && key == u"Precision") {
            item->Precision = quint8(value.toUInt(&ok));
        } else if (!item && key == u"ReadFrom") {
            const std::optional<QString> file = unquoted(value);
            ok = file.has_value();
            readFrom = file.value_or(QString());
        } else if (!item && key == u"QuickStatus") {
            // QuickStatus is on only for True, in any case; any other value leaves it off.
            quickStatus = value.compare(u"True", Qt::CaseInsensitive) == 0;
        }
        if (!ok)
            return false;
    }
    m_items = items;
    m_readFrom = readFrom;
    m_quickStatus = quickStatus;
    return true;
}

bool TFieldUpdate::SaveToStream(QIODevice &stream)
{
    const QByteArray text = objectText();
    // A short write counts as a failure.
    return stream.write(text) == text.size() || fail(TFieldUpdateError::fuSave);
}

bool TFieldUpdate::LoadFromStream(QIODevice &stream)
{
    // An unreadable device and a text that fails to parse both give fuLoad.
    return (stream.isReadable() && takeObjectText(stream.readAll())) || fail(TFieldUpdateError::fuLoad);
}

bool TFieldUpdate::SaveToFile(const QString &fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(TFieldUpdateError::fuSave);
    return (SaveToStream(file) && file.commit()) || fail(TFieldUpdateError::fuSave);
}

bool TFieldUpdate::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(TFieldUpdateError::fuLoad);
    return LoadFromStream(file);
}

bool TFieldUpdate::SaveToWinSock(QIODevice &socket, int timeoutMs)
{
    const QByteArray text = objectText();
    if (socket.write(text) != text.size())
        return fail(TFieldUpdateError::fuSave);
    QElapsedTimer timer;
    timer.start();
    // The write may only queue the bytes, so this waits until they are sent. The time-out covers
    // all waits together: with 5000 ms and 1200 already spent, the next wait is at most 3800.
    while (socket.bytesToWrite() > 0) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0 || !socket.waitForBytesWritten(left))
            return fail(TFieldUpdateError::fuSave);
    }
    return true;
}

// Reads the object text line by line until its closing "end", waiting at most the time-out for more.
bool TFieldUpdate::LoadFromWinSock(QIODevice &socket, int timeoutMs)
{
    QByteArray text;
    // depth counts the open objects and items; the text ends at the first line that brings it back
    // to zero, as in object (1), item (2), end> (1), end (0).
    int depth = 0;
    QElapsedTimer timer;
    timer.start();
    while (true) {
        while (socket.canReadLine()) {
            const QByteArray line = socket.readLine();
            text += line;
            depth += depthChange(QString::fromUtf8(line).trimmed());
            // Blank lines before the header leave depth at zero and the text empty, so they do not
            // end the read.
            if (depth <= 0 && !text.trimmed().isEmpty())
                return takeObjectText(text) || fail(TFieldUpdateError::fuLoad);
        }
        const int left = timeoutMs - int(timer.elapsed());
        // The time-out covers the whole read, not each wait; no further line in time gives fuLoad.
        if (left <= 0 || !socket.waitForReadyRead(left))
            return fail(TFieldUpdateError::fuLoad);
    }
}

bool TFieldUpdate::SaveToIni(QSettings &ini)
{
    // Layout: Total/Count, then one group per item named by its index. ReadFrom and QuickStatus
    // are not stored in this form.
    ini.setValue(QStringLiteral("Total/Count"), m_items.Count());
    for (int i = 0; i < m_items.Count(); ++i) {
        const TFieldItem &item = m_items.Items(i);
        ini.beginGroup(QString::number(i));
        ini.setValue(QStringLiteral("Name"), item.Name);
        ini.setValue(QStringLiteral("FieldType"), FieldTypeToString(item.FieldType));
        ini.setValue(QStringLiteral("Length"), item.Length);
        ini.setValue(QStringLiteral("Precision"), item.Precision);
        ini.endGroup();
    }
    // sync writes the settings out, so status can report a write failure.
    ini.sync();
    return ini.status() == QSettings::NoError || fail(TFieldUpdateError::fuSave);
}

bool TFieldUpdate::LoadFromIni(QSettings &ini)
{
    // Settings already in error load nothing and leave the items as they were.
    if (ini.status() != QSettings::NoError)
        return fail(TFieldUpdateError::fuLoad);
    m_items.Clear();
    // A missing count gives no items; a missing Length or Precision reads as 0, and an unknown
    // type name as ftUnknown.
    const int count = ini.value(QStringLiteral("Total/Count"), 0).toInt();
    for (int i = 0; i < count; ++i) {
        TFieldItem &item = m_items.Add();
        ini.beginGroup(QString::number(i));
        item.Name = ini.value(QStringLiteral("Name")).toString();
        item.FieldType = StringToFieldType(ini.value(QStringLiteral("FieldType")).toString());
        item.Length = quint16(ini.value(QStringLiteral("Length"), 0).toUInt());
        item.Precision = quint8(ini.value(QStringLiteral("Precision"), 0).toUInt());
        ini.endGroup();
    }
    return true;
}
