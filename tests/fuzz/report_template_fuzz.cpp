// fuzz-links: qordesk_campaign
// Report templates are user files: any text must parse, be checked and be generated over a small table
// without a crash, a hang or a leak, and what one generation makes stays within its bound, however its
// repeat blocks nest.

#include "qordesk/campaign/HTMLfile.h"
#include "qordesk/campaign/HTMLoutput.h"
#include "qordesk/campaign/ReportGenerationServices.h"
#include "qordesk/campaign/ReportTemplate.h"
#include "qordesk/campaign/ReportTemplateServices.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/script/VarSearchStack.h"

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Three cursors "A", "B" and "C" over one table of 20 rows; query tags are answered with the user's own
// filter, so that every path runs. Expressions are the top block's fields, else their own text.
class FuzzServices : public ReportTemplateServices, public ReportGenerationServices
{
public:
    FuzzServices()
    {
        database.SetFileName(folder.filePath(QStringLiteral("fuzz.db")));
        database.Open();
        database.Execute(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name TEXT(20), Hp INTEGER)"));
        for (int id = 1; id <= 20; ++id)
            database.Execute(QStringLiteral("INSERT INTO items VALUES (%1, 'Item %1', %2)").arg(id).arg(id * 3));
        for (int i = 0; i < 3; ++i) {
            tables[i] = std::make_unique<TTable>();
            tables[i]->SetDatabase(&database);
            tables[i]->SetTableName(QStringLiteral("items"));
            tables[i]->Open();
        }
        stack.PushVarSearch();
    }

    TDataSet *findDataSet(const QString &name) override
    {
        if (name.size() != 1 || name[0] < u'A' || name[0] > u'C')
            return nullptr;
        return tables[name[0].unicode() - u'A'].get();
    }
    void showMessage(const QString &) override { }
    int chooseQueryMode(TDataSet *) override { return 2; }
    void editQueryFilter(TDataSet *) override { }

    QVariant evaluate(const QString &expression) override
    {
        if (TField *field = stack.FindVarSearchField(expression))
            return field->AsVariant();
        return expression;
    }
    bool runScript(const QString &) override { return true; }
    VarSearchStack &searchStack() override { return stack; }
    QList<TBookmark> selectedRows(TDataSet *) override { return {}; }
    void detachFilterDialog() override { }

    QTemporaryDir folder;
    TDatabase database;
    std::unique_ptr<TTable> tables[3];
    VarSearchStack stack;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzServices services;
    // Small bounds keep each input quick; the property is that they hold.
    HTMLoutput::maxOutputChars = 200000;
    HTMLoutput::maxRecordPasses = 20000;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const HTMLfile lenient(text, services);
    (void)lenient;
    ReportTemplate::Parsed checked = ReportTemplate::parse(text, services);
    HTMLoutput output(services, services.folder.filePath(QStringLiteral("pictures")));
    output.SetRoot(std::move(checked.root));
    ReportFirstPass = true;
    output.Generate();
    if (output.Output().size() > HTMLoutput::maxOutputChars)
        __builtin_trap();
    return 0;
}
