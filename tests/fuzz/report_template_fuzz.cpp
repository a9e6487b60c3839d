// fuzz-links: qordesk_campaign
// Report templates are user files: any text must parse and be checked without a crash, a hang or a leak.

#include "qordesk/campaign/HTMLfile.h"
#include "qordesk/campaign/ReportTemplate.h"
#include "qordesk/campaign/ReportTemplateServices.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// No data set exists; query tags are answered with the user's own filter, so that every path runs.
class NoServices : public ReportTemplateServices
{
public:
    TDataSet *findDataSet(const QString &) override { return nullptr; }
    void showMessage(const QString &) override { }
    int chooseQueryMode(TDataSet *) override { return 2; }
    void editQueryFilter(TDataSet *) override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    NoServices services;
    const HTMLfile lenient(text, services);
    const ReportTemplate::Parsed checked = ReportTemplate::parse(text, services);
    (void)lenient;
    (void)checked;
    return 0;
}
