#include "qordesk/shell/TfrmBrowser.h"

#include "platform/ui/TCppWebBrowser.h"
#include "qordesk/shell/ShellFrame.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

class TfrmBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Without a manager the program's folder is the current one.
        previousDir = QDir::currentPath();
        QDir::setCurrent(folder.path());
        for (const char *name : { "one.html", "two.html" }) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("<p>") + name + "</p><a name=\"part\"></a>");
        }
    }
    void TearDown() override { QDir::setCurrent(previousDir); }
    QString page(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    QString previousDir;
};

TEST_F(TfrmBrowserTest, InternalLinksAreHandedOnWhateverTheirCase)
{
    TfrmBrowser browser;
    for (const char *url : { "http://veldrakon-notes/encyc:12", "HTTP://VELDRAKON-NOTES/Adv:3" }) {
        bool cancel = false;
        browser.webBrowseBeforeNavigate2(QString::fromLatin1(url), cancel);
        EXPECT_TRUE(cancel) << url;
    }
    bool cancel = false;
    browser.webBrowseBeforeNavigate2(page("one.html"), cancel);
    EXPECT_FALSE(cancel);
}

TEST_F(TfrmBrowserTest, OnlyPagesOfTheProgramsFolderAreShown)
{
    QTemporaryDir elsewhere;
    struct Case
    {
        QString url;
        bool shown;
    };
    const Case cases[] = {
        { page("one.html"), true },
        { page("one.html") + "#part", true },
        { "file://" + page("two.html"), true },
        { folder.path() + "/sub/../one.html", true },
        { folder.path() + "/../outside.html", false },
        { elsewhere.filePath("one.html"), false },
        { "/etc/passwd", false },
        { "https://example.org/rules.html", true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(InProgramFolder(c.url), c.shown) << c.url.toStdString();
}

TEST_F(TfrmBrowserTest, APageShowsItsAddressAndBackAndForwardWalkTheHistory)
{
    TfrmBrowser *browser = NavigateBrowser(page("one.html"));
    EXPECT_EQ(browser->edLink->text(), page("one.html"));
    EXPECT_FALSE(browser->Navigating());
    EXPECT_TRUE(browser->webBrowse->toPlainText().contains("one.html"));

    NavigateBrowser(page("two.html") + "#part");
    EXPECT_TRUE(browser->webBrowse->toPlainText().contains("two.html"));
    browser->butPrev->click();
    EXPECT_TRUE(browser->webBrowse->toPlainText().contains("one.html"));
    browser->butNext->click();
    EXPECT_TRUE(browser->webBrowse->toPlainText().contains("two.html"));

    // A missing page says so instead of showing the last one.
    NavigateBrowser(page("gone.html"));
    EXPECT_TRUE(browser->webBrowse->toPlainText().contains("cannot be found"));
    browser->butClose->click();
    EXPECT_TRUE(browser->isHidden());
}

// An XML file of the program, whose records are elements with attributes, shows as its text.
TEST_F(TfrmBrowserTest, AnXmlFileShowsItsText)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<Skills>\n"
                           "  <Skill ID=\"1\" Name=\"Climb &amp; Jump\"/>\n</Skills>\n";
    QFile file(page("Skills.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    TfrmBrowser *browser = NavigateBrowser(page("Skills.xml"));
    const QString shown = browser->webBrowse->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("<Skill ID=\"1\" Name=\"Climb &amp; Jump\"/>")))
        << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<?xml"))) << shown.toStdString();
    // A page after it and back again: still its text.
    NavigateBrowser(page("one.html"));
    browser->webBrowse->GoBack();
    EXPECT_TRUE(browser->webBrowse->toPlainText().contains(QStringLiteral("<Skills>")));
}

TEST_F(TfrmBrowserTest, APageWrittenAgainUnderItsNameIsShownAnew)
{
    // A report generated twice keeps its file name; the browser shows the second run.
    TfrmBrowser *browser = NavigateBrowser(page("one.html"));
    QFile file(page("one.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>the second run</p>");
    file.close();
    NavigateBrowser(page("one.html"));
    EXPECT_TRUE(browser->webBrowse->toPlainText().contains("the second run"))
        << browser->webBrowse->toPlainText().toStdString();
}

// A page asked for from a stay-on-top window (a report from the Reports window) is shown above it, also
// in a browser that was open already; once that window closes the browser is an ordinary window again.
TEST_F(TfrmBrowserTest, APageAskedForFromAStayOnTopWindowIsShownAboveIt)
{
    ShellFrame frame;
    NavigateBrowser(page("one.html"))->show();
    QWidget reports(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    reports.resize(300, 200);
    reports.show();
    reports.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&reports));
    ASSERT_TRUE(frame.NavigateBrowser(page("two.html")));
    TfrmBrowser *browser = BrowserWindow();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    reports.close();
    QTest::qWait(20);
    EXPECT_FALSE(browser->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    browser->hide();
}

// A web link (from a note, say) opens in the desktop's browser only; the program's own browser window
// stays where it is, and comes forward only for a page it shows itself.
TEST_F(TfrmBrowserTest, AWebAddressGoesToTheDesktopBrowserAlone)
{
    ShellFrame frame;
    const struct
    {
        QString url;
        bool desktop;
    } cases[] = {
        { "https://example.org/rules.html", true },
        { "http://example.org/spells.html", true },
        { page("one.html"), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        if (TfrmBrowser *open = TfrmBrowser::Existing())
            open->hide();
        QTextBrowser desktop;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &desktop, "setSource");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "setSource");
        EXPECT_TRUE(frame.NavigateBrowser(c.url));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        EXPECT_EQ(desktop.source(), c.desktop ? QUrl(c.url) : QUrl());
        EXPECT_EQ(BrowserWindow()->isVisible(), !c.desktop);
    }
    BrowserWindow()->hide();
}

TEST_F(TfrmBrowserTest, UnderAModalWindowTheBrowserIsMadeAnew)
{
    QPointer<TfrmBrowser> before = NavigateBrowser(page("one.html"));
    EXPECT_EQ(NavigateBrowser(page("two.html")), before.data());
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    TfrmBrowser *after = NavigateBrowser(page("two.html"));
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(TfrmBrowser::Existing(), after);
    dialog.hide();
}

} // namespace
