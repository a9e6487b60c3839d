// The reports window as a user drives it: generating into report_output with and without showing the
// report, saving templates under names kept in the reports folder, and the designer's height.

#include "qordesk/campaign/screens/TformReports.h"
#include "qordesk/campaign/ProgramReportServices.h"
#include "qordesk/campaign/ReportRun.h"
#include "qordesk/campaign/screens/TformRepQuery.h"

#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "platform/sys/MemoryStatus.h"
#include "platform/sys/TextFile.h"
#include "platform/ui/TCppWebBrowser.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/script/ScriptHost.h"

#include "tests/qordesk/campaign/ShippedCreatureTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// The reports window is built over its own temporary folder, database and shipped creature table.
// No game database fixture is involved.
class TformReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The report folders are created first, so the templates written next have somewhere to
        // go.
        ReportRun::EnsureFolders(folder.path());
        write("Plain.htm", "<p>plain</p>\n");
        // The block's filter is no filter: the data set refuses it when the block runs.
        write("Broken.htm", "<p>before</p>[[:Start:Creatures(Hp >)]][[Name]][[:End:]]\n");
        // If the creature table cannot be opened, the fatal failure ends SetUp before the window
        // is made.
        OpenShippedCreatureTable(folder, database, creatures);
        if (HasFatalFailure())
            return;
        // Gives the table the name "Creatures" that the templates' blocks refer to, such as
        // :Start:Creatures in Broken.htm.
        creatures.registryEntry().userDesc = QStringLiteral("Creatures");
        window = std::make_unique<TformReports>(folder.path());
    }
    void write(const QString &name, const QString &text)
    {
        // An ASSERT inside this void helper returns only from the helper, not from the test that
        // calls it.
        ASSERT_TRUE(TextFile::write(ReportRun::TemplatePath(folder.path(), name), text).ok);
    }
    QString output(const QString &name) const { return ReportRun::OutputPath(folder.path(), name); }

    QTemporaryDir folder;
    TDatabase database;
    QorTable creatures;
    ScriptHost scripts;
    // Members are destroyed in reverse order, so the window goes before the script host, the table
    // and the database.
    std::unique_ptr<TformReports> window;
};

TEST_F(TformReportsTest, GeneratesTheChosenTemplate)
{
    // The two templates are listed by name, so Broken.htm comes first and is chosen when the
    // window opens.
    ASSERT_EQ(window->cmbReports->count(), 2);
    EXPECT_EQ(window->cmbReports->currentText(), QString("Broken.htm"));
    window->cmbReports->setCurrentText("Plain.htm");
    window->chkShowBrowser->setChecked(false);
    // Generating with the browser box cleared writes the file but creates no viewer. The template
    // is loaded into memoIn unedited, so saving stays disabled.
    window->butGenerateClick();
    EXPECT_TRUE(QFile::exists(output("Plain.htm")));
    EXPECT_EQ(window->Viewer(), nullptr);
    EXPECT_EQ(window->memoIn->toPlainText(), QString("<p>plain</p>\n"));
    EXPECT_FALSE(window->butSaveTemplate->isEnabled());

    // The name matches Plain.htm despite its different case. Running a report by name shows it in
    // the viewer and ticks the browser box again.
    window->RunReport("plain.HTM");
    ASSERT_NE(window->Viewer(), nullptr);
    EXPECT_TRUE(window->Viewer()->toPlainText().contains("plain"));
    EXPECT_TRUE(window->chkShowBrowser->isChecked());

    // A name not in the list leaves none chosen and generates nothing; the result of a later choice goes to
    // the browser.
    window->chkShowBrowser->setChecked(false);
    window->RunReport("Missing.htm");
    EXPECT_EQ(window->cmbReports->currentIndex(), -1);
    EXPECT_TRUE(window->chkShowBrowser->isChecked());
}

// A report asked for by name is made without the window; the first report is made with it in view.
TEST_F(TformReportsTest, TheFirstReportIsMadeWithTheWindowShown)
{
    // With Broken.htm gone, Plain.htm is the only template and so the first one.
    ASSERT_TRUE(QFile::remove(ReportRun::TemplatePath(folder.path(), "Broken.htm")));
    window->RunReport("Plain.htm");
    EXPECT_FALSE(window->isVisible());
    // The output is removed so that its presence at the end shows that RunFirstReport generated it
    // again.
    ASSERT_TRUE(QFile::remove(output("Plain.htm")));

    window->chkShowBrowser->setChecked(false);
    window->RunFirstReport();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->cmbReports->currentText(), QString("Plain.htm"));
    EXPECT_TRUE(window->chkShowBrowser->isChecked());
    EXPECT_TRUE(QFile::exists(output("Plain.htm")));
}

TEST_F(TformReportsTest, ABrokenTemplateIsNamedAndWritesNothing)
{
    DialogHook hook;
    hook.expect(DialogKind::Error, DialogResult::Ok);
    window->RunReport("Broken.htm");
    ASSERT_EQ(hook.shown().size(), 1);
    const QString message = hook.shown().first().text;
    EXPECT_TRUE(message.contains("Broken.htm")) << message.toStdString();
    EXPECT_TRUE(message.contains("The filter \"Hp >\" of the block \":Start:Creatures\" cannot be applied"))
        << message.toStdString();
    EXPECT_FALSE(QFile::exists(output("Broken.htm")));
    EXPECT_FALSE(creatures.Filtered());
    EXPECT_TRUE(creatures.Filter().isEmpty());
}

// The user's own Stop is told as what it is, not as an error; nothing is written.
TEST_F(TformReportsTest, AReportTheUserStopsIsToldAsInformation)
{
    // Twenty creatures nested four blocks deep make 20^4 = 160000 copies of "x". That gives the
    // timer time to stop the run while it is still going.
    for (int id = 1; id <= 20; ++id) {
        creatures.Append();
        creatures.FieldByName("ID")->SetAsInteger(id);
        creatures.FieldByName("Name")->SetAsString(QStringLiteral("C%1").arg(id));
        creatures.Post();
    }
    write("Long.htm",
        "[[:Start:Creatures]][[:Start:Creatures]][[:Start:Creatures]][[:Start:Creatures]]x"
        "[[:End:]][[:End:]][[:End:]][[:End:]]");
    // A zero delay shows the progress dialog at once. The scope guard puts the old delay back even
    // if an assert ends the test early.
    const int delay = std::exchange(TformReports::progressDelayMs, 0);
    const auto restored = qScopeGuard([delay] { TformReports::progressDelayMs = delay; });
    QTimer stopper;
    // Every 10 ms the timer cancels the progress dialog named "progress", if one exists yet. This
    // stands in for the user's Stop.
    QObject::connect(&stopper, &QTimer::timeout, [this] {
        if (auto *progress = window->findChild<QProgressDialog *>("progress"))
            progress->cancel();
    });
    stopper.start(10);
    DialogHook hook;
    hook.expect(DialogKind::Information, DialogResult::Ok);
    window->RunReport("Long.htm");
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().first().kind, DialogKind::Information);
    EXPECT_EQ(hook.shown().first().text, QString("The report Long.htm was not generated: it was stopped"));
    EXPECT_FALSE(QFile::exists(output("Long.htm")));
}

// Escape in "Report Filter Options" makes no report and says nothing of it; "Select" makes it.
TEST_F(TformReportsTest, EscapeInTheFilterOptionsMakesNoReport)
{
    write("Query.htm", "[[:Query:Creatures]]<p>made</p>\n");
    // The list is filled again so that the newly written Query.htm is in it.
    window->FillReportList();
    TformRepQuery options;
    bool escape = true;
    // The first callback is given the data set of the Query block. Its zero-delay timer fires from
    // the event loop once ChooseMode is waiting, and then either sends Escape to the options
    // window or clicks its Select button.
    ProgramReportServices::InstallWindows(
        [&](TDataSet *) {
            QTimer::singleShot(0, &options, [&] {
                if (escape) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(&options, &press);
                } else {
                    options.findChild<QPushButton *>("butSelect")->click();
                }
            });
            return options.ChooseMode();
        },
        {});
    // The installed windows are removed even if an assert ends the test first, so later tests do
    // not use them.
    const auto uninstall = qScopeGuard([] { ProgramReportServices::InstallWindows({}, {}); });
    DialogHook hook;
    window->cmbReports->setCurrentText("Query.htm");
    window->chkShowBrowser->setChecked(false);
    window->butGenerateClick();
    // Escape shows no dialog at all and writes no file. The second run, which clicks Select,
    // writes the report.
    EXPECT_TRUE(hook.shown().isEmpty());
    EXPECT_FALSE(QFile::exists(output("Query.htm")));

    escape = false;
    window->butGenerateClick();
    EXPECT_TRUE(QFile::exists(output("Query.htm")));
}

// A template with loose ends is generated as the tags read; only the designer is told how it was read.
TEST_F(TformReportsTest, ALooseTemplateIsGeneratedAndTheDesignerIsToldHowItWasRead)
{
    write("Loose.htm", "<p>a[[:End:]]b</p>\n");
    {
        DialogHook hook;
        window->RunReport("Loose.htm");
        EXPECT_TRUE(hook.shown().isEmpty());
    }
    QString written;
    ASSERT_TRUE(TextFile::read(output("Loose.htm"), written).ok);
    // The stray End tag is dropped and the line break is written as CR LF.
    EXPECT_EQ(written, QString("<p>ab</p>\r\n"));
    ASSERT_TRUE(QFile::remove(output("Loose.htm")));

    // In design mode the same template gives a warning that names the loose tag. The report is
    // still written.
    window->chkDesignMode->setChecked(true);
    DialogHook hook;
    hook.expect(DialogKind::Warning, DialogResult::Ok);
    window->butGenerateClick();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_TRUE(hook.shown().first().text.contains("closes no block"))
        << hook.shown().first().text.toStdString();
    EXPECT_TRUE(QFile::exists(output("Loose.htm")));
}

TEST_F(TformReportsTest, AnOversizedTemplateIsRefusedUnreadAndTheMemoryStaysFlat)
{
    {
        // 64 MB, written a piece at a time so that the test itself holds little.
        QFile huge(ReportRun::TemplatePath(folder.path(), "Huge.htm"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // Each piece is 16 bytes repeated 65536 times, which is 1 MB. Sixty-four writes therefore
        // reach the 64 MB bound.
        const QByteArray piece = QByteArray("<p>[[Name]]</p>\n").repeated(64 * 1024);
        while (huge.size() < 64 * 1024 * 1024)
            ASSERT_GT(huge.write(piece), 0);
    }
    // The list is read again so that Huge.htm can be chosen by both RunReport and the load button.
    window->FillReportList();
    const quint64 before = MemoryStatus::programResident();
    DialogHook hook;
    // Running the report and loading the template each raise their own error naming the size
    // limit.
    hook.expect(DialogKind::Error, DialogResult::Ok).expect(DialogKind::Error, DialogResult::Ok);
    window->RunReport("Huge.htm");
    window->butLoadTmpltClick();
    const quint64 after = MemoryStatus::programResident();
    ASSERT_EQ(hook.shown().size(), 2);
    for (const DialogRequest &shown : hook.shown()) {
        EXPECT_TRUE(shown.text.contains("Huge.htm has 64.0 MB; a template may have at most 4 MB."))
            << shown.text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(output("Huge.htm")));
    EXPECT_TRUE(window->memoIn->toPlainText().isEmpty());
    // A 32 MB margin is half the file's size, so reading the template whole would exceed it.
    EXPECT_LT(after, before + 32 * 1024 * 1024) << "the template was read";
}

TEST_F(TformReportsTest, AReportLargerThanTheBrowserShowsIsKeptOnDiskAndNotLoaded)
{
    const qint64 bound = TCppWebBrowser::maxPageBytes;
    // The browser limit is lowered to 1 MB. It is restored before any assert can end the test with
    // the limit still changed.
    TCppWebBrowser::maxPageBytes = 1024 * 1024;
    // Two million x characters inside a paragraph make a report of just over 2 MB.
    write("Long.htm", QStringLiteral("<p>%1</p>\n").arg(QString(2 * 1024 * 1024, u'x')));
    DialogHook hook;
    hook.expect(DialogKind::Warning, DialogResult::Ok);
    window->RunReport("Long.htm");
    TCppWebBrowser::maxPageBytes = bound;
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_TRUE(hook.shown().first().text.contains(
        QStringLiteral("The report Long.htm was written to %1, but it has 2.0 MB, more than the program's browser "
                       "shows (1 MB at most). Open it in another browser.")
            .arg(output("Long.htm"))))
        << hook.shown().first().text.toStdString();
    EXPECT_GT(QFileInfo(output("Long.htm")).size(), 2 * 1024 * 1024);
    // A report above the browser's limit is left on disk and no viewer is created.
    EXPECT_EQ(window->Viewer(), nullptr);
}

TEST_F(TformReportsTest, SaveAsKeepsTheNameInTheReportsFolder)
{
    // Editing the template enables saving.
    window->memoIn->setPlainText("<p>party</p>");
    EXPECT_TRUE(window->butSaveTemplate->isEnabled());
    DialogHook hook;
    // The answer "Party" becomes Party.htm in the reports folder. The list then offers the new
    // name and saving is disabled again.
    hook.expect(DialogKind::InputText, DialogResult::Ok, QString("Party"));
    window->butSaveAsClick();
    EXPECT_TRUE(QFile::exists(ReportRun::TemplatePath(folder.path(), "Party.htm")));
    EXPECT_FALSE(window->butSaveTemplate->isEnabled());
    EXPECT_GE(window->cmbReports->findText("Party.htm"), 0);

    // A name that climbs out of the reports folder is refused with an error and writes nothing
    // beside it. pending() of 0 shows that both expected dialogs were used.
    hook.expect(DialogKind::InputText, DialogResult::Ok, QString("../Escape"));
    hook.expect(DialogKind::Error, DialogResult::Ok);
    window->butSaveAsClick();
    EXPECT_FALSE(QFile::exists(folder.filePath("Escape.htm")));
    EXPECT_EQ(hook.pending(), 0);
}

TEST_F(TformReportsTest, UnsavedEditsAreKeptWhenTheUserSaysSo)
{
    // Asked with the designer shown, and also when it was hidden after the edit.
    for (const bool designerHiddenAgain : { false, true }) {
        SCOPED_TRACE(designerHiddenAgain);
        window->cmbReports->setCurrentText("Plain.htm");
        window->chkDesignMode->setChecked(true);
        // setChecked does not emit clicked, so the box's handler is called directly to show the
        // designer.
        window->chkDesignModeClick();
        window->memoIn->setPlainText("edited");
        if (designerHiddenAgain) {
            window->chkDesignMode->setChecked(false);
            window->chkDesignModeClick();
        }
        DialogHook hook;
        // Answering No to the question about unsaved edits stops the generation. The edit is kept
        // and no output is written.
        hook.expect(DialogKind::Confirm, DialogResult::No);
        window->butGenerateClick();
        EXPECT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(window->memoIn->toPlainText(), QString("edited"));
        EXPECT_FALSE(QFile::exists(output("Plain.htm")));
    }
}

TEST_F(TformReportsTest, TheDesignerComesBackAtTheHeightItWasHiddenAt)
{
    // The window is shown so that heights are real before they are measured.
    window->show();
    const int closed = window->height();
    auto toggle = [this](bool on) {
        window->chkDesignMode->setChecked(on);
        window->chkDesignModeClick();
        QApplication::processEvents();
    };
    toggle(true);
    EXPECT_EQ(window->panDesigner->height(), 329);
    // Growing the window by 71 pixels while the designer is shown takes the designer from 329 to
    // 400. Hiding it returns the window to its closed height, and showing it again brings back
    // 400.
    window->resize(window->width(), window->height() + 71);
    QApplication::processEvents();
    toggle(false);
    EXPECT_EQ(window->height(), closed);
    toggle(true);
    EXPECT_EQ(window->panDesigner->height(), 400);
}

// Opened from a stay-on-top window, the reports window stands above it, and its "Stay on Top" box shows
// that while it lasts; once that window is closed the window is an ordinary one again, and the box says so.
TEST_F(TformReportsTest, TheStayOnTopBoxShowsTheStateTheWindowIsIn)
{
    // WindowKeeper sets the reports window above the stay-on-top window that was active when it
    // opened, and drops that once the caller is closed.
    WindowKeeper::install();
    const auto onTop = [this] { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    QWidget caller(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    caller.resize(300, 200);
    caller.show();
    QApplication::setActiveWindow(&caller);
    ASSERT_EQ(QApplication::activeWindow(), &caller);
    window->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(onTop()) << "above its stay-on-top caller";
    EXPECT_TRUE(window->chkStayOnTop->isChecked());
    caller.close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(onTop());
    EXPECT_FALSE(window->chkStayOnTop->isChecked());
    // The user's own choice stands on its own.
    window->chkStayOnTop->click();
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(window->chkStayOnTop->isChecked());
}
