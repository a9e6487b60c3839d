/*
 * Answers report parsing and generation from the running program. Data sets come from QroDS's
 * registry, messages go to a notice dialog, expressions and scripts run through the script host's
 * runner, and the filter dialog is the current ProgramFrame's. The query-mode chooser and the
 * selection reader are process-wide functions set by InstallWindows and shared by every instance.
 * Until they are set, chooseQueryMode returns 0 and selectedRows returns no rows.
 */
#include "qordesk/campaign/ProgramReportServices.h"

#include "platform/sys/Dialogs.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qorparts/data/QroDS.h"

namespace {

// Function-local statics, so they exist, empty, before any window installs them.
ProgramReportServices::QueryModeChooser &queryModeChooser()
{
    static ProgramReportServices::QueryModeChooser chooser;
    return chooser;
}

ProgramReportServices::SelectionReader &selectionReader()
{
    static ProgramReportServices::SelectionReader reader;
    return reader;
}

} // namespace

ProgramReportServices::ProgramReportServices(ScriptHost &scripts)
    : m_scripts(scripts)
{
}

void ProgramReportServices::InstallWindows(QueryModeChooser chooser, SelectionReader selection)
{
    queryModeChooser() = std::move(chooser);
    selectionReader() = std::move(selection);
}

TDataSet *ProgramReportServices::findDataSet(const QString &userDescription)
{
    return QroDS::findDataSet(userDescription);
}

void ProgramReportServices::showMessage(const QString &text)
{
    Dialogs::notice(text);
}

int ProgramReportServices::chooseQueryMode(TDataSet *dataSet)
{
    return queryModeChooser() ? queryModeChooser()(dataSet) : 0;
}

void ProgramReportServices::editQueryFilter(TDataSet *dataSet)
{
    // The filter built here stays on the data set for the generation that follows.
    ProgramFrame &frame = ProgramFrame::Current();
    frame.SetupFilterDialog(dataSet, QStringLiteral("Report Filter"));
    frame.ShowFilterDialog(true, false);
}

QVariant ProgramReportServices::evaluate(const QString &expression)
{
    // The capture is held only around this call, so an error from this expression replaces the
    // last one and a clean run clears it.
    const ScriptErrorReporter::Capture capture;
    QVariant value = m_scripts.Runner().EvaluateExpression(expression);
    m_scriptError = capture.caught() ? std::optional(capture.error()) : std::nullopt;
    return value;
}

bool ProgramReportServices::runScript(const QString &statement)
{
    // Same capture rule as evaluate; the runner's own result is returned unchanged.
    const ScriptErrorReporter::Capture capture;
    const bool ran = m_scripts.Runner().RunScript(statement);
    m_scriptError = capture.caught() ? std::optional(capture.error()) : std::nullopt;
    return ran;
}

std::optional<TScriptError> ProgramReportServices::takeScriptError()
{
    // The stored error is emptied as it is handed over, so a second call returns none.
    return std::exchange(m_scriptError, std::nullopt);
}

VarSearchStack &ProgramReportServices::searchStack()
{
    return m_scripts.Variables().SearchStack();
}

QList<TBookmark> ProgramReportServices::selectedRows(TDataSet *dataSet)
{
    return selectionReader() ? selectionReader()(dataSet) : QList<TBookmark>();
}

void ProgramReportServices::detachFilterDialog()
{
    // Uses the same caption as editQueryFilter; the null data set is what detaches the dialog.
    ProgramFrame::Current().SetupFilterDialog(nullptr, QStringLiteral("Report Filter"));
}

bool ProgramReportServices::carryOn()
{
    // With no progress function set, the report always carries on.
    return !m_progress || m_progress();
}
