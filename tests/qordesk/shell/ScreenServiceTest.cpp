#include "qordesk/shell/ScreenService.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/script/ScriptObjects.h"
#include "qorparts/QORtoolbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// A screen as the program makes them: it carries the toolbar and lets the service close it. Its class is
// one of the screen list that no library of this test program offers: a class keeps the first factory
// offered for it, and other tests here start the shell, which offers its own screens.
class TformXML : public QWidget
{
    Q_OBJECT
public:
    TformXML()
    {
        setObjectName(QStringLiteral("formXML"));
        resize(200, 100);
        new QORtoolbar(this);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ScreenService::CloseAction action = ScreenService::CloseAction::None;
        QWidget *self = this;
        ScreenService::CloseScreen(action, self);
        lastAction = action;
        event->accept();
    }

public:
    static inline ScreenService::CloseAction lastAction = ScreenService::CloseAction::None;
};

class ScreenServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { offered = ScreenService::OfferClass<TformXML>(); }
    void SetUp() override { ASSERT_TRUE(offered) << "another factory was offered for the class first"; }
    void TearDown() override
    {
        if (const ToolBrDef *record = QORtoolbar::findCache(QStringLiteral("TformXML")))
            delete record->form.data();
    }
    static void closeAndFree(QWidget *form)
    {
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static inline bool offered = false;
};

TEST_F(ScreenServiceTest, OnlyClassesOfTheScreenListAreOffered)
{
    EXPECT_EQ(ScreenService::ScreenClasses().size(), 64);
    EXPECT_FALSE(ScreenService::OfferClass(QStringLiteral("TformNotAScreen"), [] { return new QWidget; }));
    EXPECT_FALSE(ScreenService::OfferClass<TformXML>()); // offered already
}

TEST_F(ScreenServiceTest, UnknownClassShowsNotFound)
{
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    EXPECT_EQ(ScreenService::ShowScreen(QStringLiteral("TformPlanner"), false, true), nullptr);
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Screen \"TformPlanner\" not found!"));
}

TEST_F(ScreenServiceTest, NeitherDockedNorShownIsMadeAndLeftHidden)
{
    DialogHook hook;
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    EXPECT_EQ(ScreenService::ShowScreen(QStringLiteral("TformPlanner"), false, false, "x"), nullptr);
    ASSERT_EQ(hook.shown().size(), 1);
    QPointer<QWidget> form = ScreenService::ShowScreen(QStringLiteral("TformXML"), false, false, "x");
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(ScriptObjects::NameOf(form), QStringLiteral("x"));
    closeAndFree(form);
}

// A caller that asks for docking gets a page of the main window; one that does not leaves the screen
// where it is, docked or floating; a screen another window holds stays there.
TEST_F(ScreenServiceTest, DockedWhenAskedAndOtherwiseLeftInPlace)
{
    QTabWidget site;
    QORtoolbar::SetPrimaryDockSite(&site);
    const auto restore = qScopeGuard([] { QORtoolbar::SetPrimaryDockSite(nullptr); });

    QPointer<QWidget> form = ScreenService::ShowScreen(QStringLiteral("TformXML"), false, true);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isWindow()) << "floating by its design";
    EXPECT_EQ(ScreenService::ShowScreen(QStringLiteral("TformXML"), true, true), form.data());
    EXPECT_GE(site.indexOf(form), 0);
    EXPECT_TRUE(form->findChild<QORtoolbar *>()->Docked());
    EXPECT_EQ(site.currentWidget(), form.data());
    ScreenService::ShowScreen(QStringLiteral("TformXML"), false, true);
    EXPECT_GE(site.indexOf(form), 0) << "still a page";

    form->findChild<QORtoolbar *>()->SetDocked(false);
    QWidget holder;
    form->setParent(&holder);
    ScreenService::ShowScreen(QStringLiteral("TformXML"), true, false);
    EXPECT_EQ(form->parentWidget(), &holder);
    EXPECT_EQ(site.indexOf(form), -1);
    form->setParent(nullptr);
    closeAndFree(form);
}

// While a modal window (a sheet shown modally, say) holds the program, a screen it opens docked could not
// be reached in the blocked main window: it floats above it, modal itself, and is modeless again once
// closed, so it docks as before when the program is free.
TEST_F(ScreenServiceTest, UnderAModalWindowADockedScreenFloatsAboveItUntilClosed)
{
    QTabWidget site;
    QORtoolbar::SetPrimaryDockSite(&site);
    const auto restore = qScopeGuard([] { QORtoolbar::SetPrimaryDockSite(nullptr); });
    site.show();
    QWidget sheet;
    sheet.setWindowModality(Qt::ApplicationModal);
    sheet.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &sheet);

    QPointer<QWidget> form = ScreenService::ShowScreen(QStringLiteral("TformXML"), true, true);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(site.indexOf(form), -1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), form.data()) << "above the sheet";
    EXPECT_EQ(ScreenService::ShowScreen(QStringLiteral("TformXML"), true, true), form.data());
    EXPECT_TRUE(form->isWindow()) << "asked again while it is the modal one, it stays floating";

    form->hide();
    EXPECT_EQ(form->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), &sheet);
    sheet.hide();
    EXPECT_EQ(ScreenService::ShowScreen(QStringLiteral("TformXML"), true, true), form.data());
    EXPECT_GE(site.indexOf(form), 0) << "docked when nothing holds the program";
    closeAndFree(form);
}

TEST_F(ScreenServiceTest, CreatesFindsAgainAndCloses)
{
    QPointer<QWidget> form = ScreenService::ShowScreen(QStringLiteral("TformXML"), false, false, "odazi");
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ScriptObjects::NameOf(form), QStringLiteral("odazi"));

    // Found again, shown, and exposed only under its first name.
    EXPECT_EQ(ScreenService::ShowScreen(QStringLiteral("TformXML"), false, true, "second"), form.data());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ScriptObjects::NameOf(form), QStringLiteral("odazi"));

    closeAndFree(form);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(TformXML::lastAction, ScreenService::CloseAction::Free);
    EXPECT_EQ(ScriptObjects::NameOf(form), QString());
}

TEST_F(ScreenServiceTest, AssignExposesTheScreenUnderItsOwnName)
{
    QWidget *form = ScreenService::ShowScreen(QStringLiteral("TformXML"), false, false, "Assign");
    ASSERT_TRUE(form);
    EXPECT_EQ(ScriptObjects::NameOf(form), QStringLiteral("formXML"));
    closeAndFree(form);
}

TEST_F(ScreenServiceTest, ActivateScreenRunsModallyAndFreesAScreenMadeForIt)
{
    EXPECT_FALSE(ScreenService::ActivateScreen(QStringLiteral("TformPlanner")));

    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok);
    EXPECT_TRUE(ScreenService::ActivateScreen(QStringLiteral("TformXML")));
    EXPECT_EQ(hook.shown().size(), 1);
    const ToolBrDef *record = QORtoolbar::findCache(QStringLiteral("TformXML"));
    EXPECT_TRUE(!record || !record->form);
    // The one modal view does not leave the screen floating on top for the rest of the run.
    EXPECT_TRUE(!record || !record->onTop);
}

TEST_F(ScreenServiceTest, ActivateScreenPutsAnOpenScreenBack)
{
    QPointer<QWidget> form = ScreenService::ShowScreen(QStringLiteral("TformXML"), false, true);
    ASSERT_TRUE(form);
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok);
    EXPECT_TRUE(ScreenService::ActivateScreen(QStringLiteral("TformXML")));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->findChild<QORtoolbar *>()->OnTop());
}

// A screen docked as a page of the main window, viewed modally (the creature sheet from the floating list),
// is a page again afterwards, where it was among the pages, and in front if it was.
TEST_F(ScreenServiceTest, ActivateScreenPutsADockedPageBackInItsPlace)
{
    QTabWidget site;
    QORtoolbar::SetPrimaryDockSite(&site);
    const auto restore = qScopeGuard([] { QORtoolbar::SetPrimaryDockSite(nullptr); });
    QWidget before, after;
    site.addTab(&before, QStringLiteral("Before"));
    site.show();
    QPointer<QWidget> form = ScreenService::ShowScreen(QStringLiteral("TformXML"), true, true);
    ASSERT_TRUE(form);
    site.addTab(&after, QStringLiteral("After"));
    const int page = site.indexOf(form);
    ASSERT_EQ(page, 1);
    const struct
    {
        const char *what;
        bool inFront;
        bool closed;
    } cases[] = {
        { "in front, left", true, false },
        { "behind, left", false, false },
        { "in front, closed", true, true },
        { "behind, closed", false, true },
    };
    for (const auto &c : cases) {
        site.setCurrentWidget(c.inFront ? form.data() : &before);
        DialogHook hook;
        hook.expect(DialogKind::Window, [&](const DialogRequest &) {
            if (c.closed)
                form->close();
            return DialogResult::Ok;
        });
        EXPECT_TRUE(ScreenService::ActivateScreen(QStringLiteral("TformXML"))) << c.what;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form = ScreenService::LiveScreen(QStringLiteral("TformXML"));
        ASSERT_TRUE(form) << c.what;
        EXPECT_EQ(site.indexOf(form), page) << c.what;
        EXPECT_TRUE(site.isTabVisible(site.indexOf(form))) << c.what;
        EXPECT_EQ(site.currentWidget(), c.inFront ? form.data() : &before) << c.what;
        EXPECT_EQ(form->isVisible(), c.inFront) << c.what;
        EXPECT_TRUE(form->findChild<QORtoolbar *>()->Docked()) << c.what;
    }
    form->findChild<QORtoolbar *>()->SetDocked(false);
    form->setParent(nullptr);
    closeAndFree(form);
}

} // namespace

#include "ScreenServiceTest.moc"
