/*
 * Exercises the preferences window TformPref and the PreferenceFiles and NameValueLines helpers it
 * relies on, each test working in a fresh temporary folder used as the program folder. Tests
 * either write a choice file (qor.cfg) or profile files (*.prf) by hand before building a window,
 * or drive the window's buttons and then read back what reached the disk, parsing it with
 * NameValueLines. Several tests build a second window on the same folder to check that what one
 * window wrote is what the next start reads. One test installs a recording program frame so the
 * window can find a creature-list options screen, and puts the earlier frame back with a scope
 * guard.
 */
#include "qordesk/shell/TformPref.h"

#include "platform/sys/DialogHook.h"
#include "platform/sys/NameValueLines.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/PreferenceFiles.h"
#include "tests/support/RecordingFrame.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Gives each test an empty temporary folder, plus helpers to write a file into it, read one back
// as UTF-8 text, and list which rows of a list widget are ticked.
class PreferencesTest : public ::testing::Test
{
protected:
    // Every test writes into the folder, so a folder that could not be made stops the test before
    // any write.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(folder.filePath(name));
        // An ASSERT inside a void helper returns only from the helper; the calling test goes on,
        // with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString read(const QString &name)
    {
        QFile file(folder.filePath(name));
        // A file that cannot be opened reads as an empty string, so a missing file and an empty
        // file look the same to callers.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Gives one bool per row in row order, true only for Qt::Checked; a partially checked row
    // counts as unticked.
    static QList<bool> ticks(const QListWidget *list)
    {
        QList<bool> result;
        for (int row = 0; row < list->count(); ++row)
            result.append(list->item(row)->checkState() == Qt::Checked);
        return result;
    }

    // Removed with its contents when the fixture is destroyed, so no file carries over between
    // tests.
    QTemporaryDir folder;
};

// With no qor.cfg in the folder, the window falls back to the first-start profile.
TEST_F(PreferencesTest, AFirstStartUsesTheStandardProfileWithEveryToolbarAndTheFirstFiveOptions)
{
    TformPref window(folder.path());
    EXPECT_EQ(window.CurrentName(), "Standard");
    EXPECT_EQ(window.edPref->text(), "Standard");
    EXPECT_TRUE(window.chkEveryStartup->isChecked());
    const QList<bool> options = ticks(window.lstMain);
    // Sixteen rows in list order: the first five ticked, then ten unticked, then the last one
    // ticked.
    const QList<bool> expected { true, true, true, true, true, false, false, false, false, false, false,
        false, false, false, false, true };
    EXPECT_EQ(options, expected) << "Core Rules Editing is always on";
    // The window shows the new profile's toolbars, all on; applying it switches "Action" off.
    EXPECT_EQ(ticks(window.lstToolbar), QList<bool>(10, true));
    window.ApplyProfile();
    QList<bool> toolbars(10, true);
    toolbars[1] = false;
    EXPECT_EQ(ticks(window.lstToolbar), toolbars);
    EXPECT_FALSE(window.butSave->isEnabled()) << "no profile is picked from the list";
    // QButtonGroup answers -1 when no button in the group is checked.
    EXPECT_EQ(window.grpOutlook->checkedId(), -1) << "no style is chosen before the first choice";
}

// The creature list's options window offers the views; a new profile names none, and its file has no
// CreatureListBy line until one is chosen.
TEST_F(PreferencesTest, AProfileWithoutAViewSavesNone)
{
    // Inherits QObject so the frame can hand it out as a QObject pointer; its setters ignore their
    // argument, so only the three view names matter to the window.
    struct Options : QObject, CreatureServices::ListOptionsScreen
    {
        QStringList ViewNames() const override { return { "BattleMap", "Current Adventure", "All" }; }
        int ChosenView() const override { return 0; }
        void SetChosenView(int) override { }
        void SelectView(int) override { }
    } options;
    struct Frame : RecordingFrame
    {
        // Answers only the creature-list options class name; every other screen lookup gets null.
        QObject *LiveScreen(const QString &className) override
        {
            return className == QLatin1String("TformCreatureListOptions") ? options : nullptr;
        }
        QObject *options = nullptr;
    } frame;
    // Set after construction, because a local struct's member initializer cannot refer to the
    // enclosing function's local options object.
    frame.options = &options;
    // Install returns the frame it replaces, and the scope guard puts it back even when an ASSERT
    // leaves the test early.
    ProgramFrame *previous = ProgramFrame::Install(&frame);
    const auto restore = qScopeGuard([previous] { ProgramFrame::Install(previous); });
    // The first start: the profile has no file yet.
    TformPref window(folder.path());
    // The combo box lists the three names from ViewNames but selects none, matching a profile with
    // no view.
    EXPECT_EQ(window.cmbBeingView->count(), 3);
    EXPECT_EQ(window.cmbBeingView->currentIndex(), -1);
    window.butSaveClick();
    const QString saved = read("Standard.prf");
    EXPECT_TRUE(saved.contains("tb_Creatures=vis=1")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("CreatureListBy")) << saved.toStdString();
    // A view chosen is saved, and read back.
    window.cmbBeingView->setCurrentIndex(2);
    window.butSaveClick();
    EXPECT_TRUE(read("Standard.prf").contains("CreatureListBy=All"));
    // A second window on the same folder reads Standard.prf again, so the view shows only if it
    // was both written and parsed.
    TformPref next(folder.path());
    EXPECT_EQ(next.cmbBeingView->currentText(), "All");
}

// Chosen without a style, the outlook bar is stored; the window shows that style from then on, as the next
// start reads it, not "none" while the file says otherwise.
TEST_F(PreferencesTest, SelectingWithoutAStyleShowsTheStyleItStores)
{
    TformPref window(folder.path());
    window.butSelectClick();
    NameValueLines written;
    written.setText(read("qor.cfg"));
    EXPECT_EQ(written.value("ToolbarType"), "0");
    // The group now reflects the stored 0 rather than staying at -1.
    EXPECT_EQ(window.grpOutlook->checkedId(), 0) << "shown again from the menus";
    TformPref next(folder.path());
    EXPECT_EQ(next.grpOutlook->checkedId(), 0) << "after a restart";
    // A style the user chose stays his.
    next.grpOutlook->button(1)->click();
    next.butSelectClick();
    written.setText(read("qor.cfg"));
    EXPECT_EQ(written.value("ToolbarType"), "1");
    EXPECT_EQ(next.grpOutlook->checkedId(), 1);
}

// A style chosen in the window is kept at once, with no profile selected: the next start shows it. The other
// choices are the file's, or those of a first start when there is no file yet.
TEST_F(PreferencesTest, AChosenStyleIsKeptForTheNextStart)
{
    {
        // The block ends the first window before the file is read and before the second window
        // opens.
        TformPref first(folder.path());
        first.chkEveryStartup->setChecked(false); // not selected: not kept
        first.grpOutlook->button(0)->click();
    }
    NameValueLines written;
    written.setText(read("qor.cfg"));
    EXPECT_EQ(written.value("ToolbarType"), "0");
    // The unticked box was never selected, so the first-start values, true and Standard, are what
    // was written alongside the style.
    EXPECT_EQ(written.value("PrefEveryStartup"), "true");
    EXPECT_EQ(written.value("PrefSelected"), "Standard");
    TformPref next(folder.path());
    EXPECT_EQ(next.grpOutlook->checkedId(), 0);
    EXPECT_TRUE(next.chkEveryStartup->isChecked());

    // A hand-written file with an unrelated key and non-default choices, to check that a style
    // click keeps each of them.
    write("qor.cfg", "Other=kept\r\nPrefRememberSelected=false\r\nPrefEveryStartup=false\r\nPrefSelected=Table\r\n"
                     "ToolbarType=0\r\n");
    TformPref third(folder.path());
    third.grpOutlook->button(1)->click();
    written.setText(read("qor.cfg"));
    EXPECT_EQ(written.value("ToolbarType"), "1");
    EXPECT_EQ(written.value("Other"), "kept");
    EXPECT_EQ(written.value("PrefEveryStartup"), "false");
    EXPECT_EQ(written.value("PrefSelected"), "Table");
    // A temporary window, destroyed at the end of the statement, reads the style back.
    EXPECT_EQ(TformPref(folder.path()).grpOutlook->checkedId(), 1);
}

// "Show the Guide" unticked stays so at the next start, whether the box was left with a profile selected
// or the window merely closed; a file from before the box was kept shows the guide.
TEST_F(PreferencesTest, TheGuideBoxIsRememberedForTheNextStart)
{
    // Each case gives the qor.cfg to start from (or none), whether Select is pressed after the
    // guide box is clicked, and the box's state at the next start; the box starts as the opposite,
    // so one click always flips it into tickedNext.
    const struct
    {
        const char *name;
        std::optional<QByteArray> fileBefore; // none: no file
        bool selectAfter;
        bool tickedNext;
    } cases[] = {
        { "unticked, profile selected", QByteArray("PrefEveryStartup=true\r\nPrefSelected=Standard\r\n"), true,
            false },
        { "unticked, window closed", QByteArray("PrefEveryStartup=true\r\nPrefSelected=Standard\r\n"), false,
            false },
        { "unticked at a first start", std::nullopt, false, false },
        { "ticked again", QByteArray("PrefSelected=Standard\r\nPrefShowGuide=false\r\n"), false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so one case's written file never leaks into the next.
        QFile::remove(folder.filePath("qor.cfg"));
        if (c.fileBefore)
            write("qor.cfg", *c.fileBefore);
        {
            // Ending the block destroys the window, which stands for closing it when Select is not
            // pressed.
            TformPref window(folder.path());
            EXPECT_EQ(window.chkShowGuide->isChecked(), !c.tickedNext);
            window.chkShowGuide->click();
            if (c.selectAfter)
                window.butSelectClick();
        }
        EXPECT_EQ(TformPref(folder.path()).chkShowGuide->isChecked(), c.tickedNext);
    }

    write("qor.cfg", "PrefEveryStartup=false\r\nPrefSelected=Standard\r\n");
    EXPECT_TRUE(TformPref(folder.path()).chkShowGuide->isChecked());
    // Ticked, as such a file always was: it is not given a line for the guide.
    TformPref(folder.path()).butSelectClick();
    EXPECT_FALSE(read("qor.cfg").contains("PrefShowGuide"));
}

// A value counts only when spelled exactly "true", so "True" reads as false; an unreadable
// ToolbarType such as "x" is written back as 0 on Select.
TEST_F(PreferencesTest, OnlyTrueAsWrittenTicksTheBoxesOfTheChoice)
{
    write("qor.cfg",
        "Other=kept\r\nPrefRememberSelected=true\r\nPrefEveryStartup=True\r\nPrefSelected=Table\r\n"
        "ToolbarType=x\r\n");
    TformPref window(folder.path());
    EXPECT_TRUE(window.chkRememberSelected->isChecked());
    EXPECT_FALSE(window.chkEveryStartup->isChecked());
    // PrefSelected is honoured even though the box value beside it is not read as true.
    EXPECT_EQ(window.CurrentName(), "Table");

    window.butSelectClick();
    NameValueLines written;
    written.setText(read("qor.cfg"));
    EXPECT_EQ(written.value("Other"), "kept");
    // The box's state, not the file's original "True", is what Select writes back.
    EXPECT_EQ(written.value("PrefEveryStartup"), "false");
    EXPECT_EQ(written.value("PrefSelected"), "Table");
    EXPECT_EQ(written.value("ToolbarType"), "0");
}

TEST_F(PreferencesTest, AProfileReadsBackAsItWasSavedBlankDescriptionLinesIncluded)
{
    // Holds toolbar and option ticks, a view name, and a description whose middle line is empty.
    PreferenceFiles::Profile saved { { { "Creatures", true }, { "Action", false } },
        { { "Use In-Game", false }, { "Use Maps", true } }, "All", { "First", "", "Third" } };
    const QString path = PreferenceFiles::ProfilePath(folder.path(), "Table");
    ASSERT_TRUE(PreferenceFiles::WriteProfile(path, saved));
    // Toolbar lines are written as tb_<name>=vis=<0|1> with CRLF endings.
    EXPECT_TRUE(read("Table.prf").contains("tb_Action=vis=0\r\n"));

    // Every tick starts opposite to what was saved, so each check below proves that ReadProfile
    // overwrote it.
    PreferenceFiles::Profile read { { { "Creatures", false }, { "Action", true } },
        { { "Use In-Game", true }, { "Use Maps", false } }, QString(), {} };
    ASSERT_TRUE(PreferenceFiles::ReadProfile(path, read));
    EXPECT_TRUE(read.toolbars[0].ticked);
    EXPECT_FALSE(read.toolbars[1].ticked);
    EXPECT_FALSE(read.options[0].ticked);
    EXPECT_TRUE(read.options[1].ticked);
    EXPECT_EQ(read.creatureListBy, "All");
    // The blank description line comes back as a single space, not as an empty string.
    EXPECT_EQ(read.description, QStringList({ "First", " ", "Third" }));
    // ProfileNames lists the file's stem, without the .prf extension.
    EXPECT_EQ(PreferenceFiles::ProfileNames(folder.path()), QStringList({ "Table" }));
}

TEST_F(PreferencesTest, FixedOptionsCannotBeTicked)
{
    TformPref window(folder.path());
    QListWidgetItem *autoUndock = window.lstMain->findItems("Auto Undock", Qt::MatchExactly).first();
    // Forces the item checkable and enabled from outside, as a direct edit would, to see whether
    // the window undoes it.
    autoUndock->setFlags(autoUndock->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    autoUndock->setCheckState(Qt::Checked);
    // The window puts back both the unticked state and the disabled flag after the forced edit.
    EXPECT_EQ(autoUndock->checkState(), Qt::Unchecked);
    EXPECT_FALSE(autoUndock->flags() & Qt::ItemIsEnabled);
}

TEST_F(PreferencesTest, SaveAsRefusesNamesOutsideTheFolderAndACancelledBoxChangesNothing)
{
    TformPref window(folder.path());
    {
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Cancel);
        window.butSaveAsClick();
    }
    EXPECT_EQ(window.CurrentName(), "Standard");
    EXPECT_TRUE(PreferenceFiles::ProfileNames(folder.path()).isEmpty());
    // A parent step, a forward slash or a backslash would place the file outside the profile
    // folder; each must raise an error dialog and leave the current profile unchanged.
    for (const char *name : { "../escape", "sub/name", "a\\b" }) {
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Ok, QString::fromLatin1(name));
        hook.expect(DialogKind::Error, DialogResult::Ok);
        window.butSaveAsClick();
        EXPECT_EQ(window.CurrentName(), "Standard") << name;
    }
    // No file at all, not even qor.cfg, was written by the refused or cancelled attempts.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    DialogHook hook;
    hook.expect(DialogKind::InputText, DialogResult::Ok, QStringLiteral("Table"));
    window.memoDesc->setPlainText("For the table");
    window.butSaveAsClick();
    EXPECT_EQ(window.CurrentName(), "Table");
    EXPECT_EQ(PreferenceFiles::ProfileNames(folder.path()), QStringList({ "Table" }));
    // Once a named profile exists, Save becomes available, unlike at a first start.
    EXPECT_TRUE(window.butSave->isEnabled());
}

} // namespace

namespace {

TEST_F(PreferencesTest, ADamagedChoiceFileIsSetAsideNotRewrittenAtStart)
{
    // The explicit length of 33 keeps every byte past the embedded zero, where the constructor
    // taking only a C string would stop.
    const QByteArray garbage("PrefEveryStartup=false\r\n\0\x01\x02\xff binary", 33);
    write("qor.cfg", garbage);
    TformPref window(folder.path());
    // The defaults of a first start: the window shows, and nothing is written over the damaged file.
    EXPECT_TRUE(window.chkEveryStartup->isChecked());
    // After Start, the damaged bytes sit unchanged under qor.cfg.damaged, and no qor.cfg is left
    // in their place.
    window.Start();
    QFile kept(folder.filePath("qor.cfg.damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
    EXPECT_FALSE(QFile::exists(folder.filePath("qor.cfg")));
}

// Each normal start selects the choice again: a file that holds it already (here written by hand, with
// bare line ends) is left as it is; a changed choice is written.
TEST_F(PreferencesTest, AChoiceTheFileHoldsAlreadyIsNotWrittenAgain)
{
    // LF-only endings, unlike the CRLF that the writer produces.
    const QByteArray byHand
        = "PrefRememberSelected=true\nPrefEveryStartup=false\nPrefSelected=Table\nToolbarType=1\n";
    write("qor.cfg", byHand);
    PreferenceFiles::Choice choice;
    choice.rememberSelected = true;
    choice.everyStartup = false;
    choice.selected = "Table";
    choice.toolbarType = 1;
    ASSERT_TRUE(PreferenceFiles::WriteChoice(folder.path(), choice).ok);
    // Byte-identical: a choice that matches the file leaves it untouched, LF endings included.
    EXPECT_EQ(read("qor.cfg").toUtf8(), byHand);

    choice.toolbarType = 0;
    ASSERT_TRUE(PreferenceFiles::WriteChoice(folder.path(), choice).ok);
    // A changed choice rewrites the file with CRLF endings, starting again from its first key.
    EXPECT_TRUE(read("qor.cfg").startsWith("PrefRememberSelected=true\r\n"));
    NameValueLines written;
    written.setText(read("qor.cfg"));
    EXPECT_EQ(written.value("ToolbarType"), "0");
    EXPECT_EQ(written.value("PrefSelected"), "Table");
}

TEST_F(PreferencesTest, AProfileOfFortyThousandLinesIsReadWhole)
{
    QByteArray text = "main_Use Maps=1\r\nTB_Creatures=vis=1\r\nCreatureListBy=All\r\n";
    // Forty thousand description lines, Desc_1 to Desc_40000.
    for (int i = 1; i <= 40000; ++i)
        text += "Desc_" + QByteArray::number(i) + "=line " + QByteArray::number(i) + "\r\n";
    // A later line of a name already given changes nothing.
    text += "Desc_2=not this\r\nmain_Use Maps=0\r\n";
    write("Big.prf", text);
    write("qor.cfg", "PrefRememberSelected=true\r\nPrefEveryStartup=true\r\nPrefSelected=Big\r\n");
    TformPref window(folder.path());
    EXPECT_EQ(window.CurrentName(), "Big");
    const QStringList shown = window.memoDesc->toPlainText().split(u'\n');
    // Exactly 40000 entries, so the later Desc_2 line added nothing.
    ASSERT_EQ(shown.size(), 40000);
    EXPECT_EQ(shown[1], "line 2");
    EXPECT_EQ(shown.last(), "line 40000");
    // Checked, because the first main_Use Maps line (=1) wins over the later =0.
    EXPECT_EQ(window.lstMain->findItems("Use Maps", Qt::MatchExactly).first()->checkState(), Qt::Checked);
}

// Names match without regard to case, a line without '=' is kept but has no name, and lookups find
// only the first line of a name.
TEST(NameValueLinesTest, LookupsFollowEditsAndTheFirstLineOfANameCounts)
{
    NameValueLines lines;
    lines.setText("A=1\r\nnoise\r\nb=2\r\nB=3\r\nc=4\r\n");
    EXPECT_EQ(lines.value("a"), "1");
    // B finds b=2, the first of the b and B lines.
    EXPECT_EQ(lines.value("B"), "2");
    EXPECT_EQ(lines.lineOf("noise"), -1);
    // An empty value deletes the line rather than leaving "a=".
    lines.setValue("a", QString()); // removed: the lines after it move up
    EXPECT_EQ(lines.lineOf("b"), 1);
    EXPECT_EQ(lines.value("C"), "4");
    // A new name is appended as d=5; append then adds D=6 verbatim, as a second line for the same
    // name.
    lines.setValue("d", "5");
    lines.append("D=6");
    EXPECT_EQ(lines.value("d"), "5");
    // Gives 4, the d=5 line, counting noise 0, b 1, B 2, c 3.
    EXPECT_EQ(lines.lineOf("D"), 4);
    // Only the first b line changes; B=3 keeps its value.
    lines.setValue("b", "7");
    EXPECT_EQ(lines.lines(), QStringList({ "noise", "b=7", "B=3", "c=4", "d=5", "D=6" }));
    lines.clear();
    // After clear, every lookup gives a null string.
    EXPECT_EQ(lines.value("b"), QString());
}

// Profile lookup ignores the case of both the name and the .prf extension; a name with no file
// gets the lowercase .prf path.
TEST(PreferenceFilesTest, AProfileWhoseNameDiffersOnlyInCaseIsTheSameProfile)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("Table.PRF"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Desc_1=Mine\r\n");
    file.close();
    EXPECT_EQ(PreferenceFiles::ProfileNames(folder.path()), QStringList({ "Table" }));
    // Resolves to the existing file's own spelling, Table.PRF.
    EXPECT_EQ(PreferenceFiles::ProfilePath(folder.path(), "table"), folder.filePath("Table.PRF"));
    PreferenceFiles::Profile profile;
    EXPECT_TRUE(PreferenceFiles::ReadProfile(PreferenceFiles::ProfilePath(folder.path(), "Table"), profile));
    EXPECT_EQ(profile.description, QStringList({ "Mine" }));
    EXPECT_EQ(PreferenceFiles::ProfilePath(folder.path(), "Other"), folder.filePath("Other.prf"));
}

} // namespace
