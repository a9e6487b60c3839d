#include "qordesk/shell/ScreenService.h"

#include "platform/sys/DialogHook.h"
#include "platform/sys/DialogRefusal.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/EscapeCloses.h"
#include "qordesk/core/script/ScriptObjects.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/BusyCursor.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qordesk/shell/CommandRegistry.h"
#include "qorparts/QORtoolbar.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

// Ends a nested event loop when the screen it waits for is hidden or destroyed.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget &form, QEventLoop &loop)
        : m_loop(loop)
    {
        form.installEventFilter(this);
        connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        return false;
    }

private:
    QEventLoop &m_loop;
};

// Set on a screen its close handler let go: it is freed once the close is done with.
const char *const releasedProperty = "screenServiceReleased";

// Gives a screen that was floated above a modal window its modality back once it is hidden, and the
// window it was floated above its activation.
class ModalityRestorer : public QObject
{
public:
    ModalityRestorer(QWidget &form, QWidget &holder)
        : QObject(&form)
        , m_holder(&holder)
    {
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Hide)
            return false;
        static_cast<QWidget *>(watched)->setWindowModality(Qt::NonModal);
        // Queued: activating a window while the screen is still going away reaches into its widgets.
        QTimer::singleShot(0, m_holder, [holder = m_holder] {
            if (holder && holder->isVisible()) {
                holder->raise();
                holder->activateWindow();
            }
        });
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> m_holder;
};

// The modal window that keeps the main window's pages from taking input, or none.
QWidget *modalOverDockSite()
{
    QWidget *modal = QApplication::activeModalWidget();
    QTabWidget *site = QORtoolbar::PrimaryDockSite();
    if (!modal || !site || modal->window() == site->window())
        return nullptr;
    if (modal->windowModality() == Qt::WindowModal && !site->window()->isAncestorOf(modal))
        return nullptr;
    return modal;
}

// The toolbar of the screen itself, not one of a screen it holds.
QORtoolbar *ownToolbar(QWidget &form)
{
    for (QORtoolbar *toolbar : form.findChildren<QORtoolbar *>())
        if (toolbar->form() == &form)
            return toolbar;
    return nullptr;
}

} // namespace

const QStringList &ScreenService::ScreenClasses()
{
    static const QStringList classes { QStringLiteral("TformRace"), QStringLiteral("TformSkills"),
        QStringLiteral("TformFeats"), QStringLiteral("TformAction"), QStringLiteral("TformCreatures"),
        QStringLiteral("TformCreatureOptions"), QStringLiteral("TformPlayers"), QStringLiteral("TformGroups"),
        QStringLiteral("TformAddGroup"), QStringLiteral("TformClasses"), QStringLiteral("TformSpells"),
        QStringLiteral("TformItems"), QStringLiteral("TformConditions"), QStringLiteral("TformActions"),
        QStringLiteral("TformAddAdventure"), QStringLiteral("TformAdventure"), QStringLiteral("TformMaps"),
        QStringLiteral("TformRaceTemplate"), QStringLiteral("TformConfiguration"),
        QStringLiteral("TformImport"), QStringLiteral("TformCreatureList"), QStringLiteral("TformMap"),
        QStringLiteral("TformMapCalibrate"), QStringLiteral("TformImporter"),
        QStringLiteral("TfrmCreatureConditions"), QStringLiteral("TformCreatureFields"),
        QStringLiteral("TformAddCondition"), QStringLiteral("TformExpression"),
        QStringLiteral("TformListSelector"), QStringLiteral("TformExpireList"),
        QStringLiteral("TformDataInspector"), QStringLiteral("TformAddCreature"), QStringLiteral("TformXML"),
        QStringLiteral("TformItemSelect"), QStringLiteral("TfrmCreatureUpdate"), QStringLiteral("TformItem"),
        QStringLiteral("TformItemTransfer"), QStringLiteral("TformTarget"), QStringLiteral("TformDbTrans"),
        QStringLiteral("TfrmBrowser"), QStringLiteral("TformDatabaseTree"),
        QStringLiteral("TformEncounterStart"), QStringLiteral("TformLevelUp"),
        QStringLiteral("TformVantoGenerator"), QStringLiteral("TformImportExport"),
        QStringLiteral("TformEffects"), QStringLiteral("TformClassSkills"), QStringLiteral("TformMsg"),
        QStringLiteral("TformActionExecute"), QStringLiteral("TformGenerate"), QStringLiteral("TformGuide"),
        QStringLiteral("TformCreatureListOptions"), QStringLiteral("TformAddCreaturesGrid"),
        QStringLiteral("TformCreatureAttacks"), QStringLiteral("TformAbilities"),
        QStringLiteral("TformTargetSelection"), QStringLiteral("TformPlanner"),
        QStringLiteral("TformEncyclopaedia"), QStringLiteral("TformGenerateTables"),
        QStringLiteral("TformSelectAdvMap"), QStringLiteral("TformExpiryUpdate"),
        QStringLiteral("TformCreatPowers"), QStringLiteral("TformROdazi"),
        QStringLiteral("TformResourceMon") };
    return classes;
}

bool ScreenService::OfferClass(const QString &className, ScreenRegistry::Factory factory)
{
    if (!factory || !ScreenClasses().contains(className))
        return false;
    return ScreenRegistry::registerClass(className, std::move(factory));
}

QWidget *ScreenService::ShowScreen(const QString &className, bool docked, bool show, const QString &scriptName)
{
    // Work nobody at this machine answers (a player's command) makes no screen: it would take the focus.
    if (DialogRefusal::refusesWindow(className, QStringLiteral("screen")))
        return nullptr;
    QWidget *form = nullptr;
    {
        BusyCursor busy;
        form = QORtoolbar::create(className, false);
        QWidget *holder = form && docked && show ? modalOverDockSite() : nullptr;
        const bool heldBySelf = holder && (holder == form || form->isAncestorOf(holder));
        if (heldBySelf) {
            // Already floating above the program; it stays so.
        } else if (holder) {
            // Docked in the main window the screen could not be reached while the modal window holds the
            // program: it floats above that window, modal itself, until it is closed.
            if (QORtoolbar *toolbar = ownToolbar(*form))
                toolbar->SetDocked(false);
            form->hide();
            form->setWindowModality(Qt::ApplicationModal);
            new ModalityRestorer(*form, *holder);
        } else if (form && docked && form->isWindow()) {
            if (QORtoolbar *toolbar = ownToolbar(*form))
                toolbar->SetDocked(true);
        }
        if (form && show)
            QORtoolbar::ShowForm(form);
    }
    if (!form) {
        Dialogs::notice(QStringLiteral("Screen \"") + className + QStringLiteral("\" not found!"));
        return nullptr;
    }
    if (!scriptName.isEmpty()) {
        const bool ownName = scriptName.compare(QLatin1String("assign"), Qt::CaseInsensitive) == 0;
        AddScriptObject(form, ownName ? form->objectName() : scriptName);
    }
    return form;
}

void ScreenService::releaseScreen(CloseAction &action, QWidget *form)
{
    action = CloseAction::Free;
    if (!form)
        return;
    RemoveScriptObject(form);
    // Qt frees a widget closed with this attribute once its close event was accepted.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setProperty(releasedProperty, true);
}

QWidget *ScreenService::LiveScreen(const QString &className)
{
    const ToolBrDef *record = QORtoolbar::findCache(className);
    return record ? record->form.data() : nullptr;
}

bool ScreenService::ActivateScreen(const QString &className)
{
    if (!ScreenRegistry::isRegistered(className))
        return false;
    if (DialogRefusal::refusesWindow(className, QStringLiteral("screen")))
        return false;

    const ToolBrDef *record = QORtoolbar::findCache(className);
    const bool existed = record && record->form;
    const bool wasDocked = existed && record->docked;
    const bool wasOnTop = existed && record->onTop;
    const bool wasVisible = existed && record->form->isVisible();
    // A page of the main window goes back to its place among the pages, shown and in front as it was: docked
    // again hidden, it would leave the main window without its page.
    QPointer<QTabWidget> site = wasDocked ? QORtoolbar::PrimaryDockSite() : nullptr;
    const int page = site ? site->indexOf(record->form) : -1;
    const bool pageShown = page >= 0 && site->isTabVisible(page);
    const bool pageInFront = page >= 0 && site->currentIndex() == page;

    QPointer<QWidget> form = ShowScreen(className, false, false);
    if (!form)
        return false;
    QORtoolbar *toolbar = form->findChild<QORtoolbar *>();
    // A screen made only for this view leaves the states the run remembers for it as it found them.
    const bool madeDocked = toolbar && toolbar->Docked();
    const bool madeOnTop = toolbar && toolbar->OnTop();
    if (toolbar) {
        toolbar->SetDocked(false);
        toolbar->SetOnTop(true);
    }
    form->hide();
    runModal(*form, className);

    if (!form)
        return true; // closed and freed while it was shown
    if (!existed) {
        if (toolbar) {
            toolbar->SetDocked(madeDocked);
            toolbar->SetOnTop(madeOnTop);
        }
        delete form;
        return true;
    }
    // Closed in its modal view, the screen is freed once the close is done with; a page the main window
    // showed is made anew in its place instead (a hidden one, such as a choice asked for docked, goes).
    if (page >= 0 && pageShown && form->property(releasedProperty).toBool()) {
        delete form;
        form = ShowScreen(className, true, false);
        if (!form)
            return true;
        toolbar = form->findChild<QORtoolbar *>();
    }
    if (toolbar) {
        toolbar->SetDocked(wasDocked);
        toolbar->SetOnTop(wasOnTop);
    }
    if (const int back = site && page >= 0 ? site->indexOf(form) : -1; back >= 0) {
        site->tabBar()->moveTab(back, std::min(page, site->count() - 1));
        site->setTabVisible(site->indexOf(form), pageShown);
        if (pageInFront) {
            site->setCurrentWidget(form);
            form->show();
        }
        return true;
    }
    form->setVisible(wasVisible);
    return true;
}

void ScreenService::runModal(QWidget &form, const QString &className)
{
    const DialogRequest request { DialogKind::Window, form.windowTitle(), className, QString() };
    if (DialogHook::intercept(request))
        return;
    QPointer<QWidget> shown = &form;
    QEventLoop loop;
    HideWatcher watcher(form, loop);
    EscapeCloses escape(form);
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    loop.exec();
    if (!shown)
        return;
    shown->hide();
    shown->setWindowModality(Qt::NonModal);
}

void ScreenService::ReportNotAccessible(const QString &caption, const char *name)
{
    if (name)
        NotBuiltYet(name);
    Dialogs::notice(QStringLiteral("\"%1\" not yet accessible").arg(caption));
}

void ScreenService::ReportCommandNotAccessible(const QString &command)
{
    ReportNotAccessible(CommandRegistry::ShownCaption(command));
}

QWidget *ScreenService::ShowOrReport(const QString &className, const QString &caption, bool docked)
{
    if (!ScreenRegistry::isRegistered(className)) {
        ReportNotAccessible(caption, qPrintable(className));
        return nullptr;
    }
    return ShowScreen(className, docked, true);
}

bool ScreenService::ShowItemEditor(TDataSource *items)
{
    CreatureServices::ItemEditorScreen *editor
        = CreatureServices::AsItemEditor(ShowOrReport(QStringLiteral("TformItem"), QStringLiteral("Item Details"), true));
    if (editor)
        editor->SetItemSource(items);
    return editor != nullptr;
}
