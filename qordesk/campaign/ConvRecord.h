#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/RuleImportKinds.h"

#include "platform/sys/SysResult.h"

#include <QList>
#include <QString>
#include <QStringList>

// One field of a parsed record: the line it came from, its value as found and, per record column, the
// value to write (a line may hold several records side by side, separated by tabs).
struct ConvRow
{
    int lineNo = -1;     // index of the record line, -1 when the value was not found
    QString original;    // the value as found
    int fieldNo = -1;    // index of the kind's field
    QString field;
    bool byLabel = false;
    QStringList values;  // one per record column
};

// A conversion file cut into records and one record read by a kind's fields. A record runs to the next
// separator line (38 asterisks) or to the end of the file; a label counts only at the start of a line.
class QORDESK_CAMPAIGN_EXPORT ConvRecord
{
public:
    // Files above this size are refused: a conversion file is a list of rule records.
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
    static constexpr int maxLineLength = 4096;

    static bool isSeparator(const QString &line);
    // The text's lines (LF, CR LF or CR), each cut at maxLineLength.
    static QStringList splitLines(const QString &text);
    // The records: each starts after a separator and holds its lines up to and including the next
    // separator, the last one up to the end. A text without a separator after its first line has none.
    static QList<QStringList> records(const QStringList &lines);
    // Reads the file (UTF-8, else Windows-1252) and cuts it into records.
    static SysResult load(const QString &path, QList<QStringList> &records);

    static ConvRecord parse(const QStringList &recordLines, const RuleImportKind &kind);
    // Splits the values into the record columns that the second row's line sets out.
    void layOutColumns();

    QString table; // the rule table of the record's kind
    QStringList lines;
    QList<ConvRow> rows;
    QString description;
    int columns = 1;
};
