// The text import of rule records: the shipped conversion files reviewed record by record.

#include "qordesk/campaign/screens/TformImport.h"
#include "qordesk/campaign/screens/TformImporter.h"

#include "tests/qordesk/core/GameDatabaseFixture.h"

#include "platform/db/TField.h"
#include "platform/sys/DialogHook.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QorTable.h"

#include "TestFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTableWidget>

// Each test works on copies of the shipped conversion files in its own folder, with one
// TformImport window pointed at that folder.
class TformImportTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        // The ID hook is saved here and restored in TearDown. While the test runs, new records
        // take their IDs from dmDb->NextID, or 0 when no dmDb is open.
        saved = QorTable::generateID;
        QorTable::generateID = [](const QString &counter) { return dmDb ? dmDb->NextID(counter) : 0; };
        // The shipped files are copied into folder/import so that replaceMonsterLine can edit the
        // copies and the sources stay untouched.
        const QDir shipped(QDir(TestFolders::sourceFolder()).filePath(QStringLiteral("content/import")));
        QDir(folder.path()).mkdir(QStringLiteral("import"));
        for (const QString &file : shipped.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(file), folder.filePath(QStringLiteral("import/") + file)));
        // The modules are opened only once the files are in place. The window is then pointed at
        // the test's folder rather than the program's.
        openModules();
        window = std::make_unique<TformImport>();
        window->folder = folder.path();
    }
    void TearDown() override
    {
        // The window goes first, before the ID hook is restored and before the base fixture tears
        // down.
        window.reset();
        QorTable::generateID = saved;
        GameDatabaseFixture::TearDown();
    }
    // Ticks the check box in column 1 of one import row. In these tests row 0 leads to the races
    // review, row 1 to spells and row 2 to feats.
    void tick(int row) { window->grdImport->item(row, 1)->setCheckState(Qt::Checked); }
    bool hasRace(const char *name) { return dmDb->tabRace->Locate(QStringLiteral("Name"), QLatin1String(name)); }
    // Replaces a line of the shipped monster file in the test's folder.
    void replaceMonsterLine(const QString &line, const QString &by)
    {
        // The line must stand whole between two line breaks, or the assert stops the test.
        // QString::replace then swaps every such occurrence, and the file is truncated before the
        // new text is written.
        QFile file(folder.filePath(QStringLiteral("import/monsters.conv")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        ASSERT_TRUE(text.contains(QLatin1Char('\n') + line + QLatin1Char('\n'))) << line.toStdString();
        text.replace(QLatin1Char('\n') + line + QLatin1Char('\n'), QLatin1Char('\n') + by + QLatin1Char('\n'));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    QorTable::GenerateIDHook saved;
    std::unique_ptr<TformImport> window;
};

TEST_F(TformImportTest, OkWritesSkipWritesNothing)
{
    tick(0);
    DialogHook hook;
    // One review per record, in the order Goblin, Orc, Ogre. Ok writes, No skips, so Goblin and
    // Ogre are written and Orc is not.
    hook.expect(DialogKind::Window, DialogResult::Ok)
        .expect(DialogKind::Window, DialogResult::No)
        .expect(DialogKind::Window, DialogResult::Ok);
    window->butImpImportClick();
    EXPECT_TRUE(hasRace("Goblin"));
    EXPECT_FALSE(hasRace("Orc"));
    EXPECT_TRUE(hasRace("Ogre"));
    EXPECT_TRUE(window->lblResult->text().contains(QLatin1String("2 written, 1 skipped")))
        << window->lblResult->text().toStdString();
    EXPECT_EQ(window->Importer()->lblTitle->text(), QStringLiteral("Races (Creatures)"));
}

// A value longer than its field is named in the review, before anything is written, and in the result.
TEST_F(TformImportTest, TheReviewNamesAValueThatIsCutToFitItsField)
{
    // The original saves text has 24 characters. The added " (+2 vs. fear)" brings it to 38, which
    // exceeds the field's 30.
    replaceMonsterLine(QStringLiteral("Saves: Fort +3, Ref +1, Will -1"),
        QStringLiteral("Saves: Fort +3, Ref +1, Will -1 (+2 vs. fear)"));
    tick(0);
    QStringList reviewed;
    // Each review records the cuts label text, or an empty string while the label is hidden. At
    // the first review Goblin must not be in the races table yet.
    const auto review = [&](const DialogRequest &) {
        QLabel *cuts = window->Importer()->lblCuts;
        reviewed.append(cuts->isHidden() ? QString() : cuts->text());
        if (reviewed.size() == 1) {
            EXPECT_FALSE(hasRace("Goblin")) << "nothing is written before the review";
        }
        return DialogResult::Ok;
    };
    DialogHook hook;
    hook.expect(DialogKind::Window, review)
        .expect(DialogKind::Window, review)
        .expect(DialogKind::Window, review);
    window->butImpImportClick();
    ASSERT_EQ(reviewed.size(), 3);
    EXPECT_TRUE(reviewed[0].contains(QStringLiteral("\"Goblin\": Saves has 38 characters and is cut to 30")))
        << reviewed[0].toStdString();
    // Only the edited Goblin record is cut. The second record's review shows no cuts.
    EXPECT_TRUE(reviewed[1].isEmpty()) << reviewed[1].toStdString();
    EXPECT_TRUE(window->lblResult->text().contains(QStringLiteral("\"Goblin\": Saves has 38 characters")))
        << window->lblResult->text().toStdString();
}

// A name thousands of characters long is quoted shortened: a word the label cannot wrap made the review
// window as wide as the name, its buttons far off the screen.
TEST_F(TformImportTest, AVeryLongNameKeepsTheReviewOnTheScreen)
{
    // The Goblin line becomes a single word of 5000 characters.
    replaceMonsterLine(QStringLiteral("Goblin"), QString(5000, u'G'));
    tick(0);
    int reviewWidth = 0;
    DialogHook hook;
    // The width is measured while the review is open. Cancel then ends the races, so nothing is
    // written.
    hook.expect(DialogKind::Window, [&](const DialogRequest &) {
        reviewWidth = window->Importer()->sizeHint().width();
        return DialogResult::Cancel;
    });
    window->butImpImportClick();
    EXPECT_GT(reviewWidth, 0);
    // 1280 pixels stands as the screen width that both the review and the import window must stay
    // within.
    EXPECT_LT(reviewWidth, 1280);
    EXPECT_LT(window->sizeHint().width(), 1280);
}

TEST_F(TformImportTest, AllWritesTheRestWithoutAskingAndCancelEndsOnlyItsKind)
{
    tick(0);
    tick(2);
    DialogHook hook;
    // Cancel on the first race review ends the races, so no Goblin is written. Yes on the first
    // feat review writes every remaining feat without asking, which is why only two dialogs are
    // shown.
    hook.expect(DialogKind::Window, DialogResult::Cancel).expect(DialogKind::Window, DialogResult::Yes);
    window->butImpImportClick();
    EXPECT_FALSE(hasRace("Goblin"));
    for (const char *feat : { "Alertness", "Power Attack", "Toughness" })
        EXPECT_TRUE(dmDb->tabFeats->Locate(QStringLiteral("Name"), QLatin1String(feat))) << feat;
    EXPECT_EQ(hook.shown().size(), 2);
}

TEST_F(TformImportTest, WithoutUpdateDatabaseNothingIsWritten)
{
    tick(1);
    // With the box cleared, even a Yes in the review writes nothing, and the result says so.
    window->Importer()->chkUpdateDatabase->setChecked(false);
    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Yes);
    window->butImpImportClick();
    EXPECT_FALSE(dmDb->tabSpells->Locate(QStringLiteral("Name"), QStringLiteral("Magic Missile")));
    EXPECT_TRUE(window->lblResult->text().contains(QLatin1String("nothing written")));
}

TEST_F(TformImportTest, AnEditedValueIsWhatIsWritten)
{
    tick(0);
    DialogHook hook;
    // The review grid holds field names in column 3 and their values in column 4. Only the HD
    // row's value is changed before Ok writes the record. Cancel on the next review ends the
    // import.
    hook.expect(DialogKind::Window, [this](const DialogRequest &) {
        QTableWidget *grid = window->Importer()->grid;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 3)->text() == QLatin1String("HD"))
                grid->item(r, 4)->setText(QStringLiteral("2d8+2 (11 hp)"));
        return DialogResult::Ok;
    });
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    window->butImpImportClick();
    ASSERT_TRUE(hasRace("Goblin"));
    // The race keeps its racial dice of the edited block.
    EXPECT_EQ(dmDb->tabRace->FieldByName(QStringLiteral("HD"))->AsString(), QStringLiteral("2d8"));
    EXPECT_EQ(dmDb->tabRace->FieldByName(QStringLiteral("Level"))->AsInteger(), 2);
}
