/*
 * Reads a conversion text file into records and turns one record into field rows. load checks the
 * file, reads it, splitLines normalizes line ends and cuts long lines, and records cuts the lines
 * at separator lines. parse then finds each field of a RuleImportKind by a fixed line number or by
 * label, keeps the lines after the last field found as the description, and layOutColumns splits
 * each value into side-by-side columns. Column positions come from the second row's line, with
 * tabs counted to the next multiple of 8.
 */
#include "qordesk/campaign/ConvRecord.h"

#include "platform/sys/TextFile.h"

#include <QFileInfo>

namespace {

constexpr int separatorLength = 38;
constexpr int maxValueLength = 2000;
// At most 9 column starts are taken from a pattern; anything beyond them falls into the last
// column.
constexpr int maxColumns = 9;

// Where each column of a line starts, tabs counted to the next multiple of 8.
QList<int> columnStarts(const QString &pattern)
{
    QList<int> starts;
    int column = 0;
    qsizetype i = 0;
    // A tab moves to the next multiple of 8 (column 5 gives 8, column 8 gives 16); any other
    // character moves one column.
    const auto advance = [&](QChar c) { column = c == u'\t' ? (column / 8 + 1) * 8 : column + 1; };
    // Blanks before a column are skipped, and a column then runs to the next tab, so spaces inside
    // it start no new column. Example: "Str\t\t18" gives starts 0 and 16.
    while (i < pattern.size() && starts.size() < maxColumns) {
        while (i < pattern.size() && (pattern[i] == u' ' || pattern[i] == u'\t'))
            advance(pattern[i++]);
        if (i >= pattern.size())
            break;
        starts.append(column);
        while (i < pattern.size() && pattern[i] != u'\t')
            advance(pattern[i++]);
    }
    return starts;
}

// The line cut at the column starts, each piece without outer blanks.
QStringList cutIntoColumns(const QString &line, const QList<int> &starts)
{
    QStringList pieces(starts.size());
    int column = 0;
    for (QChar c : line) {
        // k is the last start at or before this character's column; characters before the first
        // start belong to no piece. With starts 0 and 16, a character at column 17 goes to piece
        // 1.
        int k = -1;
        for (int s = 0; s < int(starts.size()); ++s)
            if (column >= starts[s])
                k = s;
        if (k >= 0)
            pieces[k] += c;
        // Tabs advance exactly as in columnStarts, so both functions agree on the column numbers.
        column = c == u'\t' ? (column / 8 + 1) * 8 : column + 1;
    }
    for (QString &piece : pieces)
        piece = piece.trimmed();
    return pieces;
}

} // namespace

bool ConvRecord::isSeparator(const QString &line)
{
    // Shorter lines are never separators; a longer line counts when its first 38 characters are
    // asterisks.
    if (line.size() < separatorLength)
        return false;
    for (int i = 0; i < separatorLength; ++i)
        if (line[i] != u'*')
            return false;
    return true;
}

QStringList ConvRecord::splitLines(const QString &text)
{
    QString normal = text;
    // CR LF is replaced first; the other order would turn each CR LF into two line breaks.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    // Drops only the one empty entry that a final line break leaves.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        line.truncate(maxLineLength);
    return lines;
}

QList<QStringList> ConvRecord::records(const QStringList &lines)
{
    QList<QStringList> found;
    qsizetype start = -1;
    // Lines before the first separator are never part of a record.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (isSeparator(lines[i])) {
            start = i + 1;
            break;
        }
    if (start < 0)
        return found;
    while (start < lines.size()) {
        qsizetype end = start;
        while (end < lines.size() && !isSeparator(lines[end]))
            ++end;
        // The record includes its closing separator; the last record, without one, runs to the
        // final line.
        const qsizetype last = end < lines.size() ? end : lines.size() - 1;
        const QStringList record = lines.mid(start, last - start + 1);
        // A stretch of blank lines between two separators is no record.
        bool blank = true;
        for (const QString &line : record)
            blank = blank && (line.trimmed().isEmpty() || isSeparator(line));
        if (!blank)
            found.append(record);
        // The next record starts after the separator; when no separator was found, end equals the
        // size and the loop ends.
        start = end + 1;
    }
    return found;
}

SysResult ConvRecord::load(const QString &path, QList<QStringList> &found)
{
    found.clear();
    const QFileInfo info(path);
    if (!info.isFile())
        return SysResult::failure(QStringLiteral("The file \"%1\" is missing.").arg(path));
    // The size is checked before the file is read.
    if (info.size() > maxFileBytes)
        return SysResult::failure(QStringLiteral("The file \"%1\" is too large to import.").arg(path));
    QString text;
    if (SysResult read = TextFile::read(path, text); !read)
        return read;
    found = records(splitLines(text));
    // A file that was read but holds no records counts as a failure, with found left empty.
    if (found.isEmpty())
        return SysResult::failure(QStringLiteral("The file \"%1\" holds no records.").arg(path));
    return SysResult::success();
}

ConvRecord ConvRecord::parse(const QStringList &recordLines, const RuleImportKind &kind)
{
    ConvRecord record;
    record.table = kind.table;
    record.lines = recordLines;
    int lastParsed = -1;
    const RuleImportField *descriptionEntry = nullptr;
    for (int index = 0; index < int(kind.fields.size()); ++index) {
        const RuleImportField &spec = kind.fields[index];
        // A field with a negative line stands for the description; when several do, the last one
        // is used.
        if (spec.line < 0) {
            descriptionEntry = &spec;
            continue;
        }
        ConvRow *row = nullptr;
        if (spec.line > 0) {
            while (record.rows.size() < spec.line)
                record.rows.append(ConvRow {});
            row = &record.rows[spec.line - 1];
            if (spec.line - 1 < recordLines.size() && !isSeparator(recordLines[spec.line - 1])) {
                row->lineNo = spec.line - 1;
                row->original = recordLines[spec.line - 1];
            }
        } else {
            record.rows.append(ConvRow {});
            row = &record.rows.last();
            row->byLabel = true;
            for (int i = 0; i < int(recordLines.size()) && row->lineNo < 0; ++i) {
                const QString text = recordLines[i].trimmed();
                for (const QString &label : spec.labels)
                    if (text.startsWith(label)) {
                        row->lineNo = i;
                        row->original = text.mid(label.size(), maxValueLength);
                        break;
                    }
            }
        }
        row->field = spec.field;
        row->fieldNo = index;
        row->values = { row->original };
        // lastParsed keeps the furthest line used by any field; the description starts after it.
        lastParsed = qMax(lastParsed, row->lineNo);
        // For multi-line kinds, the lines after a labelled value join it until a separator or a
        // line starting with one of the kind's labels.
        if (row->byLabel && kind.multiLine && row->lineNo >= 0) {
            for (int i = row->lineNo + 1; i < int(recordLines.size()); ++i) {
                if (isSeparator(recordLines[i]) || kind.startsWithLabel(recordLines[i]))
                    break;
                row->values[0] += u'\n' + recordLines[i];
                lastParsed = qMax(lastParsed, i);
            }
        }
    }
    if (descriptionEntry) {
        qsizetype end = recordLines.size();
        if (end > 0 && isSeparator(recordLines.last()))
            --end;
        QStringList description = recordLines.mid(lastParsed + 1, end - lastParsed - 1);
        // The label that opens it is no part of it.
        if (!description.isEmpty())
            for (const QString &label : descriptionEntry->labels)
                if (description.first().trimmed().startsWith(label)) {
                    description.first() = description.first().trimmed().mid(label.size());
                    break;
                }
        record.description = description.join(u'\n').trimmed();
    }
    record.layOutColumns();
    return record;
}

void ConvRecord::layOutColumns()
{
    // Columns come from the second row's value; with fewer than two rows there is a single column.
    const QList<int> starts = rows.size() > 1 ? columnStarts(rows[1].original) : QList<int>();
    columns = qMax(1, int(starts.size()));
    // With one column, each row keeps only its first value, trimmed.
    if (columns == 1) {
        for (ConvRow &row : rows) {
            QStringList kept = row.values.isEmpty() ? QStringList { row.original } : row.values.mid(0, 1);
            kept[0] = kept[0].trimmed();
            row.values = kept;
        }
        return;
    }
    for (ConvRow &row : rows) {
        QStringList texts(columns);
        // Rows not found (lineNo -1) get empty values. Each row cuts its whole record line, label
        // included; a labelled row also takes the following lines that start with a tab.
        for (int i = row.lineNo; i >= 0 && i < int(lines.size()); ++i) {
            if (i > row.lineNo && (!row.byLabel || !lines[i].startsWith(u'\t')))
                break;
            const QStringList pieces = cutIntoColumns(lines[i], starts);
            for (int k = 0; k < columns; ++k) {
                if (pieces[k].isEmpty())
                    continue;
                // Pieces from several lines of the same column are joined with a space.
                texts[k] += (texts[k].isEmpty() ? QString() : QStringLiteral(" ")) + pieces[k];
            }
        }
        row.values = texts;
    }
}
