// The encyclopaedia, the adventure notes, the rich-text editor, the link picker and the add-adventure
// dialog over the starter campaign's notes (encyclopaedia 1-5, the sample adventure's notes 11-13).

#include "tests/qordesk/creatures/screens/crspells/StarterCreatureFixture.h"
#include "tests/support/TestFolders.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/document/RtfFormatProperty.h"
#include "platform/document/RtfReader.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/campaign/screens/CampaignScreens.h"
#include "qordesk/campaign/screens/NoteEdit.h"
#include "qordesk/campaign/screens/NotePane.h"
#include "qordesk/campaign/screens/NoteTreePanel.h"
#include "qordesk/campaign/screens/TformAdventure.h"
#include "qordesk/campaign/screens/TformEditor.h"
#include "qordesk/campaign/screens/TformEncycList.h"
#include "qordesk/campaign/screens/TformEncyclopaedia.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/GameLink.h"
#include "qordesk/shell/MainCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/TDBTreeView.h"
#include "qorparts/data/QorTable.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPaintEvent>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtMath>

#include <functional>

namespace {

// Exercises the campaign's note windows against the starter campaign that the fixture loads: the
// encyclopaedia, the adventure notes, the note editor dialog, the link picker and the
// new-adventure command. SetUp binds the script adventure source to the adventure table, filters
// the adventure notes to adventure 1 and installs the campaign screens, so ScreenService can build
// the windows by name. TearDown deletes those screens, the editor and the link picker before the
// fixture's own teardown. The helpers read what a tree or a note shows (top-level titles, the
// first table, links as "text=address"), and select moves a tree panel to an entry and applies the
// change at once. Most tests answer dialogs through DialogHook, whose expectations are used in
// order and whose shown list records each dialog that was asked.
class NoteWindowsTest : public StarterCreatureFixture
{
protected:
    // The fixture's database must be open before the data sources are rebound. The filter keeps
    // the adventure notes table to adventure 1. Install registers the campaign screens so that
    // ShowScreen can build them by name.
    void SetUp() override
    {
        StarterCreatureFixture::SetUp();
        shared->dsScrAdventure->SetDataSet(dmDb->tabAdventure);
        dmDb->tabAdvDetails->SetFilter(QStringLiteral("adventure = 1"));
        dmDb->tabAdvDetails->SetFiltered(true);
        CampaignScreens::Install();
    }
    void TearDown() override
    {
        // The windows are deleted while the fixture's data sets are still open, so no window is
        // left bound to a closed table. Deleting a null pointer does nothing, so a screen or form
        // that a test never opened needs no check.
        for (const char *screen : { "TformEncyclopaedia", "TformAdventure" })
            delete ScreenService::LiveScreen(QLatin1String(screen));
        delete formEditor;
        delete formEncycList;
        StarterCreatureFixture::TearDown();
    }
    TformEncyclopaedia *encyclopaedia()
    {
        // ShowScreen returns the live screen of that name or builds one. qobject_cast gives null
        // if the widget is of another class, and the tests guard against that with ASSERT_NE.
        return qobject_cast<TformEncyclopaedia *>(
            ScreenService::ShowScreen(QStringLiteral("TformEncyclopaedia"), false, true));
    }
    TformAdventure *adventure()
    {
        return qobject_cast<TformAdventure *>(ScreenService::ShowScreen(QStringLiteral("TformAdventure"), false, true));
    }
    // Lists only the top-level items, column 0. An entry that has been moved under a parent
    // therefore drops out of this list.
    static QStringList topLevel(TDBTreeView *tree)
    {
        QStringList shown;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            shown << tree->topLevelItem(i)->text(0);
        return shown;
    }
    // Searches only the root frame's direct child frames, so a table nested inside another frame
    // is not found. Returns null when the note has no table.
    static const QTextTable *firstTable(QTextDocument *note)
    {
        for (QTextFrame *frame : note->rootFrame()->childFrames())
            if (const auto *table = qobject_cast<QTextTable *>(frame))
                return table;
        return nullptr;
    }
    // The links a note shows: each its text, "=" and its address.
    static QStringList links(const QTextDocument *note)
    {
        // Characters with the same format form one fragment, so a link written in a single format
        // gives a single entry. Fragments without an anchor are skipped.
        QStringList shown;
        for (QTextBlock block = note->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    shown << it.fragment().text() + u'=' + it.fragment().charFormat().anchorHref();
        return shown;
    }
    // Reads the integer value of the named field in the table's current record.
    static int field(TDataSet *table, const char *name) { return table->FieldByName(QLatin1String(name))->AsInteger(); }
    // GoToEntry alone does not change the panel's current id until its timer fires. Calling
    // timerTimer applies the move synchronously. A failed ASSERT_EQ returns only from this helper:
    // the calling test goes on, but it is already marked as failed.
    void select(NoteTreePanel *panel, int id)
    {
        panel->GoToEntry(id);
        panel->timerTimer();
        ASSERT_EQ(panel->CurrentID(), id);
    }
};

} // namespace

TEST_F(NoteWindowsTest, LinksOpenTheirEntryInEitherWindowAndBack)
{
    TformEncyclopaedia *window = encyclopaedia();
    ASSERT_NE(window, nullptr);
    // The starter encyclopaedia has three top-level entries. Entries 2 and 4 sit below Ashford and
    // Thorn Hill.
    EXPECT_EQ(topLevel(window->panTree->tree), QStringList({ "Ashford", "Thorn Hill", "Goblins of the hills" }));
    // The program's own links open their entry and answer false: only a web page counts as followed.
    EXPECT_FALSE(manager->FollowLink(GameLink::InternalPrefix() + QStringLiteral("encyc:4")));
    // FollowLink only requests the entry. The panel's timer applies it, so the current item is
    // read after timerTimer.
    window->panTree->timerTimer();
    EXPECT_EQ(window->panTree->tree->currentItem()->text(0), QStringLiteral("Chieftain Hrodgar"));
    // Its note links to the adventure's note, which opens the adventure window there, and links back.
    // Each link shows by its title; its address stays out of sight.
    const QString note = window->pane->dbMemo->toPlainText();
    EXPECT_FALSE(note.contains(GameLink::InternalPrefix())) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("See The seal"))) << note.toStdString();
    EXPECT_EQ(links(window->pane->dbMemo->document()),
        QStringList { QStringLiteral("The seal=") + GameLink::InternalPrefix() + QStringLiteral("adv:13") });
    EXPECT_FALSE(manager->FollowLink(GameLink::InternalPrefix() + QStringLiteral("adv:13")));
    // formAdventure is expected to be set only because following the adv:13 link opened the
    // adventure window. The test never opened that window itself.
    TformAdventure *notes = formAdventure;
    ASSERT_NE(notes, nullptr);
    notes->panTree->timerTimer();
    EXPECT_EQ(notes->panTree->CurrentID(), 13);
    // The adventure note links back to entry 4 and uses that entry's title as the link text.
    EXPECT_EQ(links(notes->DBRichEdit989->document()),
        QStringList { QStringLiteral("Chieftain Hrodgar=") + GameLink::InternalPrefix() + QStringLiteral("encyc:4") });
    EXPECT_FALSE(notes->DBRichEdit989->toPlainText().contains(GameLink::InternalPrefix()));
    // A link to an entry the window does not show leaves the selection and says why: another
    // adventure's note, an entry of the encyclopaedia, an entry that is gone.
    TQuery insert;
    // Adventure 2 and its note 50 are written straight through SQL. The adventure table and the
    // entry lookup are then refreshed so the link handling can find them. The adventure-1 filter
    // from SetUp keeps note 50 out of this window.
    insert.SetDatabase(dmDb->db);
    insert.SetSQL(QStringLiteral("insert into adventure (ID, Name) values (2, 'The Sunken Keep')"));
    insert.ExecSQL();
    insert.SetSQL(QStringLiteral(
        "insert into Knowledge (ID, Entry, Adventure, Parent) values (50, 'Flooded hall', 2, 0)"));
    insert.ExecSQL();
    dmDb->tabAdventure->Refresh();
    dmDb->tabEntryLookup->Refresh();
    // Four links are followed but only three information dialogs are expected. One link is
    // therefore refused without a message, and the order of the three texts is checked below.
    DialogHook hook;
    for (int i = 0; i < 3; ++i)
        hook.expect(DialogKind::Information, DialogResult::Ok);
    // After each refused link the panel's timer runs, and the selection must still be note 13, the
    // note that was shown before.
    for (const char *path : { "adv:50", "adv:1", "adv:999", "adv:x" }) {
        EXPECT_FALSE(manager->FollowLink(GameLink::InternalPrefix() + QLatin1String(path)));
        notes->panTree->timerTimer();
        EXPECT_EQ(notes->panTree->CurrentID(), 13) << path;
    }
    // hook.shown keeps the dialogs in the order they appeared, so the comparison checks both the
    // wording and the order of the three reasons.
    QStringList shown;
    for (const DialogRequest &request : hook.shown())
        shown << request.text;
    EXPECT_EQ(shown,
        QStringList(
            { QStringLiteral("The entry this link points to is a note of the adventure \"The Sunken Keep\", "
                             "which this window does not show. Choose that adventure in the toolbar's "
                             "\"Adv\" box to see it."),
                QStringLiteral("The entry this link points to is not shown in this window."),
                QStringLiteral("The entry this link points to no longer exists.") }))
        << shown.join(u'\n').toStdString();
}

TEST_F(NoteWindowsTest, InsertingAsksForTheTitleAndPlacesTheEntryLast)
{
    TformEncyclopaedia *window = encyclopaedia();
    select(window->panTree, 1);
    // count is run with a where clause, and "1 = 1" counts every row, so the later comparison
    // shows whether any entry was added.
    const int before = count(QStringLiteral("Knowledge"), QStringLiteral("1 = 1"));
    {
        // Both the Cancel answer and a title of spaces only make InsertChild return false. A title
        // made only of blanks is treated as no title, and the row count stays the same.
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Cancel);
        hook.expect(DialogKind::InputText, DialogResult::Ok, QStringLiteral("   "));
        EXPECT_FALSE(window->panTree->InsertChild());
        EXPECT_FALSE(window->panTree->InsertChild());
    }
    EXPECT_EQ(count(QStringLiteral("Knowledge"), QStringLiteral("1 = 1")), before);
    {
        DialogHook hook;
        // The hook supplies "The mill" as the typed title, and InsertChild adds it as a child of
        // the selected entry 1.
        hook.expect(DialogKind::InputText, DialogResult::Ok, QStringLiteral("The mill"));
        ASSERT_TRUE(window->panTree->InsertChild());
    }
    // After InsertChild the window's table stays on the new record, so the fields read below
    // belong to the new entry.
    TDataSet *table = window->tabEntry;
    EXPECT_EQ(table->FieldByName(QStringLiteral("Entry"))->AsString(), QStringLiteral("The mill"));
    EXPECT_EQ(field(table, "Parent"), 1);
    // Worked numbers: Ashford's last child has Order 5, and the new child gets 10. The order steps
    // by 5 past the last sibling.
    EXPECT_EQ(field(table, "Order"), 10) << "after Elder Maren (5)";
    // Entries made in the encyclopaedia are expected to carry Adventure -1, unlike an adventure's
    // notes.
    EXPECT_EQ(field(table, "Adventure"), -1);
    // A counter numbers new entries, and its values are expected to be 100000 or more, clear of
    // the starter data's IDs 1 to 13.
    EXPECT_GE(field(table, "ID"), 100000) << "numbered by the counter";
    EXPECT_TRUE(table->FieldByName(QStringLiteral("InSource"))->AsBoolean());
    {
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Ok, QStringLiteral("Old road"));
        // InsertSameLevel from the new entry adds a sibling under the same parent 1. Its order is
        // 15, five past the mill's 10.
        ASSERT_TRUE(window->panTree->InsertSameLevel());
    }
    EXPECT_EQ(field(table, "Parent"), 1);
    EXPECT_EQ(field(table, "Order"), 15);
}

TEST_F(NoteWindowsTest, ANameLongerThanTheRecordTakesIsToldNeverCut)
{
    // tooLong is 25 characters and shorter is 12. The warning is expected to name a limit of 20,
    // so only the first name is refused.
    const QString tooLong = QStringLiteral("The old mill by the river");
    const QString shorter = QStringLiteral("The old mill");
    TformEncyclopaedia *window = encyclopaedia();
    select(window->panTree, 1);
    const int before = count(QStringLiteral("Knowledge"), QStringLiteral("1 = 1"));
    {
        // Told, asked again with the name given, and cancelled: nothing is added.
        DialogHook hook;
        // Three dialogs are expected in turn: the prompt, the warning about the length, and a
        // second prompt that is cancelled.
        hook.expect(DialogKind::InputText, DialogResult::Ok, tooLong);
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        hook.expect(DialogKind::InputText, DialogResult::Cancel);
        EXPECT_FALSE(window->panTree->InsertChild());
        ASSERT_EQ(hook.shown().size(), 3);
        EXPECT_TRUE(hook.shown().at(1).text.contains(QStringLiteral("at most 20 characters")));
        // The second prompt comes back already filled with the refused name, so the user can
        // shorten it rather than type it again.
        EXPECT_EQ(hook.shown().at(2).input, tooLong);
    }
    EXPECT_EQ(count(QStringLiteral("Knowledge"), QStringLiteral("1 = 1")), before);
    {
        DialogHook hook;
        hook.expect(DialogKind::InputText, DialogResult::Ok, tooLong);
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        hook.expect(DialogKind::InputText, DialogResult::Ok, shorter);
        ASSERT_TRUE(window->panTree->InsertChild());
    }
    EXPECT_EQ(window->tabEntry->FieldByName(QStringLiteral("Entry"))->AsString(), shorter);
    // Renamed in the tree: refused whole, the stored name stays and shows.
    QTreeWidgetItem *node = window->panTree->tree->currentItem();
    ASSERT_NE(node, nullptr);
    {
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        // Setting the item's text goes through the tree's rename handling. One warning is
        // expected, the item's text is put back to the stored name, and exactly one record is
        // named 'The old mill'.
        node->setText(0, tooLong);
        EXPECT_EQ(hook.shown().size(), 1);
    }
    EXPECT_EQ(node->text(0), shorter);
    EXPECT_EQ(count(QStringLiteral("Knowledge"), QStringLiteral("Entry = 'The old mill'")), 1);
}

TEST_F(NoteWindowsTest, DeletingABranchAsksFromTheMenuAndTheKey)
{
    TformEncyclopaedia *window = encyclopaedia();
    select(window->panTree, 1);
    // Ashford (1) and its child 2 form the branch, so deleting Ashford is expected to remove both
    // rows.
    const QString ashford = QStringLiteral("ID in (1, 2)");
    {
        DialogHook hook;
        // The menu's DeleteEntry and the tree's Delete key each ask once. Answering No both times
        // keeps the two rows.
        hook.expect(DialogKind::Confirm, DialogResult::No);
        EXPECT_FALSE(window->panTree->DeleteEntry());
        hook.expect(DialogKind::Confirm, DialogResult::No);
        // sendEvent delivers the key press synchronously, so the hook has already seen both
        // confirmations when the count is checked.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(window->panTree->tree, &key);
        EXPECT_EQ(hook.shown().size(), 2);
    }
    EXPECT_EQ(count(QStringLiteral("Knowledge"), ashford), 2);
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        EXPECT_TRUE(window->panTree->DeleteEntry());
    }
    EXPECT_EQ(count(QStringLiteral("Knowledge"), ashford), 0);
    // Once Ashford is deleted, only the two other top-level entries remain.
    EXPECT_EQ(topLevel(window->panTree->tree), QStringList({ "Thorn Hill", "Goblins of the hills" }));
}

TEST_F(NoteWindowsTest, TheTreeIsRearrangedAndNeverCutIntoALoop)
{
    TformEncyclopaedia *window = encyclopaedia();
    NoteTreePanel *panel = window->panTree;
    // Entry 4 is a child of entry 3. Dropping 3 onto 4 would make a loop, so DropEntry refuses it.
    EXPECT_FALSE(panel->DropEntry(3, 4)) << "onto its own child";
    select(panel, 5);
    // MoveUp on Goblins (5) swaps it with Thorn Hill, and the selection stays on the moved entry.
    ASSERT_TRUE(panel->MoveUp());
    EXPECT_EQ(topLevel(panel->tree), QStringList({ "Ashford", "Goblins of the hills", "Thorn Hill" }));
    EXPECT_EQ(panel->tree->currentItem()->text(0), QStringLiteral("Goblins of the hills"));
    // With tbDown checked, the drop places 5 under 3, so only two top-level entries remain.
    panel->tbDown->setChecked(true);
    ASSERT_TRUE(panel->DropEntry(5, 3));
    EXPECT_EQ(topLevel(panel->tree), QStringList({ "Ashford", "Thorn Hill" }));
    select(panel, 5);
    // MoveUpALevel brings 5 back to the top level. Parent 0 stands for no parent.
    ASSERT_TRUE(panel->MoveUpALevel());
    EXPECT_EQ(field(window->tabEntry, "Parent"), 0);
    // What was rearranged is what the table holds: another window reads the same tree.
    delete window;
    // The new window builds its tree from the table. Three top-level entries show that the moves
    // were stored and not only drawn.
    EXPECT_EQ(topLevel(encyclopaedia()->panTree->tree).size(), 3);
}

TEST_F(NoteWindowsTest, FilterSelectsTheEntryPickedInTheDialogAndMovesKeepOpenBranchesOpen)
{
    TformEncyclopaedia *window = encyclopaedia();
    NoteTreePanel *panel = window->panTree;
    select(panel, 1);
    // The dialog's grid moves the window's table; the lookup other windows read stands elsewhere.
    ASSERT_TRUE(window->tabEntry->Locate(QStringLiteral("ID"), 4));
    ASSERT_TRUE(dmDb->tabEntryLookup->Locate(QStringLiteral("ID"), 1));
    // FilterApplied follows the current record of the window's own table (4), not the lookup's
    // (1).
    window->FilterApplied();
    EXPECT_EQ(panel->CurrentID(), 4);
    EXPECT_EQ(panel->tree->currentItem()->text(0), QStringLiteral("Chieftain Hrodgar"));
    // With the lookup moved to 11, an adventure note, the selection still follows the window's
    // table and stays on 4.
    ASSERT_TRUE(dmDb->tabEntryLookup->Locate(QStringLiteral("ID"), 11));
    window->FilterApplied();
    EXPECT_EQ(panel->CurrentID(), 4);

    // Walks every item at any depth and returns the one whose id matches, or null when none does.
    const auto node = [panel](int id) -> QTreeWidgetItem * {
        for (QTreeWidgetItemIterator it(panel->tree); *it; ++it)
            if (TDBTreeView::nodeId(*it) == id)
                return *it;
        return nullptr;
    };
    ASSERT_NE(node(1), nullptr);
    // Ashford (1) and Thorn Hill (3) are opened before the moves. The drop puts 5 under 1 and
    // rebuilds that branch, and both must stay open afterwards.
    node(1)->setExpanded(true);
    node(3)->setExpanded(true);
    select(panel, 5);
    ASSERT_TRUE(panel->MoveUp());
    panel->tbDown->setChecked(true);
    ASSERT_TRUE(panel->DropEntry(5, 1));
    EXPECT_TRUE(node(1)->isExpanded());
    EXPECT_TRUE(node(3)->isExpanded()) << "a branch the move did not touch stays open";
}

TEST_F(NoteWindowsTest, PasteSpecialOffersTheClipboardsFormsAndPastesTheOneChosen)
{
    TformEncyclopaedia *window = encyclopaedia();
    select(window->panTree, 1);
    window->chkEditor->setChecked(true);
    NoteEdit *memo = window->pane->dbMemo;
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto *words = new QMimeData;
    words->setHtml(QStringLiteral("<b>bold</b> words"));
    words->setText(QStringLiteral("plain words"));
    QApplication::clipboard()->setMimeData(words);
    DialogHook hook;
    // The format picker is a Window dialog. An Ok answer carries the caption of the chosen format.
    hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("Unformatted Text"));
    memo->moveCursor(QTextCursor::End);
    ASSERT_TRUE(window->pane->PasteSpecial());
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().first().caption, QStringLiteral("Paste Special"));
    // The dialog lists the offered formats one per line. Data that holds HTML is offered as Rich
    // Text Format, and its text as Unformatted Text.
    EXPECT_EQ(hook.shown().first().text, QStringLiteral("Rich Text Format\nUnformatted Text"));
    EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("plain words")));
    // When the picker is cancelled, PasteSpecial returns false and the note is left as it was.
    hook.expect(DialogKind::Window, DialogResult::Cancel);
    const QString before = memo->toPlainText();
    EXPECT_FALSE(window->pane->PasteSpecial());
    EXPECT_EQ(memo->toPlainText(), before);

    QImage picture(24, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // setImage replaces the HTML and text set earlier, so the picker is answered with the Picture
    // form.
    QApplication::clipboard()->setImage(picture);
    hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("Picture"));
    ASSERT_TRUE(window->pane->PasteSpecial());
    bool hasPicture = false;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            hasPicture = hasPicture || it.fragment().charFormat().isImageFormat();
    EXPECT_TRUE(hasPicture);
    // No expectations left pending means every expected dialog was actually shown.
    EXPECT_EQ(hook.pending(), 0);
}

TEST_F(NoteWindowsTest, WhatTheProgramInsertsIntoAnUntouchedNoteIsKeptWhenAnotherEntryIsChosen)
{
    TformEncyclopaedia *window = encyclopaedia();
    window->chkEditor->setChecked(true);
    NotePane *pane = window->pane;
    // A small text file, written into the fixture's folder, to insert as a file link.
    QFile handout(folder.filePath(QStringLiteral("handout.txt")));
    ASSERT_TRUE(handout.open(QIODevice::WriteOnly));
    handout.write("map of the barrow");
    handout.close();
    DialogHook hook;
    // Each case inserts into entry 1 by one route and returns true on success. It also gives the
    // text the note should show and the text the stored RTF should hold.
    const struct {
        const char *kind;
        std::function<bool()> insert;
        QString shown;
        QString stored;
    } cases[] = {
        { "link",
            [&] {
                // The callback moves the link list's table to entry 5 before answering Ok. That is
                // how the link target is picked.
                hook.expect(DialogKind::Window, [](const DialogRequest &) {
                    formEncycList->tabEntry->Locate(QStringLiteral("ID"), 5);
                    return DialogResult::Ok;
                });
                return pane->InsertEncyclopaediaHyperlink();
            },
            // Shown by its title, stored written out.
            QStringLiteral("Goblins of the hills "),
            QStringLiteral("Goblins of the hills <%1encyc:5> ").arg(GameLink::InternalPrefix()) },
        { "file", [&] { return pane->InsertFromFile(handout.fileName()).isEmpty(); }, QStringLiteral("handout.txt <file:"),
            QStringLiteral("handout.txt <file:") },
        { "paste",
            [&] {
                QApplication::clipboard()->setText(QStringLiteral("pasted words"));
                hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("Unformatted Text"));
                return pane->PasteSpecial();
            },
            QStringLiteral("pasted words"), QStringLiteral("pasted words") },
    };
    // Each route is checked on its own, starting from a freshly selected entry 1.
    for (const auto &insertion : cases) {
        // Nothing typed first: the note is untouched when the program puts something in.
        select(window->panTree, 1);
        // Browse state means no edit is pending: the insertion is the first change to a note the
        // user has not typed into.
        ASSERT_EQ(window->tabEntry->State(), TDataSetState::dsBrowse) << insertion.kind;
        pane->dbMemo->moveCursor(QTextCursor::End);
        // The file case returns true when InsertFromFile gives an empty string, which that method
        // returns on success.
        ASSERT_TRUE(insertion.insert()) << insertion.kind;
        ASSERT_TRUE(pane->dbMemo->toPlainText().contains(insertion.shown)) << insertion.kind;
        // Choosing entry 3 and then entry 1 again reloads the note, and the inserted text must
        // survive the switch.
        select(window->panTree, 3);
        select(window->panTree, 1);
        EXPECT_TRUE(pane->dbMemo->toPlainText().contains(insertion.shown)) << insertion.kind;
        // A separate TTable reads the row from the database, so the check does not depend on the
        // window's own record.
        TTable stored;
        stored.SetDatabase(dmDb->db);
        stored.SetTableName(QStringLiteral("Knowledge"));
        stored.Open();
        ASSERT_TRUE(stored.Locate(QStringLiteral("ID"), 1));
        QTextDocument note;
        // The stored note is RTF. Read back, a link appears as its title followed by its address
        // in angle brackets.
        RtfReader::read(QStringView(stored.FieldByName(QStringLiteral("Note"))->AsString()), note);
        EXPECT_TRUE(note.toPlainText().contains(insertion.stored)) << insertion.kind;
    }
    EXPECT_EQ(hook.pending(), 0);
}

// Text typed into a note that keeps the keyboard, so not written yet, is kept when another entry is
// chosen with the keys in the tree: it is in the stored note and shows when the entry is chosen again.
TEST_F(NoteWindowsTest, TextTypedIntoANoteIsKeptWhenTheTreesKeysChooseAnotherEntry)
{
    TformAdventure *adventureNotes = adventure();
    ASSERT_NE(adventureNotes, nullptr);
    TformEncyclopaedia *encyclopaediaNotes = encyclopaedia();
    encyclopaediaNotes->chkEditor->setChecked(true);
    const struct {
        const char *window;
        NoteTreePanel *panel;
        TDBRichEdit98 *note;
        int entry;
    } cases[] = {
        { "adventure", adventureNotes->panTree, adventureNotes->DBRichEdit989, 11 },
        { "encyclopaedia", encyclopaediaNotes->panTree, encyclopaediaNotes->pane->dbMemo, 1 },
    };
    for (const auto &notes : cases) {
        // For each window, the caret goes to the end of the note and the text is typed there.
        select(notes.panel, notes.entry);
        notes.note->moveCursor(QTextCursor::End);
        // Each character is sent as a key press that has no key code, only text, which the edit
        // inserts at the caret.
        for (const QChar c : QStringLiteral(" Typed, never left.")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(notes.note, &press);
        }
        // Down in the tree moves to the next entry. The typed text has to be written before the
        // move takes the note away.
        QTest::keyClick(notes.panel->tree, Qt::Key_Down);
        ASSERT_NE(notes.panel->CurrentID(), notes.entry) << notes.window;
        TTable stored;
        stored.SetDatabase(dmDb->db);
        stored.SetTableName(QStringLiteral("Knowledge"));
        stored.Open();
        ASSERT_TRUE(stored.Locate(QStringLiteral("ID"), notes.entry));
        QTextDocument note;
        RtfReader::read(QStringView(stored.FieldByName(QStringLiteral("Note"))->AsString()), note);
        EXPECT_TRUE(note.toPlainText().endsWith(QStringLiteral(" Typed, never left."))) << notes.window;
        // Choosing the entry again reloads it, and the typed text must show there too.
        select(notes.panel, notes.entry);
        EXPECT_TRUE(notes.note->toPlainText().endsWith(QStringLiteral(" Typed, never left."))) << notes.window;
    }
}

TEST_F(NoteWindowsTest, AnAdventureNoteIsEditedInTheEditorAndGetsALink)
{
    TformAdventure *notes = adventure();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(topLevel(notes->panTree->tree), QStringList({ "Arrival in Ashford", "The barrow door" }));
    select(notes->panTree, 12);
    DialogHook hook;
    // The editor runs as a modal dialog. This callback does the work while it is open, and its Ok
    // answer closes it.
    hook.expect(DialogKind::Window, [](const DialogRequest &) {
        NotePane *pane = formEditor->pane;
        pane->dbMemo->moveCursor(QTextCursor::End);
        pane->dbMemo->textCursor().insertText(QStringLiteral(" Beware the rats."));
        // The link picker, on the encyclopaedia's first entry.
        DialogHook picker;
        // Hooks made inside the callback answer the dialogs opened from there. The first picks
        // entry 5. The second is answered Cancel and must insert nothing.
        picker.expect(DialogKind::Window, [](const DialogRequest &) {
            formEncycList->tabEntry->Locate(QStringLiteral("ID"), 5);
            return DialogResult::Ok;
        });
        EXPECT_TRUE(pane->InsertEncyclopaediaHyperlink());
        DialogHook closed;
        closed.expect(DialogKind::Window, DialogResult::Cancel);
        EXPECT_FALSE(pane->InsertEncyclopaediaHyperlink()) << "Close inserts nothing";
        return DialogResult::Ok;
    });
    // Checking chkEditor opens the editor, and the box is expected to be cleared again once the
    // editor closes.
    notes->chkEditor->setChecked(true);
    EXPECT_FALSE(notes->chkEditor->isChecked());
    TDataSet *details = dmDb->tabAdvDetails;
    EXPECT_EQ(details->State(), TDataSetState::dsBrowse) << "closing the editor posted the note";
    const QString stored = details->FieldByName(QStringLiteral("Note"))->AsString();
    // The note is stored as RTF, which always begins with the "{\rtf" group.
    EXPECT_TRUE(stored.startsWith(QLatin1String("{\\rtf")));
    EXPECT_TRUE(notes->DBRichEdit989->toPlainText().contains(QStringLiteral("Beware the rats.")));
    EXPECT_TRUE(links(notes->DBRichEdit989->document())
                    .contains(QStringLiteral("Goblins of the hills=%1encyc:5").arg(GameLink::InternalPrefix())));
    EXPECT_FALSE(notes->DBRichEdit989->toPlainText().contains(GameLink::InternalPrefix()));
    QTextDocument written;
    RtfReader::read(QStringView(stored), written);
    EXPECT_TRUE(written.toPlainText().contains(
        QStringLiteral("Goblins of the hills <%1encyc:5> ").arg(GameLink::InternalPrefix())));
    // Once closed, the editor has no bound table and no longer writes to the note.
    EXPECT_EQ(formEditor->BoundTable(), nullptr) << "unbound after closing";
}

// The editor keeps what was written however it closes: Escape and the close box as its Close.
TEST_F(NoteWindowsTest, EscapeInTheEditorKeepsWhatWasTyped)
{
    TformAdventure *notes = adventure();
    ASSERT_NE(notes, nullptr);
    select(notes->panTree, 12);
    DialogHook hook;
    hook.expect(DialogKind::Window, [](const DialogRequest &) {
        TDBRichEdit98 *memo = formEditor->pane->dbMemo;
        memo->moveCursor(QTextCursor::End);
        // keyClicks types into the editor, and Escape then closes it. The Cancel returned here
        // comes after the editor has already unbound.
        QTest::keyClicks(memo, QStringLiteral(" Two pups."));
        QTest::keyClick(memo, Qt::Key_Escape);
        EXPECT_EQ(formEditor->BoundTable(), nullptr) << "Escape closed the editor";
        return DialogResult::Cancel;
    });
    notes->chkEditor->setChecked(true);
    TDataSet *details = dmDb->tabAdvDetails;
    // Browse state after Escape means the typed text was posted, not dropped.
    EXPECT_EQ(details->State(), TDataSetState::dsBrowse);
    QTextDocument stored;
    RtfReader::read(QStringView(details->FieldByName(QStringLiteral("Note"))->AsString()), stored);
    EXPECT_TRUE(stored.toPlainText().endsWith(QStringLiteral(" Two pups."))) << stored.toPlainText().toStdString();
    EXPECT_TRUE(notes->DBRichEdit989->toPlainText().endsWith(QStringLiteral(" Two pups.")));
}

// The editor's Paste Special takes a picture only, as a JPEG picture, without asking; text is not pasted.
TEST_F(NoteWindowsTest, TheEditorsPasteSpecialPastesAPictureAndLeavesText)
{
    TformAdventure *notes = adventure();
    select(notes->panTree, 12);
    TformEditor &editor = TformEditor::Instance();
    // The editor is bound straight to the note's source and field, without going through the
    // editor box.
    editor.BindTo(notes->DBRichEdit989->DataSource(), notes->DBRichEdit989->DataField());
    NoteEdit *memo = editor.pane->dbMemo;
    const auto pictures = [memo] {
        int found = 0;
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                found += it.fragment().charFormat().isImageFormat() ? 1 : 0;
        return found;
    };
    DialogHook hook; // no dialog is expected: any would fail the test
    QApplication::clipboard()->setText(QStringLiteral("plain words"));
    const QString before = memo->toPlainText();
    // With only text on the clipboard, the editor's Paste Special changes nothing.
    editor.pane->PasteSpecial1->trigger();
    EXPECT_EQ(memo->toPlainText(), before);
    QImage picture(24, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QApplication::clipboard()->setImage(picture);
    editor.pane->PasteSpecial1->trigger();
    // The picture paste adds exactly one image fragment.
    EXPECT_EQ(pictures(), 1);
    EXPECT_TRUE(hook.shown().isEmpty());
    // accept closes the editor so it does not stay open into the next test.
    editor.accept();
}

TEST_F(NoteWindowsTest, PicturesAndFilesGoInAsImagesOrLinksWithinTheLimits)
{
    TformEncyclopaedia *window = encyclopaedia();
    select(window->panTree, 3);
    window->chkEditor->setChecked(true);
    NotePane *pane = window->pane;
    // 16385 pixels wide, one more than 16384, so this picture is expected to be refused with a
    // message.
    QImage huge(16385, 1, QImage::Format_RGB32);
    huge.fill(Qt::red);
    ASSERT_TRUE(huge.save(folder.filePath(QStringLiteral("huge.png"))));
    const QString refusal = pane->InsertFromFile(folder.filePath(QStringLiteral("huge.png")));
    EXPECT_FALSE(refusal.isEmpty());
    // The refusal text is expected not to contain the word "map", in any case.
    EXPECT_FALSE(refusal.contains(QLatin1String("map"), Qt::CaseInsensitive)) << refusal.toStdString();
    QImage small(8, 6, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(folder.filePath(QStringLiteral("small.png"))));
    EXPECT_TRUE(pane->InsertFromFile(folder.filePath(QStringLiteral("small.png"))).isEmpty());
    // A script whose name holds a space. InsertFromFile returns empty for it as well, and it is
    // stored as a link.
    QFile script(folder.filePath(QStringLiteral("run me.sh")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("echo no");
    script.close();
    EXPECT_TRUE(pane->InsertFromFile(script.fileName()).isEmpty());
    window->tabEntry->Post();
    const QString stored = window->tabEntry->FieldByName(QStringLiteral("Note"))->AsString();
    // In RTF, \pict is the group for an embedded picture and \object the group for an embedded
    // object. The file must appear only as a file: link.
    EXPECT_TRUE(stored.contains(QLatin1String("\\pict"))) << "the picture is stored in the note";
    EXPECT_TRUE(stored.contains(QLatin1String("file:"))) << "the file only as a link";
    EXPECT_FALSE(stored.contains(QLatin1String("\\object")));
}

TEST_F(NoteWindowsTest, UnreadableRichTextShowsAsTextAndStaysAsStored)
{
    // Two braces open and only one closes, so the text cannot be read as complete RTF.
    const QString broken = QStringLiteral("{\\rtf1\\ansi {\\b unfinished business\\par }");
    {
        // The broken note is written through its own table before the window opens, so the
        // window's first read of entry 2 meets it.
        TTable notes;
        notes.SetDatabase(dmDb->db);
        notes.SetTableName(QStringLiteral("Knowledge"));
        notes.Open();
        ASSERT_TRUE(notes.Locate(QStringLiteral("ID"), 2));
        notes.Edit();
        notes.FieldByName(QStringLiteral("Note"))->SetAsString(broken);
        notes.Post();
    }
    TformEncyclopaedia *window = encyclopaedia();
    select(window->panTree, 2);
    // For the broken note, labMessage is shown and the raw text is shown as stored. For a readable
    // note the label is hidden again.
    EXPECT_TRUE(window->pane->labMessage->isVisibleTo(window));
    EXPECT_EQ(window->pane->dbMemo->toPlainText(), broken);
    select(window->panTree, 1);
    EXPECT_FALSE(window->pane->labMessage->isVisibleTo(window));
    // The row still holds the broken text: showing it did not rewrite it.
    EXPECT_EQ(count(QStringLiteral("Knowledge"), QStringLiteral("ID = 2 and Note like '%unfinished%'")), 1);
}

// The database reopened (Rebuild Database) opens the adventure notes before the entries their links
// name: a note on show keeps its links by their whole titles.
TEST_F(NoteWindowsTest, AfterTheDatabaseIsReopenedALinkShowsByItsWholeTitle)
{
    TformAdventure *notes = adventure();
    ASSERT_NE(notes, nullptr);
    TQuery write;
    write.SetDatabase(dmDb->db);
    // SetQuery binds :note, and every note of adventure 1 gets the same text, which links to entry
    // 4.
    TdmDb::SetQuery(&write, QStringLiteral("update Knowledge set Note = :note where Adventure = 1"),
        { { QStringLiteral("note"),
            QStringLiteral("Ask Chieftain Hrodgar <%1encyc:4> about the seal.")
                .arg(GameLink::InternalPrefix()) } });
    write.ExecSQL();
    // Refresh reloads the adventure notes, so the shown note now carries the link.
    dmDb->tabAdvDetails->Refresh();
    const QStringList expected {
        QStringLiteral("Chieftain Hrodgar=%1encyc:4").arg(GameLink::InternalPrefix())
    };
    ASSERT_EQ(links(notes->DBRichEdit989->document()), expected);

    // mainInit(true) reopens the database. Afterwards the shown note must keep the link, its whole
    // title as the text and its address unchanged.
    ASSERT_TRUE(manager->mainInit(true));
    EXPECT_EQ(links(notes->DBRichEdit989->document()), expected);
    // The plain text holds only the title, with the address out of sight.
    EXPECT_EQ(notes->DBRichEdit989->toPlainText(), QStringLiteral("Ask Chieftain Hrodgar about the seal."));
}

TEST_F(NoteWindowsTest, CancellingTheNewAdventureLeavesNone)
{
    const int before = count(QStringLiteral("adventure"), QStringLiteral("1 = 1"));
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        // AdvGen is expected to return true even when its dialog is cancelled. The count
        // afterwards shows that no adventure row was left behind.
        EXPECT_TRUE(MainCommands::AdvGen());
    }
    EXPECT_EQ(count(QStringLiteral("adventure"), QStringLiteral("1 = 1")), before);
}

TEST_F(NoteWindowsTest, TheDetailsPageChoosesAParentAndASourceButNeverOneBelowTheEntry)
{
    TformEncyclopaedia *window = encyclopaedia();
    select(window->panTree, 3);
    TDBLookupComboBox *parent = window->DBLookupComboBox1;
    // setCurrentIndex alone does not emit activated, so choose emits it as a user's pick would.
    const auto choose = [](TDBLookupComboBox *combo, const QString &shown) {
        const int index = combo->findText(shown);
        ASSERT_GE(index, 0) << shown.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    EXPECT_EQ(parent->findText(QStringLiteral("Chieftain Hrodgar")) >= 0, true) << "the encyclopaedia's entries";
    {
        DialogHook hook;
        // expect returns the hook, so the two expectations can be chained.
        hook.expect(DialogKind::Information, DialogResult::Ok).expect(DialogKind::Information, DialogResult::Ok);
        // Chieftain Hrodgar (4) is a child of entry 3, and Thorn Hill is entry 3 itself. Both
        // choices are refused with a message, and Parent stays 0.
        choose(parent, QStringLiteral("Chieftain Hrodgar")); // its own child
        choose(parent, QStringLiteral("Thorn Hill"));        // itself
        EXPECT_EQ(hook.shown().size(), 2);
    }
    EXPECT_EQ(count(QStringLiteral("Knowledge"), QStringLiteral("ID = 3 and Parent = 0")), 1);
    // After a refusal the combo shows no choice rather than the refused title.
    EXPECT_EQ(parent->currentIndex(), -1) << "the refused choice is not shown";
    // Ashford is accepted. Entry 3 moves under 1, stays selected, and leaves the top level.
    choose(parent, QStringLiteral("Ashford"));
    EXPECT_EQ(count(QStringLiteral("Knowledge"), QStringLiteral("ID = 3 and Parent = 1")), 1);
    EXPECT_EQ(topLevel(window->panTree->tree), QStringList({ "Ashford", "Goblins of the hills" }));
    EXPECT_EQ(window->panTree->CurrentID(), 3);
    // The upper panel shows the parent, by its title, beside the entry's own.
    EXPECT_EQ(window->DBEdit3->currentText(), QStringLiteral("Ashford"));
    EXPECT_TRUE(window->DBEdit3->ReadOnly());
    select(window->panTree, 1);
    EXPECT_EQ(window->DBEdit3->currentText(), QString()) << "a top entry has no parent";

    ASSERT_GE(window->cmbSource->findText(QStringLiteral("Core")), 0) << "the sources";
    choose(window->cmbSource, QStringLiteral("Core"));
    // Post writes the chosen source to the table, so the count query can find it.
    window->tabEntry->Post();
    EXPECT_EQ(count(QStringLiteral("Knowledge"), QStringLiteral("ID = 3 and Source = 'Core'")), 1);
}

TEST_F(NoteWindowsTest, TheAdventureBarEditsTheAdventureAndUpdatesItsGroupsLevels)
{
    TformAdventure *notes = adventure();
    ASSERT_NE(notes->navAdventure, nullptr);
    EXPECT_EQ(notes->navAdventure->DataSource(), dmAccessDb->dsScrAdventure);
    // The navigator shows exactly these six buttons, in this order. The move buttons are not among
    // them.
    EXPECT_EQ(notes->navAdventure->VisibleButtons(),
        QList<TNavigateBtn>({ TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit,
            TNavigateBtn::nbPost, TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh }));
    // The main window's Maps and Groups, under the captions users know them by.
    if (notes->actMapsShow && notes->actGroupShow) {
        // These captions are checked only when both actions exist.
        EXPECT_EQ(notes->actMapsShow->text(), "Maps");
        EXPECT_EQ(notes->actGroupShow->text(), "Groups");
    }

    {
        // Every group's EL is set to -1 first, so a group that still has -1 afterwards was not
        // updated.
        TTable groups;
        groups.SetDatabase(dmDb->db);
        groups.SetTableName(QStringLiteral("groups"));
        groups.Open();
        for (groups.First(); !groups.Eof(); groups.Next()) {
            groups.Edit();
            groups.FieldByName(QStringLiteral("EL"))->SetAsFloat(-1);
            groups.Post();
        }
    }
    dmDb->tabGroup->Refresh();
    // BitBtn1Click is expected to set EL again for every group of adventure 1. None keeps -1, and
    // group 2 gets a positive value.
    notes->BitBtn1Click();
    EXPECT_EQ(count(QStringLiteral("groups"), QStringLiteral("AdvID = 1 and EL = -1")), 0) << "every group";
    EXPECT_EQ(count(QStringLiteral("groups"), QStringLiteral("ID = 2 and EL > 0")), 1) << "the wolves";
}

TEST_F(NoteWindowsTest, TheBarShowsEveryButtonAndTablesAndBordersComeBackAsTheyWere)
{
    // On the smallest screen the program is made for (the offscreen one is smaller, and windows are kept
    // inside the screen).
    WindowKeeper::setAvailableAreaForTest(QRect(0, 0, 1280, 800));
    // qScopeGuard puts back the default area when the test ends, even after a failed ASSERT.
    const auto restore = qScopeGuard([] { WindowKeeper::setAvailableAreaForTest(QRect()); });
    TformEncyclopaedia *window = encyclopaedia();
    window->show();
    select(window->panTree, 3);
    window->chkEditor->setChecked(true);
    // processEvents lets the layout settle, so the visibility of the toolbar widgets matches the
    // window's size.
    QApplication::processEvents();
    NotePane *pane = window->pane;
    // None hides behind the bar's overflow at the window's own size.
    for (QToolBar *bar : { pane->tbFile, pane->tbFormat })
        for (QAction *action : bar->actions())
            if (!action->isSeparator()) {
                // The widget of each action that is not a separator must be visible on its bar.
                EXPECT_TRUE(bar->widgetForAction(action)->isVisible()) << action->objectName().toStdString();
            }
    // The open, border, table and edit buttons must each be on one of the two bars.
    for (QAction *button : { pane->OpenButton, pane->BorderButton, pane->TableButton, pane->butEdit })
        EXPECT_TRUE(pane->tbFile->actions().contains(button) || pane->tbFormat->actions().contains(button));

    // InsertTable returns a message when it refuses: here for zero rows, and for one column more
    // than MaxTableColumns.
    EXPECT_FALSE(pane->InsertTable(0, 2).isEmpty());
    EXPECT_FALSE(pane->InsertTable(2, NotePane::MaxTableColumns + 1).isEmpty());
    pane->dbMemo->moveCursor(QTextCursor::End);
    pane->dbMemo->textCursor().insertBlock();
    pane->dbMemo->textCursor().insertText(QStringLiteral("Boxed"));
    // The border goes on the "Boxed" paragraph. The next block is inserted with a plain block
    // format, so it does not inherit the border.
    pane->BorderButton->trigger();
    EXPECT_TRUE(pane->BorderButton->isChecked());
    pane->dbMemo->textCursor().insertBlock(QTextBlockFormat());
    // Two rows by three columns. An empty string means the table was inserted.
    ASSERT_TRUE(pane->InsertTable(2, 3).isEmpty());
    ASSERT_NE(pane->dbMemo->textCursor().currentTable(), nullptr) << "the caret waits in the first cell";
    pane->dbMemo->textCursor().insertText(QStringLiteral("cell"));
    window->tabEntry->Post();

    // Read again as another window would after a restart.
    delete window;
    // A new window reads the note from the table, so the checks below see what the RTF kept.
    window = encyclopaedia();
    select(window->panTree, 3);
    QTextDocument *note = window->pane->dbMemo->document();
    const QTextTable *table = firstTable(note);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("cell"));
    // The table spans the full width as a percentage, and every column width is a percentage too.
    EXPECT_EQ(table->format().width(), QTextLength(QTextLength::PercentageLength, 100));
    for (const QTextLength &column : table->format().columnWidthConstraints())
        EXPECT_EQ(column.type(), QTextLength::PercentageLength);
    // Exactly one block, the "Boxed" paragraph, carries the paragraph border.
    int bordered = 0;
    for (QTextBlock block = note->begin(); block.isValid(); block = block.next())
        if (block.blockFormat().boolProperty(RtfFormatProperty::ParagraphBorder)) {
            EXPECT_EQ(block.text(), QStringLiteral("Boxed"));
            ++bordered;
        }
    EXPECT_EQ(bordered, 1);
}

TEST_F(NoteWindowsTest, ANewTableAndTheTextAfterItKeepTheNotesFont)
{
    TformEncyclopaedia *window = encyclopaedia();
    window->show();
    select(window->panTree, 3);
    window->chkEditor->setChecked(true);
    QApplication::processEvents();
    NoteEdit *memo = window->pane->dbMemo;
    // Joins a format's first family name and its point size into one string, so two formats are
    // compared on both at once.
    const auto look = [](const QTextCharFormat &format) {
        return (
            format.fontFamilies().toStringList().value(0) + u' ' + QString::number(format.fontPointSize()))
            .toStdString();
    };
    memo->moveCursor(QTextCursor::End);
    const std::string noteLook = look(memo->textCursor().charFormat());
    const QFont shown = memo->document()->defaultFont();
    // The check below only means something if the note's font differs from the document's default.
    // Otherwise a cell that fell back to the default would still pass.
    ASSERT_NE(noteLook, (shown.family() + u' ' + QString::number(shown.pointSizeF())).toStdString())
        << "the note is written in a font of its own";

    // Return starts a new paragraph, so the table comes after the existing text.
    QTest::keyClick(memo, Qt::Key_Return);
    ASSERT_TRUE(window->pane->InsertTable(2, 2).isEmpty());
    QTest::keyClicks(memo, QStringLiteral("first"));
    // cellAt(1, 1) is the last of the four cells. "last" is typed there, while "first" went into
    // cell 0,0.
    memo->setTextCursor(firstTable(memo->document())->cellAt(1, 1).firstCursorPosition());
    QTest::keyClicks(memo, QStringLiteral("last"));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("after"));
    window->tabEntry->Post();

    // As typed, and as read again after a restart: the written cells, the empty ones waiting to be written
    // and the paragraph after the table all show the note's font.
    for (const bool reopened : { false, true }) {
        if (reopened) {
            delete window;
            window = encyclopaedia();
            select(window->panTree, 3);
            memo = window->pane->dbMemo;
        }
        const QTextTable *table = firstTable(memo->document());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("first"));
        // cell / 2 and cell % 2 walk the 2 by 2 grid row by row: 0 is (0,0), 1 is (0,1), 2 is
        // (1,0) and 3 is (1,1). Checking both the block's format and the end's format covers the
        // empty cells.
        for (int cell = 0; cell < 4; ++cell) {
            const QTextTableCell at = table->cellAt(cell / 2, cell % 2);
            EXPECT_EQ(look(at.firstCursorPosition().blockCharFormat()), noteLook) << cell << " " << reopened;
            EXPECT_EQ(look(at.lastCursorPosition().charFormat()), noteLook) << cell << " " << reopened;
        }
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        EXPECT_EQ(end.block().text(), QStringLiteral("after"));
        EXPECT_EQ(look(end.charFormat()), noteLook) << reopened;
    }
}

namespace {

// Collects what a widget is asked to paint.
class PaintedArea : public QObject
{
public:
    // The union of the regions of every paint event seen while the filter is installed.
    QRegion region;

protected:
    // Returns false, so each paint event still reaches the viewport.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

TEST_F(NoteWindowsTest, AParagraphBorderIsDrawnWholeAsSoonAsItIsSetOrTakenAway)
{
    TformEncyclopaedia *window = encyclopaedia();
    window->show();
    select(window->panTree, 3);
    window->chkEditor->setChecked(true);
    NotePane *pane = window->pane;
    QTextCursor caret = pane->dbMemo->textCursor();
    // The whole note is replaced by two paragraphs, "first" and "second".
    caret.select(QTextCursor::Document);
    caret.insertText(QStringLiteral("first"));
    caret.insertBlock();
    caret.insertText(QStringLiteral("second"));
    pane->dbMemo->setTextCursor(caret);
    pane->dbMemo->moveCursor(QTextCursor::Start);
    // With the caret at the start, the border goes on the first paragraph.
    pane->BorderButton->trigger();
    QApplication::processEvents();
    QWidget *view = pane->dbMemo->viewport();
    const QRectF first = pane->dbMemo->document()->documentLayout()->blockBoundingRect(
        pane->dbMemo->document()->firstBlock());
    // Where the first paragraph's frame closes when it stands alone, and runs on when the second joins it.
    const QPoint bottom(qRound(first.center().x()), qCeil(first.bottom()) - 1);
    ASSERT_TRUE(view->rect().contains(bottom));
    // The caret moves to the second paragraph. Toggling its border changes where the first
    // paragraph's frame ends, so that point has to be repainted.
    pane->dbMemo->moveCursor(QTextCursor::End);
    for (const bool on : { true, false }) {
        // The filter collects paint events only during one toggle and the events it causes.
        PaintedArea painted;
        view->installEventFilter(&painted);
        pane->BorderButton->trigger();
        ASSERT_EQ(pane->BorderButton->isChecked(), on);
        QApplication::processEvents();
        view->removeEventFilter(&painted);
        EXPECT_TRUE(painted.region.contains(bottom)) << "second paragraph's border " << on;
    }
}

TEST_F(NoteWindowsTest, TheEditorAndTheLinkPickerHandTheirBarsButtonsToTheProgram)
{
    std::vector<std::pair<QORtoolbar *, QString>> pressed;
    // The hook records the bar and the caption of every button press passed to it.
    QORtoolbar::SetButtonHook(
        [&](QORtoolbar *bar, const QString &caption) { pressed.emplace_back(bar, caption); });
    // Returns the captions of visible actions that are not separators and have text. It triggers
    // each of them except Close and Select.
    const auto press = [](QToolBar *bar) {
        QStringList shown;
        for (QAction *action : bar->actions())
            if (action->isVisible() && !action->isSeparator() && !action->text().isEmpty()) {
                shown << action->text();
                if (action->text() != QLatin1String("Close") && action->text() != QLatin1String("Select"))
                    action->trigger();
            }
        return shown;
    };
    TformEditor &editor = TformEditor::Instance();
    EXPECT_EQ(press(editor.tbEditor),
        QStringList({ "Close", "Dock", "Report:Groups.htm", "Help:tutorial/tutorial.html" }));
    EXPECT_FALSE(editor.tbFilter->isVisible());
    QString title;
    int adventure = 0;
    DialogHook closed;
    closed.expect(DialogKind::Window, DialogResult::Cancel);
    // The picker's dialog is answered Cancel, and formEncycList remains for the checks on its bar.
    TformEncycList::PickLinkTarget(title, adventure);
    ASSERT_NE(formEncycList, nullptr);
    EXPECT_EQ(press(formEncycList->tbTabGroup),
        QStringList({ "Close", "Select", "Filter", "Help:tutorial/tutorial.html" }));
    // An empty function clears the hook so that later tests press buttons normally.
    QORtoolbar::SetButtonHook({});

    const std::vector<std::pair<QORtoolbar *, QString>> expected { { editor.tbEditor, "Dock" },
        { editor.tbEditor, "Report:Groups.htm" }, { editor.tbEditor, "Help:tutorial/tutorial.html" },
        { formEncycList->tbTabGroup, "Filter" },
        { formEncycList->tbTabGroup, "Help:tutorial/tutorial.html" } };
    // Only the buttons that were triggered are recorded, in the order they were pressed, each with
    // its own bar.
    EXPECT_EQ(pressed, expected);
    // The report and the help page are files the program ships.
    for (const char *file : { "reports/Groups.htm", "tutorial/tutorial.html" })
        EXPECT_TRUE(QFileInfo::exists(QDir(TestFolders::programFolder()).filePath(QLatin1String(file))))
            << file;
}

// The font list holds the system's fonts and shows the one at the caret: the note's own, or, for a font the
// system lacks or none named, the one the text is drawn in, never an empty box.
TEST_F(NoteWindowsTest, TheFontListShowsTheFontAtTheCaret)
{
    TformEncyclopaedia *window = encyclopaedia();
    select(window->panTree, 3);
    window->chkEditor->setChecked(true);
    NotePane *pane = window->pane;
    const QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty());
    // The font list holds one entry for each installed family.
    EXPECT_EQ(pane->cmbFont->count(), installed.size());
    const struct
    {
        const char *what;
        QString family; // empty: none named
        QString shown;  // empty: whichever the text is drawn in
    } cases[] = {
        { "an installed font", installed.last(), installed.last() },
        { "a font the system lacks", QStringLiteral("Quillwright Uncial"), QString() },
        { "none named", QString(), QString() },
    };
    for (const auto &c : cases) {
        // A format without a family stands for the case where no font is named.
        QTextCharFormat format;
        if (!c.family.isEmpty())
            format.setFontFamilies(QStringList { c.family });
        pane->dbMemo->moveCursor(QTextCursor::End);
        pane->dbMemo->textCursor().insertText(QStringLiteral(" Thorn Hill"), format);
        // SelectionChange is called directly to refresh the boxes from the format at the caret.
        pane->SelectionChange();
        EXPECT_GE(pane->cmbFont->currentIndex(), 0) << c.what;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(pane->cmbFont->currentText(), c.shown) << c.what;
        }
    }
    // Cancel drops the text inserted by the cases, so the stored note is unchanged.
    window->tabEntry->Cancel();
}

// With an empty note the font and size boxes name the font that typed text is written in, not the first
// entries of their lists; also once a note in another font was emptied.
TEST_F(NoteWindowsTest, AnEmptyNoteShowsTheFontTypedTextIsWrittenIn)
{
    const QStringList installed = QFontDatabase::families();
    ASSERT_GE(installed.size(), 2);
    const struct
    {
        const char *what;
        std::function<void(NotePane &)> empty;
    } cases[] = {
        { "a new note", [](NotePane &) {} },
        { "a note emptied",
            [&installed](NotePane &pane) {
                QTextCharFormat format;
                format.setFontFamilies(QStringList { installed.first() });
                format.setFontPointSize(20);
                pane.dbMemo->textCursor().insertText(QStringLiteral("Thorn Hill"), format);
                pane.dbMemo->clear();
            } },
    };
    for (const auto &c : cases) {
        // A NotePane on its own, with no window and no data.
        NotePane pane;
        c.empty(pane);
        const QString shownFont = pane.cmbFont->currentText();
        const QString shownSize = pane.cmbSize->currentText();
        // The boxes are read before typing. Typing then shows the font actually used for new text.
        QTest::keyClicks(pane.dbMemo, QStringLiteral("xyz"));
        // The family the text names, or the one the system draws it in.
        const QString named = pane.dbMemo->currentFont().family();
        const QString drawn = QFontInfo(pane.dbMemo->currentFont()).family();
        // Accepts the named family, the drawn family, or the drawn family followed by " [", as in
        // a name that also gives the foundry.
        EXPECT_TRUE(shownFont == named || shownFont == drawn || shownFont.startsWith(drawn + QStringLiteral(" [")))
            << c.what << ": shows " << shownFont.toStdString() << ", writes " << named.toStdString();
        // The size box shows the point size rounded: 10.5 shows as 11.
        EXPECT_EQ(shownSize, QString::number(qRound(pane.dbMemo->currentFont().pointSizeF()))) << c.what;
    }
}

// Shown, the editor has the keyboard in the text: what is typed goes into the note, not into the font list.
TEST_F(NoteWindowsTest, TheEditorOpensWithTheKeyboardInTheText)
{
    TformAdventure *notes = adventure();
    ASSERT_NE(notes, nullptr);
    select(notes->panTree, 12);
    TformEditor &editor = TformEditor::Instance();
    editor.BindTo(notes->DBRichEdit989->DataSource(), notes->DBRichEdit989->DataField());
    // The family is recorded before the editor is shown, to check that typing does not change it.
    const QString font = editor.pane->dbMemo->currentFont().family();
    editor.show();
    editor.activateWindow();
    // The focus check only holds once the editor window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(QApplication::focusWidget(), editor.pane->dbMemo);
    editor.pane->dbMemo->moveCursor(QTextCursor::End);
    // The text goes to whichever widget has focus, which must be the note.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
    EXPECT_TRUE(editor.pane->dbMemo->toPlainText().endsWith(QLatin1String("xyz")));
    EXPECT_EQ(editor.pane->dbMemo->currentFont().family(), font);
    editor.accept();
}

// "Stay On Top" puts the open editor above the program's windows and back, and the editor stays open.
TEST_F(NoteWindowsTest, TheEditorsStayOnTopBoxKeepsItAboveTheOtherWindows)
{
    TformAdventure *notes = adventure();
    ASSERT_NE(notes, nullptr);
    select(notes->panTree, 12);
    TformEditor &editor = TformEditor::Instance();
    editor.BindTo(notes->DBRichEdit989->DataSource(), notes->DBRichEdit989->DataField());
    // onTop needs the hint both in the widget's flags and on its native window, which only exists
    // once the window is shown.
    const auto onTop = [&editor] {
        return editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && editor.windowHandle()
            && editor.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    QList<bool> seen;
    // exec runs its own event loop, so the clicks run from a zero-delay timer inside it. Changing
    // window flags hides a widget, so isVisible confirms it was shown again.
    QTimer::singleShot(0, &editor, [&] {
        editor.chkStayOnTop->click();
        seen << onTop() << editor.isVisible();
        editor.chkStayOnTop->click();
        seen << onTop() << editor.isVisible();
        editor.accept();
    });
    EXPECT_EQ(editor.exec(), int(QDialog::Accepted));
    // After each click the editor stays visible: first on top, then no longer on top.
    EXPECT_EQ(seen, (QList<bool> { true, true, false, true }));
    // Unbinding leaves the shared editor without a note for later tests.
    editor.BindTo(nullptr, QString());
}

// A link opens its entry in the notes window where the game master keeps it: docked by its design, and
// floating once floated.
TEST_F(NoteWindowsTest, ALinkShowsItsEntryWithoutDockingAFloatedWindow)
{
    QTabWidget site;
    QORtoolbar::SetPrimaryDockSite(&site);
    // The guard clears the dock site even if an ASSERT ends the test early.
    const auto restore = qScopeGuard([] { QORtoolbar::SetPrimaryDockSite(nullptr); });
    TformEncyclopaedia *window = encyclopaedia();
    ASSERT_NE(window, nullptr);
    for (const bool floated : { false, true }) {
        // The window is docked on the first pass and floated on the second.
        window->tbTabGroup->SetDocked(!floated);
        EXPECT_FALSE(manager->FollowLink(GameLink::InternalPrefix() + QStringLiteral("encyc:4")));
        window->panTree->timerTimer();
        EXPECT_EQ(window->panTree->CurrentID(), 4) << floated;
        EXPECT_EQ(window->tbTabGroup->Docked(), !floated) << floated;
        // A floated window is a top-level window and not a page of site. A docked one is a page
        // and not a window.
        EXPECT_EQ(window->isWindow(), floated) << floated;
        EXPECT_EQ(site.indexOf(window) >= 0, !floated) << floated;
    }
    // Docked again, so the window ends as it would be by design.
    window->tbTabGroup->SetDocked(true);
}

TEST_F(NoteWindowsTest, AnEditorDockedWhileOpenIsAWindowAgainOnceClosed)
{
    QTabWidget site;
    QORtoolbar::SetPrimaryDockSite(&site);
    TformAdventure *notes = adventure();
    ASSERT_NE(notes, nullptr);
    select(notes->panTree, 11);
    DialogHook hook;
    // While the editor is open it is docked and must appear as a page of site.
    hook.expect(DialogKind::Window, [&site](const DialogRequest &) {
        formEditor->tbEditor->SetDocked(true);
        EXPECT_GE(site.indexOf(formEditor), 0) << "docked as a page";
        return DialogResult::Ok;
    });
    // OpenOn returns once the editor's dialog has closed.
    TformEditor::OpenOn(notes->DBRichEdit989);
    QORtoolbar::SetPrimaryDockSite(nullptr);
    ASSERT_NE(formEditor, nullptr);
    // Closing takes the editor's page out of the site and makes it a separate window again, no
    // longer docked.
    EXPECT_EQ(site.indexOf(formEditor), -1) << "no empty page is left behind";
    EXPECT_TRUE(formEditor->isWindow());
    EXPECT_FALSE(formEditor->tbEditor->Docked());
}

// The hidden mode of the window: scripts see the current adventure or every adventure, as the main window
// binds their adventure source.
TEST_F(NoteWindowsTest, TheHiddenModeChoosesWhichAdventuresTheScriptsSee)
{
    // A main window on the stack. Its currentAdventureOnly is expected to follow the mode boxes.
    TformMain main;
    // Every adventure through a table of its own, so the two bindings can be told apart.
    TTable all;
    // A separate table of every adventure, so the two bindings can be told apart by pointer.
    all.SetDatabase(dmDb->db);
    all.SetTableName(QStringLiteral("adventure"));
    TDataSet *previous = shared->dsAdventure->DataSet();
    // The guard restores the previous data set of dsAdventure when the test ends.
    shared->dsAdventure->SetDataSet(&all);
    const auto restore = qScopeGuard([this, previous] { shared->dsAdventure->SetDataSet(previous); });

    TformAdventure *notes = adventure();
    ASSERT_NE(notes, nullptr);
    // grpMode is hidden, yet its boxes still work when set from code, and Current starts checked.
    EXPECT_TRUE(notes->grpMode->isHidden());
    EXPECT_TRUE(notes->chkAdvCurrent->isChecked());
    EXPECT_EQ(notes->chkAdvCurrent->text(), QStringLiteral("Current Adventure"));
    EXPECT_EQ(notes->chkAdvAll->text(), QStringLiteral("All Adventures"));

    // All Adventures clears the flag and binds the script source to the table of every adventure.
    notes->chkAdvAll->setChecked(true);
    EXPECT_FALSE(main.currentAdventureOnly);
    EXPECT_EQ(shared->dsScrAdventure->DataSet(), &all);
    notes->chkAdvCurrent->setChecked(true);
    EXPECT_TRUE(main.currentAdventureOnly);
    // Current Adventure sets the flag and binds the script source to the current-adventure
    // source's data set.
    EXPECT_EQ(shared->dsScrAdventure->DataSet(), shared->dsAdventureCurr->DataSet());
}


// The adventure's own texts stay bound on a page kept out of sight; the label names the page in front.
TEST_F(NoteWindowsTest, TheAdventureTextsStayBoundOnAHiddenPage)
{
    TformAdventure *notes = adventure();
    ASSERT_NE(notes, nullptr);
    // Two pages. The second, "Prev Details", is hidden and the first is shown.
    ASSERT_EQ(notes->page->count(), 2);
    EXPECT_EQ(notes->page->tabText(1), QStringLiteral("Prev Details"));
    EXPECT_FALSE(notes->page->isTabVisible(1));
    EXPECT_TRUE(notes->page->isTabVisible(0));
    for (const QString &field : TformAdventure::TextFields()) {
        // Each text field has an edit named "DBRichEdit" followed by the field name.
        auto *text = notes->findChild<TDBRichEdit98 *>(QStringLiteral("DBRichEdit%1").arg(field));
        ASSERT_NE(text, nullptr) << field.toStdString();
        EXPECT_TRUE(notes->page->widget(1)->isAncestorOf(text)) << field.toStdString();
        EXPECT_EQ(text->DataField(), field);
        EXPECT_EQ(text->DataSource(), shared->dsScrAdventure);
    }
    // labTab is visible and shows the title of the page in front.
    EXPECT_TRUE(notes->labTab->isVisibleTo(notes));
    EXPECT_EQ(notes->labTab->text(), notes->page->tabText(notes->page->currentIndex()));

    // The window's help describes what the user sees: no page of texts the window keeps out of sight.
    QFile help(TestFolders::contentFile(QStringLiteral("tutorial/MntAdventures.html")));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    // The help page must not name any of the hidden page's fields.
    const QString page = QString::fromUtf8(help.readAll());
    for (const QString &field : TformAdventure::TextFields())
        EXPECT_FALSE(page.contains(field)) << field.toStdString();
}
