/*
 * Connects the shell to the core's hooks once per run: the program frame, the dialog, question and
 * list windows, script host functions and error display, the main and own commands, and the
 * factories of the screens that exist so far. Some screens are offered through lambdas that hand
 * back one window kept for the run, while the template form of OfferClass builds a new screen each
 * time the class is asked for by name.
 */
#include "qordesk/shell/ShellServices.h"

#include "platform/script/TDCScripter.h"
#include "platform/ui/TtsGrid.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/campaign/HtmlText.h"
#include "qordesk/core/records/ListSelector.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/MainCommands.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/ShellFrame.h"
#include "qordesk/shell/TformConfiguration.h"
#include "qordesk/shell/TformDataInspector.h"
#include "qordesk/shell/TformDatabaseTree.h"
#include "qordesk/shell/TformDbTrans.h"
#include "qordesk/shell/TformDockExternal.h"
#include "qordesk/shell/TformExpression.h"
#include "qordesk/shell/TformGuide.h"
#include "qordesk/shell/TformListSelector.h"
#include "qordesk/shell/TfrmBrowser.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformMessage.h"
#include "qordesk/shell/TformMsg.h"
#include "qordesk/shell/TformROdazi.h"
#include "qordesk/shell/TformResourceMon.h"
#include "qordesk/shell/TformScripChoose.h"
#include "qordesk/shell/TformScripDebug.h"

#include <QDir>
#include <QFontDatabase>
#include <QTabWidget>

namespace {

// Any button set but the Yes/No one shows Ok alone.
const int okAlone = 0;

void registerHostFunctions(TDCScripter &engine)
{
    using Args = QVariantList;
    engine.RegisterFunc(QStringLiteral("to_html"), QStringLiteral("Func_s_s"),
        [](const Args &a) { return TextToHtml(a.at(0).toString()); });
    engine.RegisterFunc(
        QStringLiteral("getGridCell"), QStringLiteral("Func_v_v_i_i"), [](const Args &a) -> QVariant {
            // A first argument that is not a TtsGrid yields an empty variant instead of an error.
            if (auto *grid = qobject_cast<TtsGrid *>(a.at(0).value<QObject *>()))
                return grid->Cell(a.at(1).toInt(), a.at(2).toInt());
            return QVariant();
        });
    engine.RegisterStringListFunc(QStringLiteral("GetFontNames"), [] {
        QStringList names;
        for (const QString &family : QFontDatabase::families())
            names.append(family.left(32));
        return names;
    });
    // Registered on TtsGrid's meta-object with two indices, so the getter and setter cast the
    // object straight to TtsGrid and pass both indices, in order, to Cell and SetCell.
    engine.RegisterIndexedProperty(
        TtsGrid::staticMetaObject, QStringLiteral("Cell"), 2,
        [](QObject *object, const QVariantList &indices) {
            return static_cast<TtsGrid *>(object)->Cell(indices.at(0).toInt(), indices.at(1).toInt());
        },
        [](QObject *object, const QVariantList &indices, const QVariant &value) {
            static_cast<TtsGrid *>(object)->SetCell(indices.at(0).toInt(), indices.at(1).toInt(), value);
        });
}

} // namespace

void ShellServices::Install()
{
    // A second call returns at once, so hooks and factories are never installed twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Static, so the frame outlives every caller that reaches it through ProgramFrame, and the
    // PrefHelp lambda can use it without a capture.
    static ShellFrame frame;
    ProgramFrame::Install(&frame);
    InstallGameExplorer(ShowGameExplorerWindow);
    WidgetDialogs::install();
    InstallQuestionWindow();
    HostDialogs::Install([](const QString &text, bool question, QString *input, const QString &prompt) {
        // Questions go to Confirm; anything else is a message window with Ok alone and an input
        // field only when the caller passes a string for the answer.
        if (question)
            return Confirm(text);
        QString unused;
        // The local string only gives ShowMessageForm something to bind when no input is wanted;
        // the result is true only for Ok.
        return ShowMessageForm(text, okAlone, input != nullptr, input ? *input : unused, prompt) == DialogResult::Ok;
    });
    ListSelector::InstallWindow([](ListSelector &selector, TDataSet *view) {
        // A new dialog is made for each request and is gone when Run returns.
        TformListSelector dialog;
        return dialog.Run(selector, view);
    });
    // Passes the function itself: HostFunctions decides when it runs on an engine.
    HostFunctions::AddExtension(registerHostFunctions);
    MainCommands::Install();
    ScreenService::OfferClass<TformConfiguration>();
    ScreenService::OfferClass<TformGuide>();
    // A lambda, not the template, so a request by name goes through Instance instead of a fresh
    // new.
    ScreenService::OfferClass(QStringLiteral("TformExpression"), [] { return TformExpression::Instance(); });
    // The data inspector is one for the run: "Done" hides it, and opening it again shows it.
    ScreenService::OfferClass(
        QStringLiteral("TformDataInspector"), [] { return TformDataInspector::Instance(); });
    ScreenService::OfferClass<TformROdazi>();
    ScreenService::OfferClass<TformListSelector>();
    ScreenService::OfferClass(QStringLiteral("TfrmBrowser"), [] { return BrowserWindow(); });
    // The transfer window and the game explorer are one for the run, however they are asked for.
    ScreenService::OfferClass(QStringLiteral("TformDbTrans"), [] { return TformDbTrans::Instance(); });
    ScreenService::OfferClass(QStringLiteral("TformDatabaseTree"), [] {
        // The result of new is not kept: the factory returns formDatabaseTree, relying on the
        // constructor to have filled it.
        if (!formDatabaseTree)
            new TformDatabaseTree();
        return formDatabaseTree;
    });
    // The log window is one for the run, whether a line or a toolbar's "Show:TformMsg" makes it.
    ScreenService::OfferClass(QStringLiteral("TformMsg"), [] {
        // Made once and kept in formMsg, so later requests return the same window.
        if (!formMsg)
            formMsg = new TformMsg;
        return formMsg;
    });
    // The monitor watches from start-up (the program's forms make it); the menu only shows it.
    ScreenService::OfferClass(
        QStringLiteral("TformResourceMon"), [] { return TformResourceMon::Instance(); });
    // The main window's active page: into a floating window of its own, or its tab hidden.
    OwnCommands::Install(QStringLiteral("PrefUndock"), [] {
        // Without a main window or a current page the command does nothing, yet still reports it
        // handled.
        QTabWidget *pages = formMain ? formMain->pageMain : nullptr;
        if (pages && pages->currentWidget())
            UndockTabSheet(pages, pages->currentWidget(), pages->tabText(pages->currentIndex()));
        return true;
    });
    OwnCommands::Install(QStringLiteral("PrefClose"), [] {
        QTabWidget *pages = formMain ? formMain->pageMain : nullptr;
        // Only the tab is hidden; the page widget stays in the tab widget.
        if (pages && pages->currentIndex() >= 0)
            pages->setTabVisible(pages->currentIndex(), false);
        return true;
    });
    HostDialogs::InstallChooser([](const QString &prompt, const QString &items, bool sorted) {
        return ChooseFromList(prompt, items, sorted);
    });
    ScriptErrorReporter::SetHandler([](TDCScripter &engine, const TScriptError &error) {
        // The handled flag ShowScriptError sets has nowhere to go from this handler and is
        // dropped.
        bool handled = false;
        ShowScriptError(engine, error, handled);
    });
    OwnCommands::Install(QStringLiteral("PrefHelp"), [] {
        // Without a manager the tutorial is looked for under the process's current directory; a
        // working folder D gives D/tutorial/tutorial.html.
        const QString workingDir = manager ? manager->WorkingDir() : QDir::currentPath();
        // False only when the browser window is refused; otherwise true, even when the navigation
        // did not start.
        return frame.NavigateBrowser(QDir(workingDir).filePath(QStringLiteral("tutorial/tutorial.html")));
    });
}
