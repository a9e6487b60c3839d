// fuzz-links: qordesk_campaign
// Rich text arrives in notes and import packages: any bytes must convert without a crash or a hang,
// whatever groups, tables, styles or character codes the input holds.

#include "qordesk/campaign/Rtf2Html.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QStringList &options : { QStringList { QString() },
             QStringList { QStringLiteral("optimize"), QStringLiteral("noFonts") } }) {
        QStringList html;
        rtf2html(text.split(u'\n'), html, false, options);
    }
    return 0;
}
