#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/ReportGenerationServices.h"
#include "qordesk/campaign/ReportTemplateServices.h"

#include <functional>

class ScriptHost;

// The program's answers to report parsing and generation: data sets from the package's registry, the
// script host's evaluation and search stack, plain message boxes. The windows install the query-mode
// dialog and the primary grids' selection; without them every query keeps all records.
class QORDESK_CAMPAIGN_EXPORT ProgramReportServices : public ReportTemplateServices,
                                                      public ReportGenerationServices
{
public:
    using QueryModeChooser = std::function<int(TDataSet *dataSet)>;
    using SelectionReader = std::function<QList<TBookmark>(TDataSet *dataSet)>;

    explicit ProgramReportServices(ScriptHost &scripts);

    static void InstallWindows(QueryModeChooser chooser, SelectionReader selection);

    TDataSet *findDataSet(const QString &userDescription) override;
    void showMessage(const QString &text) override;
    int chooseQueryMode(TDataSet *dataSet) override;
    void editQueryFilter(TDataSet *dataSet) override;

    QVariant evaluate(const QString &expression) override;
    bool runScript(const QString &statement) override;
    std::optional<TScriptError> takeScriptError() override;
    VarSearchStack &searchStack() override;
    QList<TBookmark> selectedRows(TDataSet *dataSet) override;
    void detachFilterDialog() override;
    bool carryOn() override;
    // What carryOn asks while a report is made (the window's progress with its Stop); none carries on.
    void SetProgress(std::function<bool()> progress) { m_progress = std::move(progress); }

private:
    ScriptHost &m_scripts;
    std::function<bool()> m_progress;
    std::optional<TScriptError> m_scriptError;
};
