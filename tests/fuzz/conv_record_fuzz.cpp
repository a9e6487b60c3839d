// fuzz-links: qordesk_campaign
// Conversion files of the text import: cut into records and each record read by a kind. The first input
// byte picks the kind (monsters, spells, feats, conditions, items); the rest is the file's bytes.

#include "qordesk/campaign/ConvRecord.h"
#include "qordesk/campaign/RuleImportKinds.h"

#include "platform/sys/TextFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const RuleImportKind &kind = RuleImportKind::all()[data[0] % RuleImportKind::all().size()];
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QStringList lines = ConvRecord::splitLines(TextFile::decode(bytes));
    for (const QString &line : lines)
        if (line.size() > ConvRecord::maxLineLength)
            __builtin_trap();
    for (const QStringList &record : ConvRecord::records(lines)) {
        if (record.isEmpty())
            __builtin_trap();
        const ConvRecord parsed = ConvRecord::parse(record, kind);
        if (parsed.columns < 1 || parsed.columns > 9)
            __builtin_trap();
        for (const ConvRow &row : parsed.rows)
            if (row.values.size() != parsed.columns)
                __builtin_trap();
    }
    return 0;
}
