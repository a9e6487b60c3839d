#include "platform/sys/DialogHook.h"
#include "qordesk/shell/ActionList.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformDockExternal.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TfrmBrowser.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/TFEGXOutlookBar.h"
#include "qorparts/TGXOutlookItems.h"
#include "tests/qordesk/shell/MenuEntries.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {

using MenuEntries::collectEntries;
using MenuEntries::shownCaption;

// The program's own names (actions, components, form classes) are no captions.
bool looksLikeAName(const QString &caption)
{
    static const QRegularExpression name(QStringLiteral("^(act|menu|popup|Tform|Tfrm|m_popup|tb)[A-Z_]"));
    return caption.isEmpty() || name.match(caption).hasMatch();
}

class MainMenuTest : public testing::Test
{
protected:
    static QSet<QWidget *> visibleWindows()
    {
        QSet<QWidget *> shown;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                shown.insert(window);
        return shown;
    }

    MainMenuTest()
        : m_oldFolder(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
    }
    ~MainMenuTest() override
    {
        // Screens the keys opened would outlive this test's program otherwise.
        for (const QString &className : ScreenService::ScreenClasses())
            delete ScreenService::LiveScreen(className);
        QDir::setCurrent(m_oldFolder);
    }

    QHash<QString, QAction *> menuEntries(const TformMain &window) const
    {
        QHash<QString, QAction *> entries;
        for (QAction *top : window.MainMenu1->actions())
            collectEntries(top->menu(), shownCaption(top), entries);
        // The popup menus: add-creature, the grids' menu, the map's and the task groups' functions.
        for (const QMenu *popup : window.findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
            collectEntries(popup, popup->objectName(), entries);
        return entries;
    }

    QTemporaryDir m_folder;
    QString m_oldFolder;
};

TEST_F(MainMenuTest, EveryMenuItemToolbarButtonAndOutlookItemShowsACaption)
{
    TformMain window;
    const QHash<QString, QAction *> entries = menuEntries(window);
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        EXPECT_FALSE(looksLikeAName(shownCaption(entry.value()))) << entry.key().toStdString();
    for (QAction *button : window.tbMain->actions()) {
        if (!button->isSeparator() && !qobject_cast<QWidgetAction *>(button)) {
            EXPECT_FALSE(looksLikeAName(button->iconText())) << button->objectName().toStdString();
        }
    }
    for (int group = 0; group < window.outlook->GetCount(); ++group) {
        TGXOutlookItems *section = window.outlook->GetIcons(group);
        for (int item = 0; item < section->Count(); ++item) {
            EXPECT_FALSE(looksLikeAName(section->Item(item)->Caption())) << section->Caption().toStdString();
            EXPECT_GE(section->Item(item)->ImageIndex(), 0) << section->Item(item)->Caption().toStdString();
        }
    }

    // The captions the issue found wrong, by their place in the menus, with the keys they show.
    const struct
    {
        const char *path;
        const char *key;
    } expected[] = {
        { "Action/Encounter Management", "Alt+E" },
        { "Action/Creature Actions", "Alt+A" },
        { "Action/Goto Current Creature", "Ctrl+Alt+N" },
        { "View/The Guide", "Alt+G" },
        { "View/Creatures/Screen", "Alt+C" },
        { "View/Maintenance/Monster Races", "Shift+Alt+R" },
        { "View/Calendar", "Alt+N" },
        { "View/Game Explorer", "Alt+X" },
        { "Generate/PC/NPC/Monster", "Ctrl+Alt+C" },
        { "Generate/Map", "Ctrl+Alt+M" },
        { "Generate/Group", "Ctrl+Alt+G" },
        { "Mode/Developer Mode", "Shift+Alt+D" },
        { "popupCreatureFuncs/List", "Alt+L" },
    };
    for (const auto &c : expected) {
        const QAction *entry = entries.value(QLatin1String(c.path));
        ASSERT_NE(entry, nullptr) << c.path;
        const QString shownKey = entry->text().contains(u'\t')
            ? entry->text().section(u'\t', 1)
            : entry->shortcut().toString(QKeySequence::NativeText);
        EXPECT_EQ(QKeySequence(shownKey, QKeySequence::NativeText), QKeySequence(QLatin1String(c.key)))
            << c.path;
    }
    EXPECT_TRUE(entries.value(QStringLiteral("Mode/Developer Mode"))->isCheckable());
    EXPECT_TRUE(entries.contains(QStringLiteral("popupPlayFuncs/Rounds/Initiative/Start First Round")));
    EXPECT_FALSE(entries.value(QStringLiteral("View/Preferences"))->isVisible());
}

TEST_F(MainMenuTest, EveryKeyIsHeldOnceAndRunsItsEntry)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Every entry with a key in the whole window: the actions of both lists and the menus' own items.
    QHash<QKeySequence, QAction *> holders;
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->shortcut().isEmpty() || !action->isEnabled())
            continue;
        EXPECT_FALSE(holders.contains(action->shortcut()))
            << action->shortcut().toString().toStdString() << " is held twice";
        holders.insert(action->shortcut(), action);
    }
    EXPECT_GT(holders.size(), 40);

    // Commands that are not built yet answer with a message; those are declined here.
    const DialogHook::FailureHandler previous = DialogHook::setFailureHandler([](const QString &) {});
    for (auto holder = holders.cbegin(); holder != holders.cend(); ++holder) {
        // The browser stays open between keys; two keys show it (Help's "Main" and the help action).
        if (TfrmBrowser::Existing())
            TfrmBrowser::Existing()->hide();
        DialogHook hook;
        QSignalSpy triggered(holder.value(), &QAction::triggered);
        const QSet<QWidget *> shownBefore = visibleWindows();
        QTest::keySequence(&window, holder.key());
        EXPECT_EQ(triggered.count(), 1) << holder.key().toString().toStdString();
        // An action's command is seen to run: a popup menu, an answer or a screen it opened (the developer
        // mode only ticks; the initiative steps only run their scripts).
        QWidget *popup = QApplication::activePopupWidget();
        const bool opened = !(visibleWindows() - shownBefore).isEmpty();
        const bool listAction = window.actList->Actions().contains(holder.value())
            || window.menuActList->Actions().contains(holder.value());
        const QStringList quiet { QStringLiteral("actMiscDeveloperToggle"),
            QStringLiteral("actActionNextCreature"), QStringLiteral("actActionCreatureDone") };
        if (listAction && !quiet.contains(holder.value()->objectName())) {
            EXPECT_TRUE(popup || opened || !hook.shown().isEmpty()) << holder.key().toString().toStdString();
        }
        if (popup)
            popup->close();
    }
    DialogHook::setFailureHandler(previous);
}

// The main toolbar's "Undock" button moves the screen shown in the main window into a floating window
// of its own, titled like its tab, as its command does; "Re-Dock" brings it back.
TEST_F(MainMenuTest, TheUndockButtonFloatsTheScreenShown)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    QAction *undock = nullptr;
    for (QAction *button : window.tbMain->actions())
        if (button->iconText() == QLatin1String("Undock"))
            undock = button;
    ASSERT_NE(undock, nullptr);
    EXPECT_EQ(undock->objectName(), QString("actPrefUndock"));
    EXPECT_EQ(undock->toolTip(), QString("Undock Current Screen from Main"));
    QWidget *button = window.tbMain->widgetForAction(undock);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    QPointer<QWidget> sheet = new QWidget;
    window.pageMain->setCurrentIndex(window.pageMain->addTab(sheet, QStringLiteral("Encyclopaedia")));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(sheet);
    auto *floating = qobject_cast<TformDockExternal *>(sheet->window());
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->windowTitle(), QString("Encyclopaedia"));
    EXPECT_TRUE(floating->isVisible());
    floating->butUndockClick();
    EXPECT_EQ(sheet->window(), &window);
}

// A floating screen is a window of its own: the main window's keys and menu letters still work there,
// while the screen's own keys and a modal dialog's stay theirs.
TEST_F(MainMenuTest, TheMainWindowsKeysWorkInAFloatingScreen)
{
    TformMain window;
    window.setEnabled(true);
    window.show();
    QWidget screen;
    new QORtoolbar(&screen);
    auto *place = new QWidget(&screen);
    place->setFocusPolicy(Qt::StrongFocus);
    auto *ownButton = new QPushButton(QStringLiteral("&Own"), &screen);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_EQ(QApplication::activeWindow(), &screen);
    place->setFocus();

    const DialogHook::FailureHandler previous = DialogHook::setFailureHandler([](const QString &) {});
    QAction *reports = window.actList->Action(QStringLiteral("actReportsShow"));
    ASSERT_NE(reports, nullptr);
    ASSERT_EQ(reports->shortcut(), QKeySequence(QStringLiteral("Alt+R")));
    {
        DialogHook hook;
        QSignalSpy triggered(reports, &QAction::triggered);
        QTest::keyClick(place, Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(triggered.count(), 1) << "the main window's key";
    }
    for (QWidget *shown : QApplication::topLevelWidgets())
        if (shown != &window && shown != &screen && shown->isVisible())
            shown->hide();
    QApplication::setActiveWindow(&screen);
    place->setFocus();

    // The Alt+letter of a menu title opens that menu of the main window.
    QTest::keyClick(place, Qt::Key_F, Qt::AltModifier);
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup, window.MainMenu1->actions().constFirst()->menu()) << "the File menu";
    popup->close();

    // The screen's own key is its own.
    QSignalSpy clicked(ownButton, &QPushButton::clicked);
    const QKeySequence own = QKeySequence::mnemonic(ownButton->text());
    QAction *taken = nullptr;
    for (QAction *action : window.findChildren<QAction *>())
        if (action->shortcut() == own)
            taken = action;
    ASSERT_NE(taken, nullptr) << "the screen's key is one the main window holds too";
    QSignalSpy takenByMain(taken, &QAction::triggered);
    QApplication::setActiveWindow(&screen);
    QTest::keyClick(place, Qt::Key_O, Qt::AltModifier);
    // A button's letter presses it for a moment, then clicks.
    EXPECT_TRUE(QTest::qWaitFor([&clicked] { return clicked.count() == 1; }));
    EXPECT_EQ(takenByMain.count(), 0);

    // While a modal dialog holds the program, the main window's keys do not reach past it.
    QDialog dialog(&screen);
    auto *field = new QWidget(&dialog);
    field->setFocusPolicy(Qt::StrongFocus);
    dialog.open();
    QApplication::setActiveWindow(&dialog);
    field->setFocus();
    QSignalSpy blocked(reports, &QAction::triggered);
    QTest::keyClick(field, Qt::Key_R, Qt::AltModifier);
    QTest::keyClick(screen.window(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(blocked.count(), 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    dialog.reject();
    DialogHook::setFailureHandler(previous);
}

} // namespace
