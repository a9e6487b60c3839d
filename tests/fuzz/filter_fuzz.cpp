// fuzz-links: platform_core
// The filter-expression parser, and the evaluation of what it accepts against one row of mixed values.

#include "platform/db/EDatabaseError.h"
#include "platform/db/FilterExpression.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the parse options, the rest is the filter text.
    const bool caseInsensitive = data[0] & 1;
    const bool noPartialCompare = data[0] & 2;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        const FilterExpression filter = FilterExpression::parse(text, caseInsensitive, noPartialCompare);
        filter.fieldNames();
        // Each field name gets a value of a kind chosen by its length, so every comparison path is reached.
        filter.matches([](const QString &name) -> QVariant {
            switch (name.size() % 6) {
            case 0:
                return QVariant();
            case 1:
                return 42;
            case 2:
                return QStringLiteral("Core");
            case 3:
                return true;
            case 4:
                return QDate(2000, 12, 31);
            default:
                return 2.5;
            }
        });
    } catch (const EDatabaseError &) {
    }
    return 0;
}
