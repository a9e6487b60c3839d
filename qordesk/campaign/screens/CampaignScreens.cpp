/*
 * Wires the campaign windows into the shell at start-up. It offers the screen classes to the
 * screen service, installs the map commands, hooks adventure changes to the adventure window, and
 * passes callbacks to the report and generator services. Three pieces of state last for the run:
 * the reports window, the query-mode dialog and a once-only flag. The reports window and the
 * dialog are made on first use and deleted when the application is about to quit.
 */
#include "qordesk/campaign/screens/CampaignScreens.h"

#include "platform/db/EAbort.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/campaign/GenResult.h"
#include "qordesk/campaign/ProgramGeneratorTables.h"
#include "qordesk/campaign/ProgramReportServices.h"
#include "qordesk/campaign/screens/TformAddAdventure.h"
#include "qordesk/campaign/screens/TformAddMap.h"
#include "qordesk/campaign/screens/TformAdventure.h"
#include "qordesk/campaign/screens/TformEditor.h"
#include "qordesk/campaign/screens/TformEncyclopaedia.h"
#include "qordesk/campaign/screens/TformGenerate.h"
#include "qordesk/campaign/screens/TformGenerateSelect.h"
#include "qordesk/campaign/screens/TformGenerateTables.h"
#include "qordesk/campaign/screens/TformImport.h"
#include "qordesk/campaign/screens/TformImporter.h"
#include "qordesk/campaign/screens/TformImportExport.h"
#include "qordesk/campaign/screens/TformMapCalibrate.h"
#include "qordesk/campaign/screens/TformMaps.h"
#include "qordesk/campaign/screens/TformPlanner.h"
#include "qordesk/campaign/screens/TformRepQuery.h"
#include "qordesk/campaign/screens/TformReports.h"
#include "qordesk/campaign/screens/TformSelectAdvMap.h"
#include "qordesk/campaign/screens/TformXML.h"

#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ReportCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QroDS.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace {

// Null until Reports() first runs, and null again if the window is deleted, in which case
// Reports() makes a new one.
QPointer<TformReports> reportsWindow;

// The rows selected in the grid that lists the data set as its primary list.
QList<TBookmark> primaryGridSelection(TDataSet *dataSet)
{
    // The first registered entry for this data set whose primary list is a primary list control
    // supplies the rows; with no such entry, no rows are selected.
    for (const QroDS *entry : std::as_const(QroDS::datasetList)) {
        if (entry->dataSet == dataSet && entry->primaryList && entry->primaryList->PrimaryListControl())
            return entry->primaryList->SelectedBookmarks();
    }
    return {};
}

int chooseQueryMode(TDataSet *)
{
    // One dialog for the run, so the choice is kept between showings.
    static QPointer<TformRepQuery> dialog;
    // Made on the first call and deleted on quit; the QPointer lets a dialog deleted in between be
    // made again.
    if (!dialog) {
        dialog = new TformRepQuery;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return dialog->ChooseMode();
}

QString generateInto(GenResult *list, const QString &table, const QString &type, const QString &title)
{
    // With no list passed in, a local GenResult of the type collects the choice and is discarded
    // once its text has been taken.
    GenResult fresh(type);
    GenResult &result = list ? *list : fresh;
    ShowGenerateSelect(result, table, type, title);
    return result.AsText(true);
}

TformMaps *dockedMaps()
{
    // Null when the screen service gives back no window or one of another class; the map commands
    // then do nothing but still count as handled.
    return qobject_cast<TformMaps *>(ScreenService::ShowScreen(QStringLiteral("TformMaps"), true, true));
}

void installMapCommands()
{
    ScreenService::OfferClass<TformMaps>();
    ScreenService::OfferClass<TformMapCalibrate>();
    ScreenService::OfferClass<TformSelectAdvMap>();
    OwnCommands::Install(QStringLiteral("MapImport"), [] {
        ShowAddMap();
        return true;
    });
    OwnCommands::Install(QStringLiteral("MapCreate"), [] {
        // The abort ends the navigator's own insert, and it is caught here so the command still
        // returns normally.
        if (TformMaps *maps = dockedMaps()) {
            try {
                maps->DBNavigator9BeforeAction(TNavigateBtn::nbInsert);
            } catch (const EAbort &) {
                // the insert became the add-map dialog
            }
        }
        return true;
    });
    // Each of the four creation commands calls AddMap with its own source, captured by value
    // because this array ends with the function.
    const std::pair<const char *, TformMaps::AddMapSource> sources[] = {
        { "MapCreateFile", TformMaps::AddMapSource::File },
        { "MapCreateClipboard", TformMaps::AddMapSource::Clipboard },
        { "MapCreateTileMapper", TformMaps::AddMapSource::TileMapper },
        { "MapCreateBlank", TformMaps::AddMapSource::Blank },
    };
    for (const auto &[command, source] : sources)
        OwnCommands::Install(QLatin1String(command), [source] {
            if (TformMaps *maps = dockedMaps())
                maps->AddMap(source);
            return true;
        });
    // Both command names open the same adventure-map selection.
    for (const char *command : { "PlaySelectAdv", "AdventureSelect" })
        OwnCommands::Install(QLatin1String(command), [] {
            ShowSelectAdvMap();
            return true;
        });
}

void installNotes()
{
    ScreenService::OfferClass<TformEncyclopaedia>();
    ScreenService::OfferClass<TformAdventure>();
    ScreenService::OfferClass<TformAddAdventure>();
    TformEditor::InstallRightClick();
    // Without the database module no adventure-change hook is set.
    if (dmDb)
        dmDb->Creatures().adventureChanged = [] {
            // With no adventure window open, an adventure change goes unnoticed.
            if (formAdventure)
                formAdventure->AdventureChanged();
        };
}

} // namespace

void CampaignScreens::Install()
{
    // A repeated call returns at once, so classes and commands are registered only once per run.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ProgramReportServices::InstallWindows(chooseQueryMode, primaryGridSelection);
    ScreenService::OfferClass<TformGenerate>();
    ScreenService::OfferClass<TformGenerateTables>();
    ScreenService::OfferClass<TformXML>();
    ScreenService::OfferClass<TformImportExport>();
    ScreenService::OfferClass<TformImport>();
    ScreenService::OfferClass<TformImporter>();
    ScreenService::OfferClass<TformPlanner>();
    installMapCommands();
    installNotes();
    InstallTextGenerators(RunTextGenerator);
    // The roll callback dereferences its list, so a roll must be given a GenResult; select accepts
    // a null list through generateInto.
    InstallGeneratorTables(
        { .roll = [](const QString &type, const QString &table,
                      GenResult *list) { return ProgramGeneratorTables::Roll(type, table, *list); },
            .select = generateInto,
            .rollText = ProgramGeneratorTables::RollText });
    // Every report command goes through Reports(), which makes the window on first use, and
    // reports itself as handled.
    ReportCommands::Install({ .showWindow =
                                  [] {
                                      WindowKeeper::bringForward(*Reports());
                                      return true;
                                  },
        .runReport =
            [](const QString &templateName) {
                Reports()->RunReport(templateName);
                return true;
            },
        .runFirstReport =
            [] {
                Reports()->RunFirstReport();
                return true;
            } });
}

TformReports *CampaignScreens::Reports()
{
    if (!reportsWindow) {
        // The manager's working directory when there is a manager, otherwise the process's current
        // directory.
        reportsWindow = new TformReports(manager ? manager->WorkingDir() : QDir::currentPath());
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, reportsWindow, &QObject::deleteLater);
    }
    return reportsWindow;
}
