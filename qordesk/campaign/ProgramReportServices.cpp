#include "qordesk/campaign/ProgramReportServices.h"

#include "platform/sys/Dialogs.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qorparts/data/QroDS.h"

namespace {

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

void ProgramReportServices::editQueryFilter(TDataSet *)
{
    NotBuiltYet("ShowFilterDialog (report filter)");
}

QVariant ProgramReportServices::evaluate(const QString &expression)
{
    return m_scripts.Runner().EvaluateExpression(expression);
}

bool ProgramReportServices::runScript(const QString &statement)
{
    return m_scripts.Runner().RunScript(statement);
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
    // The shared filter dialog is never attached while it is not built, so there is nothing to detach.
}
