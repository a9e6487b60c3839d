// fuzz-links: qordesk_campaign
// Rich text arrives in notes and import packages: any bytes must convert without a crash or a hang, and
// the HTML must stay well formed whatever the input holds.

#include "qordesk/campaign/RtfToHtml.h"

#include <QGuiApplication>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Documents need a GUI application for their fonts.
    static int argc = 1;
    static char name[] = "rtf_to_html_fuzz";
    static char *argv[] = { name, nullptr };
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    (void)platform;

    const RtfToHtml::Result result
        = RtfToHtml::convert(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    QXmlStreamReader reader(QStringLiteral("<root>") + result.html + QStringLiteral("</root>"));
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        std::abort(); // the output must parse
    return 0;
}
