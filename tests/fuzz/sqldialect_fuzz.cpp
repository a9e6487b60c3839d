// fuzz-links: platform_core
// The translation of the original local SQL into SQLite's.

#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDialect.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Only EDatabaseError is caught, the error translate raises for bad input; any other exception
    // or crash reaches the fuzzer.
    try {
        const TranslatedSql translated = SqlDialect::translate(sql);
        // Attachment paths come from quoted input text, so bareTableName is exercised on arbitrary
        // strings.
        for (const SqlAttachment &attachment : translated.attachments)
            SqlDialect::bareTableName(attachment.filePath);
    } catch (const EDatabaseError &) {
    }
    return 0;
}
