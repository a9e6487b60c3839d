#include "qordesk/shell/TformPref.h"

#include "platform/sys/DialogHook.h"
#include "platform/sys/NameValueLines.h"
#include "qordesk/core/services/PreferenceFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString read(const QString &name)
    {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static QList<bool> ticks(const QListWidget *list)
    {
        QList<bool> result;
        for (int row = 0; row < list->count(); ++row)
            result.append(list->item(row)->checkState() == Qt::Checked);
        return result;
    }

    QTemporaryDir folder;
};

TEST_F(PreferencesTest, AFirstStartUsesTheStandardProfileWithEveryToolbarAndTheFirstFiveOptions)
{
    TformPref window(folder.path());
    EXPECT_EQ(window.CurrentName(), "Standard");
    EXPECT_EQ(window.edPref->text(), "Standard");
    EXPECT_TRUE(window.chkEveryStartup->isChecked());
    const QList<bool> options = ticks(window.lstMain);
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
}

TEST_F(PreferencesTest, OnlyTrueAsWrittenTicksTheBoxesOfTheChoice)
{
    write("qor.cfg",
        "Other=kept\r\nPrefRememberSelected=true\r\nPrefEveryStartup=True\r\nPrefSelected=Table\r\n"
        "ToolbarType=x\r\n");
    TformPref window(folder.path());
    EXPECT_TRUE(window.chkRememberSelected->isChecked());
    EXPECT_FALSE(window.chkEveryStartup->isChecked());
    EXPECT_EQ(window.CurrentName(), "Table");

    window.butSelectClick();
    NameValueLines written;
    written.setText(read("qor.cfg"));
    EXPECT_EQ(written.value("Other"), "kept");
    EXPECT_EQ(written.value("PrefEveryStartup"), "false");
    EXPECT_EQ(written.value("PrefSelected"), "Table");
    EXPECT_EQ(written.value("ToolbarType"), "0");
}

TEST_F(PreferencesTest, AProfileReadsBackAsItWasSavedBlankDescriptionLinesIncluded)
{
    PreferenceFiles::Profile saved { { { "Creatures", true }, { "Action", false } },
        { { "Use In-Game", false }, { "Use Maps", true } }, "All", { "First", "", "Third" } };
    const QString path = PreferenceFiles::ProfilePath(folder.path(), "Table");
    ASSERT_TRUE(PreferenceFiles::WriteProfile(path, saved));
    EXPECT_TRUE(read("Table.prf").contains("tb_Action=vis=0\r\n"));

    PreferenceFiles::Profile read { { { "Creatures", false }, { "Action", true } },
        { { "Use In-Game", true }, { "Use Maps", false } }, QString(), {} };
    ASSERT_TRUE(PreferenceFiles::ReadProfile(path, read));
    EXPECT_TRUE(read.toolbars[0].ticked);
    EXPECT_FALSE(read.toolbars[1].ticked);
    EXPECT_FALSE(read.options[0].ticked);
    EXPECT_TRUE(read.options[1].ticked);
    EXPECT_EQ(read.creatureListBy, "All");
    EXPECT_EQ(read.description, QStringList({ "First", " ", "Third" }));
    EXPECT_EQ(PreferenceFiles::ProfileNames(folder.path()), QStringList({ "Table" }));
}

TEST_F(PreferencesTest, FixedOptionsCannotBeTicked)
{
    TformPref window(folder.path());
    QListWidgetItem *autoUndock = window.lstMain->findItems("Auto Undock", Qt::MatchExactly).first();
    autoUndock->setFlags(autoUndock->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    autoUndock->setCheckState(Qt::Checked);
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
    for (const char *name : { "../escape", "sub/name", "a\\b" }) {
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Ok, QString::fromLatin1(name));
        hook.expect(DialogKind::Error, DialogResult::Ok);
        window.butSaveAsClick();
        EXPECT_EQ(window.CurrentName(), "Standard") << name;
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    DialogHook hook;
    hook.expect(DialogKind::InputText, DialogResult::Ok, QStringLiteral("Table"));
    window.memoDesc->setPlainText("For the table");
    window.butSaveAsClick();
    EXPECT_EQ(window.CurrentName(), "Table");
    EXPECT_EQ(PreferenceFiles::ProfileNames(folder.path()), QStringList({ "Table" }));
    EXPECT_TRUE(window.butSave->isEnabled());
}

} // namespace

namespace {

TEST(PreferenceFilesTest, AProfileWhoseNameDiffersOnlyInCaseIsTheSameProfile)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("Table.PRF"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Desc_1=Mine\r\n");
    file.close();
    EXPECT_EQ(PreferenceFiles::ProfileNames(folder.path()), QStringList({ "Table" }));
    EXPECT_EQ(PreferenceFiles::ProfilePath(folder.path(), "table"), folder.filePath("Table.PRF"));
    PreferenceFiles::Profile profile;
    EXPECT_TRUE(PreferenceFiles::ReadProfile(PreferenceFiles::ProfilePath(folder.path(), "Table"), profile));
    EXPECT_EQ(profile.description, QStringList({ "Mine" }));
    EXPECT_EQ(PreferenceFiles::ProfilePath(folder.path(), "Other"), folder.filePath("Other.prf"));
}

} // namespace
