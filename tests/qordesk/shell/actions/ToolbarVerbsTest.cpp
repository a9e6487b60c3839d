#include "platform/sys/DialogHook.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/ShellServices.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformMsg.h"
#include "qordesk/shell/TfrmBrowser.h"
#include "qorparts/QORtoolbar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A main window in a folder of its own and a screen with the shared toolbar.
class ToolbarVerbsTest : public testing::Test
{
protected:
    ToolbarVerbsTest()
        : m_oldFolder(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
        ShellServices::Install();
    }
    ~ToolbarVerbsTest() override
    {
        if (TfrmBrowser::Existing())
            delete TfrmBrowser::Existing();
        for (const QString &className : ScreenService::ScreenClasses())
            delete ScreenService::LiveScreen(className);
        QDir::setCurrent(m_oldFolder);
    }

    static QStringList texts(const DialogHook &hook)
    {
        QStringList shown;
        for (const DialogRequest &request : hook.shown())
            shown << request.text;
        return shown;
    }
    static QString browserPage()
    {
        return TfrmBrowser::Existing() && TfrmBrowser::Existing()->isVisible()
            ? TfrmBrowser::Existing()->edLink->text()
            : QString();
    }

    QTemporaryDir m_folder;
    QString m_oldFolder;
};

// Every caption the screens' toolbars carry, and what a game master sees when pressing it without a
// campaign open.
TEST_F(ToolbarVerbsTest, EveryCaptionInUseAnswers)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    QWidget screen;
    auto *toolbar = new QORtoolbar(&screen);
    const struct
    {
        const char *caption;
        const char *page;    // the browser's page ends so; none: no page is shown
        const char *message; // the one notice shown; none: no notice
    } cases[] = {
        { "Help", "tutorial/tutorial.html", nullptr },
        { "Help:", "tutorial/tutorial.html", nullptr },
        { "Help:tutorial/MntPref.html", "tutorial/MntPref.html", nullptr },
        { "help:tutorial/BasicNav.html#CreatureList", "tutorial/BasicNav.html#CreatureList", nullptr },
        { "Filter", nullptr, nullptr },
        { "Modifiers", nullptr, nullptr },
        { "Modifiers:Spell", nullptr, nullptr },
        { "Show:TformNoSuchScreen", nullptr, "Screen \"TformNoSuchScreen\" not found!" },
        { "actLevelUp", nullptr, "Screen \"TformLevelUp\" not found!" },
        { "Cmd:NoSuchCommand", nullptr, "\"No Such Command\" not yet accessible" },
        { "cmd:NoSuchCommand", nullptr, "\"No Such Command\" not yet accessible" },
        { "Unknown verb", nullptr, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        if (TfrmBrowser::Existing())
            TfrmBrowser::Existing()->hide();
        DialogHook hook;
        if (c.message)
            hook.expect(DialogKind::Notice, DialogResult::Ok);
        window.tbGenericButton(toolbar, QLatin1String(c.caption));
        EXPECT_EQ(texts(hook), c.message ? QStringList { QLatin1String(c.message) } : QStringList());
        if (c.page)
            EXPECT_TRUE(browserPage().endsWith(QLatin1String(c.page))) << browserPage().toStdString();
        else
            EXPECT_TRUE(browserPage().isEmpty());
    }
}

TEST_F(ToolbarVerbsTest, ShowCloseAndDockWorkOnTheScreenOfTheButton)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    LogToWindow(QStringLiteral("a line"));
    ASSERT_TRUE(formMsg);
    formMsg->hide();
    QORtoolbar *toolbar = formMsg->tbTabGroup;
    window.tbGenericButton(toolbar, QStringLiteral("Show:TformMsg"));
    EXPECT_TRUE(formMsg->isVisible());
    const bool docked = toolbar->Docked();
    window.tbGenericButton(toolbar, QStringLiteral("DOCK"));
    EXPECT_NE(toolbar->Docked(), docked);
    if (!toolbar->Docked())
        window.tbGenericButton(toolbar, QStringLiteral("Dock"));
    ASSERT_TRUE(window.pageMain->isAncestorOf(formMsg));
    // Closing a docked screen closes it, never the main window.
    window.tbGenericButton(toolbar, QStringLiteral("Close"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(!formMsg || !formMsg->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// No entry of the task groups' functions menus is silent: each runs its command, pops up a menu, opens a
// window or answers that its part is not there yet.
TEST_F(ToolbarVerbsTest, EveryFunctionsMenuEntryAnswers)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    // From preparation, the in-game entry is seen to switch, and the preparation entry to switch back.
    window.menuModePreparationClick();
    const DialogHook::FailureHandler previous = DialogHook::setFailureHandler([](const QString &) {});
    std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu, const QString &path) {
        for (QAction *entry : menu->actions()) {
            if (entry->isSeparator())
                continue;
            const QString where = path + u'/' + entry->text().section(u'\t', 0, 0);
            if (entry->menu()) {
                walk(entry->menu(), where);
                continue;
            }
            // The spare mode entry does nothing, on purpose; these run a rule script or copy a record, with
            // no window of their own (their commands are tested with the main window's commands).
            static const QSet<QString> quiet { QStringLiteral("Play-Only"),
                QStringLiteral("Current Initiative Creature"), QStringLiteral("Current Creature Done"),
                QStringLiteral("Enter Damage"), QStringLiteral("Copy Current") };
            if (quiet.contains(entry->text().section(u'\t', 0, 0)))
                continue;
            QSet<QWidget *> before;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    before.insert(top);
            const QString title = window.windowTitle();
            const bool inGame = window.menuModeInGame->isChecked();
            DialogHook hook;
            entry->trigger();
            bool opened = false;
            for (QWidget *top : QApplication::topLevelWidgets())
                opened = opened || (top->isVisible() && !before.contains(top));
            const bool answered = !hook.shown().isEmpty() || opened || QApplication::activePopupWidget()
                || window.windowTitle() != title || window.menuModeInGame->isChecked() != inGame
                || entry->text().contains(QLatin1String("Developer"));
            EXPECT_TRUE(answered) << where.toStdString();
            if (QApplication::activePopupWidget())
                QApplication::activePopupWidget()->close();
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && !before.contains(top) && top != &window)
                    top->hide();
        }
    };
    for (const char *name : { "popupCreatureFuncs", "popupPrepFuncs", "popupPlayFuncs", "popupMaintFuncs",
             "popupModeFuncs", "popupMiscFuncs", "popupAddCreature" }) {
        QMenu *menu = window.findChild<QMenu *>(QLatin1String(name));
        ASSERT_NE(menu, nullptr) << name;
        walk(menu, QLatin1String(name));
    }
    DialogHook::setFailureHandler(previous);
}

} // namespace
