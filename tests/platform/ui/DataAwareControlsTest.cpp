/*
 * Tests the data-aware widgets against the open table from DataSetFixture. Each test binds a
 * control to the shared source and one field, then drives it with synthetic key, focus and mouse
 * events or emitted signals. It then checks three things: the control's text, the table's state,
 * and what Post leaves in the stored rows. The helpers type and leave stand in for the user: one
 * key press per character, and a focus-out that makes a control write what it holds. Tests that
 * change shared state, such as the source's data set or a pending edit, put it back before
 * returning.
 */
#include "DataSetFixture.h"

#include "platform/document/PictureBlob.h"
#include "platform/document/RtfReader.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBImage.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBRadioGroup.h"
#include "platform/ui/TDBRichEdit98.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TDateTimePicker.h"

#include "platform/db/EAbort.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <functional>
#include <vector>

namespace {

// Sends one KeyPress per character with key code 0 and the character only as the event's text, so
// a control sees the typed text, not a key; no KeyRelease follows.
void type(QWidget *control, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &press);
    }
}

void leave(QWidget *control)
{
    // A Tab focus-out is how the tests make a control write its held text into the field; no other
    // widget actually takes the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(control, &out);
}

class DataAwareControlsTest : public DataSetFixture
{
protected:
    void SetUp() override
    {
        // The fixture's setup runs first and the table is opened after it, so every control bound
        // later starts on the first record, whose Name is "Creature 1".
        DataSetFixture::SetUp();
        table.Open();
    }

    // Shows the window with a name box in it, types "zz" there and presses Escape.
    TDBEdit *typeAndEscapeIn(QWidget &window)
    {
        // Parented to the window, the edit is deleted with it; the returned pointer is only good
        // while that window lives.
        auto *edit = new TDBEdit(&window);
        edit->SetDataSource(&source);
        edit->SetDataField("Name");
        // Shown before typing so that Escape has a visible window to close; callers check
        // isVisible afterwards.
        window.show();
        type(edit, "zz");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(edit, &escape);
        return edit;
    }
};

TEST_F(DataAwareControlsTest, AnEditShowsTheCurrentRecordAndPostsWhatWasTyped)
{
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Name");
    EXPECT_EQ(edit.text(), "Creature 1");
    // The test expects the edit to limit its length to 30 characters for the Name field.
    EXPECT_EQ(edit.maxLength(), 30);
    table.Next();
    EXPECT_EQ(edit.text(), "Creature 2");

    // Typing appends at the end: "Creature 2" plus "x" gives "Creature 2x", and because the source
    // edits by itself the table enters dsEdit.
    type(&edit, "x");
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    // Leaving puts the text into the field only; storedName still gives the old name until Post
    // writes the row.
    leave(&edit);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Creature 2x");
    EXPECT_EQ(storedName(2), "Creature 2");
    table.Post();
    EXPECT_EQ(storedName(2), "Creature 2x");
}

TEST_F(DataAwareControlsTest, AnEditFollowsItsSourceOntoAnotherDataSet)
{
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Name");
    // A second table over the same rows, standing on another record.
    TTable other;
    other.SetDatabase(&database);
    other.SetTableName("beings");
    other.Open();
    other.Last();
    const QString last = other.FieldByName("Name")->AsString();
    ASSERT_NE(last, "Creature 1");
    // Switching the source's data set is expected to re-read the control at once, and later moves
    // of that set are followed too.
    source.SetDataSet(&other);
    EXPECT_EQ(edit.text(), last) << "the field of the data set the source now has";
    other.First();
    EXPECT_EQ(edit.text(), "Creature 1");
    // Set back to the fixture's table before other goes out of scope, so the source is not left on
    // a destroyed data set.
    source.SetDataSet(&table);
}

TEST_F(DataAwareControlsTest, TypedTextReachesTheFieldBeforeAPostWithoutLeavingTheControl)
{
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Name");
    TDBText label;
    label.SetDataSource(&source);
    label.SetDataField("Name");
    // No leave here: Post itself must take the edit's pending text, and the TDBText label on the
    // same field then shows the posted value.
    type(&edit, "!");
    table.Post();
    EXPECT_EQ(storedName(1), "Creature 1!");
    EXPECT_EQ(label.text(), "Creature 1!");
}

// Text typed into a control that still has the focus, so not written yet, is kept when the record is
// left, posted or read again, also by a move the program makes with the controls off; Cancel drops it.
TEST_F(DataAwareControlsTest, TypedTextNotYetWrittenIsKeptWhenTheRecordIsLeftPostedOrReadAgain)
{
    // Each entry pairs the text to type with the action that ends the typing; the name doubles as
    // the typed text, so a stored value equal to the name proves it arrived.
    const std::vector<std::pair<QString, std::function<void()>>> ways = {
        { "next", [this] { table.Next(); } },
        { "post", [this] { table.Post(); } },
        { "refresh", [this] { table.Refresh(); } },
        { "locate with the controls off",
            [this] {
                // The locate goes to ID 3 while the typing was on ID 1, and it happens with
                // controls disabled, so the held text must be written without any control
                // notification.
                table.DisableControls();
                table.Locate("ID", 3);
                table.EnableControls();
            } },
    };
    // The first record's field as text (a rich-text memo stores RTF).
    const auto stored = [this](const QString &field) {
        // A separate table reads the rows so the bound table's cursor and state are untouched;
        // every field goes through RtfReader, so RTF from the rich memo and plain text from the
        // others compare alike.
        TTable reader;
        reader.SetDatabase(&database);
        reader.SetTableName("beings");
        reader.Open();
        QTextDocument text;
        RtfReader::read(QStringView(reader.Lookup("ID", 1, field).toString()), text);
        return text.toPlainText();
    };
    const auto check = [&](auto &control, const QString &field, const char *kind) {
        control.SetDataSource(&source);
        control.SetDataField(field);
        // The binding named leave shadows the free function inside this loop, so leave() runs the
        // action; after the loop, leave(&control) is again the focus-out helper.
        for (const auto &[way, leave] : ways) {
            table.First();
            // Select all so the typed text replaces the field instead of appending to it.
            control.selectAll();
            type(&control, way);
            leave();
            EXPECT_EQ(table.State(), TDataSetState::dsBrowse) << kind << ", " << way.toStdString();
            EXPECT_EQ(stored(field), way) << kind;
        }
        // After the loop the first record holds the last way's text; typing "dropped" and
        // cancelling must leave that text and end the edit, even though the focus-out comes after
        // Cancel.
        table.First();
        control.selectAll();
        type(&control, "dropped");
        table.Cancel();
        leave(&control);
        EXPECT_EQ(stored(field), ways.back().first) << kind;
        EXPECT_EQ(table.State(), TDataSetState::dsBrowse) << kind;
    };
    {
        TDBEdit edit;
        check(edit, "Name", "edit");
    }
    {
        TDBMemo memo;
        check(memo, "Notes", "memo");
    }
    {
        TDBRichEdit98 rich;
        check(rich, "Notes", "rich-text memo");
    }
}

// A control still holding a value while its record is browsed (the edit it was typed for ended without
// asking it) starts the edit it needs when asked to write; where the record cannot be edited the value goes.
TEST_F(DataAwareControlsTest, AValueHeldWhileTheRecordIsBrowsedStartsTheEditItNeeds)
{
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Name");
    // setText alone does not mark the control as changed; SetModified fakes a value held while the
    // table is already browsing.
    edit.setText("held");
    edit.DataLink().SetModified();
    table.Post();
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(storedName(1), "held");

    // With AutoEdit off, Post cannot start the edit the held value needs, so the control is
    // expected to drop the value, show the stored "held" again and clear Modified.
    source.SetAutoEdit(false);
    edit.setText("not editable");
    edit.DataLink().SetModified();
    table.Post();
    EXPECT_EQ(edit.text(), "held");
    EXPECT_FALSE(edit.DataLink().Modified());
    EXPECT_EQ(storedName(1), "held");
}

TEST_F(DataAwareControlsTest, EscapeDropsWhatWasTyped)
{
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Name");
    // Escape after typing "zz" puts back the field's text; the leave that follows then has nothing
    // new to write.
    type(&edit, "zz");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&edit, &escape);
    EXPECT_EQ(edit.text(), "Creature 1");
    leave(&edit);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Creature 1");
}

// In a dialog Escape is its Cancel: with a name typed the dialog still closes, and the record keeps its value.
TEST_F(DataAwareControlsTest, EscapeInADialogDropsWhatWasTypedAndCancelsTheDialog)
{
    QDialog dialog;
    // Escape is sent to the edit inside the dialog; the test expects the dialog to close as
    // rejected and the typed "zz" to be gone from both control and row.
    dialog.setWindowModality(Qt::WindowModal);
    TDBEdit *edit = typeAndEscapeIn(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(edit->text(), "Creature 1");
    leave(edit);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Creature 1");
    EXPECT_EQ(storedName(1), "Creature 1");
}

// A dialog whose closing posts the record, as the note editor's does.
class PostingDialog : public QDialog
{
public:
    // Holds a reference, so the table must outlive the dialog.
    explicit PostingDialog(TDataSet &table)
        : m_table(table)
    {
    }
    void done(int result) override
    {
        // Posts only when an edit is open; in browse there is nothing to write and QDialog::done
        // runs alone.
        if (m_table.State() == TDataSetState::dsEdit)
            m_table.Post();
        QDialog::done(result);
    }

private:
    TDataSet &m_table;
};

// Escape is that dialog's Cancel too, and its closing keeps what was typed.
TEST_F(DataAwareControlsTest, EscapeInADialogThatPostsOnClosingKeepsWhatWasTyped)
{
    PostingDialog dialog(table);
    TDBEdit *edit = typeAndEscapeIn(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The expected stored and shown text keep the "zz", so here Escape closes the dialog without
    // the edit first dropping what was typed.
    EXPECT_EQ(storedName(1), "Creature 1zz");
    EXPECT_EQ(edit->text(), "Creature 1zz");
}

// A screen run modally closes on Escape as by its close box: what was typed reaches the record.
TEST_F(DataAwareControlsTest, EscapeInAScreenRunModallyClosesItAndKeepsWhatWasTyped)
{
    QWidget screen;
    // A plain widget has no Escape handling of its own; EscapeCloses attached to it makes Escape
    // close the screen, and the edit keeps "Creature 1zz" until leave writes it.
    EscapeCloses escapeCloses(screen);
    screen.setWindowModality(Qt::ApplicationModal);
    TDBEdit *edit = typeAndEscapeIn(screen);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(edit->text(), "Creature 1zz");
    leave(edit);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), "Creature 1zz");
}

// A record read again with the same text (after every post) leaves the memo's text and the reader's place
// in it alone; another record's text is shown.
TEST_F(DataAwareControlsTest, AMemoReadAgainKeepsTheReadersPlaceInAnUnchangedText)
{
    TDBMemo memo;
    memo.SetDataSource(&source);
    memo.SetDataField("Name");
    QTextCursor cursor = memo.textCursor();
    // The caret sits after "Crea"; Refresh re-reads the same "Creature 1", and the memo is
    // expected not to reset its text, so the caret stays at 4.
    cursor.setPosition(4);
    memo.setTextCursor(cursor);
    table.Refresh();
    EXPECT_EQ(memo.toPlainText(), "Creature 1");
    EXPECT_EQ(memo.textCursor().position(), 4);

    // A different record's text does replace the memo's content.
    table.Next();
    EXPECT_EQ(memo.toPlainText(), "Creature 2");
    table.Prior();
    EXPECT_EQ(memo.toPlainText(), "Creature 1");
}

TEST_F(DataAwareControlsTest, TypingStartsNoEditWhereTheSourceDoesNotEditByItself)
{
    source.SetAutoEdit(false);
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Name");
    // With AutoEdit off, typing is ignored: the table stays in browse and the text is unchanged
    // until an explicit Edit.
    type(&edit, "x");
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(edit.text(), "Creature 1");
    table.Edit();
    type(&edit, "x");
    EXPECT_EQ(edit.text(), "Creature 1x");
    table.Post();
    EXPECT_EQ(storedName(1), "Creature 1x");
}

TEST_F(DataAwareControlsTest, AValueTheFieldRefusesIsReportedAndKept)
{
    DialogHook hook;
    // Exactly one error dialog is expected, answered Ok by the hook, so no real message box blocks
    // the test.
    hook.expect(DialogKind::Error, DialogResult::Ok);
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("HP");
    edit.selectAll();
    // HP is an integer field, so "many" is refused on leave; the text and the Modified flag stay
    // while the field keeps its value of 10.
    type(&edit, "many");
    leave(&edit);
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(edit.text(), "many");
    EXPECT_EQ(table.FieldByName("HP")->AsInteger(), 10);
    EXPECT_TRUE(edit.DataLink().Modified());
    // Ends the edit that the typing started.
    table.Cancel();
}

TEST_F(DataAwareControlsTest, ControlsAreReadOnlyWhereTheDataCannotChange)
{
    table.Close();
    table.SetReadOnly(true);
    table.Open();
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Name");
    EXPECT_TRUE(edit.isReadOnly());
    TDBMemo memo;
    memo.SetDataSource(&source);
    memo.SetDataField("Name");
    EXPECT_TRUE(memo.isReadOnly());
    // QTextEdit's read-only flag does not block setPlainText, so the test expects the memo itself
    // to put the record's text back and start no edit.
    memo.setPlainText("changed");
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(memo.toPlainText(), "Creature 1");

    table.Close();
    table.SetReadOnly(false);
    table.Open();
    EXPECT_FALSE(edit.isReadOnly());
    // The control's own read-only flag holds even where the table is writable.
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
}

TEST_F(DataAwareControlsTest, ACheckBoxReadsAndWritesLogicalsOrGivenValues)
{
    struct Case
    {
        const char *field;
        QString checkedValues;
        QString uncheckedValues;
        QVariant stored;
        Qt::CheckState shown;
        QVariant writtenWhenTicked;
    };
    const Case cases[] = {
        { "Active", "True", "False", true, Qt::Checked, "True" },
        { "Active", "True", "False", false, Qt::Unchecked, "True" },
        { "Name", "Yes;Y", "No", "y", Qt::Checked, "Yes" },
        { "Name", "Yes;Y", "No", "NO", Qt::Unchecked, "Yes" },
        { "Name", "Yes;Y", "No", "maybe", Qt::PartiallyChecked, "Yes" },
        { "HP", "1", "0", 0, Qt::Unchecked, 1 },
    };
    // Matching is expected to be case-insensitive against any value in a ";"-separated list. For
    // example, "y" matches "Yes;Y" and shows Checked, while "maybe" matches neither list and shows
    // PartiallyChecked because graying is allowed. Ticking writes the first checked value, "Yes".
    for (const Case &c : cases) {
        TDBCheckBox box;
        box.SetAllowGrayed(true);
        box.SetValueChecked(c.checkedValues);
        box.SetValueUnchecked(c.uncheckedValues);
        box.SetDataSource(&source);
        box.SetDataField(c.field);
        // Edit is needed before SetValue; the Cancel at the end of each pass undoes it, so every
        // case starts from the stored row.
        table.Edit();
        table.FieldByName(c.field)->SetValue(c.stored);
        EXPECT_EQ(box.checkState(), c.shown) << c.field << " " << c.stored.toString().toStdString();
        // setCheckState emits no clicked signal, so the click is emitted by hand to stand for the
        // user.
        box.setCheckState(Qt::Checked);
        emit box.clicked(true);
        leave(&box);
        EXPECT_EQ(table.FieldByName(c.field)->AsString(), c.writtenWhenTicked.toString()) << c.field;
        table.Cancel();
    }
}

TEST_F(DataAwareControlsTest, AComboBoxTakesTheChosenItem)
{
    TDBComboBox combo;
    combo.addItems({ "Creature 1", "Goblin" });
    combo.SetDataSource(&source);
    combo.SetDataField("Name");
    // Index 0 is shown because the first item's text equals the current Name.
    EXPECT_EQ(combo.currentIndex(), 0);
    // setCurrentIndex does not emit textActivated; the signal is emitted by hand as a user's
    // choice would emit it.
    combo.setCurrentIndex(1);
    emit combo.textActivated("Goblin");
    table.Post();
    EXPECT_EQ(storedName(1), "Goblin");
}

// A radio group shows the button of the stored value (none for a value no button has) and writes a
// clicked button's value at once; without values it stores the caption.
TEST_F(DataAwareControlsTest, ARadioGroupChecksTheStoredValuesButtonAndWritesAClickAtOnce)
{
    TDBRadioGroup hp;
    hp.SetItems({ "Ten", "Twenty", "Thirty" });
    hp.SetValues({ "10", "20", "30" });
    hp.SetDataSource(&source);
    hp.SetDataField("HP");
    // Stored HP 10 matches the first value, so its caption's button is checked.
    EXPECT_EQ(hp.ItemIndex(), 0);
    // A click writes at once: the table enters dsEdit and HP becomes the third value, 30.
    hp.Button(2)->click();
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(table.FieldByName("HP")->AsInteger(), 30);
    table.Post();
    table.Last(); // HP 50: no button
    EXPECT_EQ(hp.ItemIndex(), -1);
    EXPECT_FALSE(hp.Button(0)->isChecked() || hp.Button(1)->isChecked() || hp.Button(2)->isChecked());
    table.First();
    // Back on the first record, the posted 30 now checks the third button.
    EXPECT_EQ(hp.ItemIndex(), 2);

    TDBRadioGroup name;
    // Without SetValues the captions are the values, so clicking "Goblin" stores that caption.
    name.SetItems({ "Creature 1", "Goblin" });
    name.SetDataSource(&source);
    name.SetDataField("Name");
    EXPECT_EQ(name.ItemIndex(), 0);
    name.Button(1)->click();
    table.Post();
    EXPECT_EQ(storedName(1), "Goblin");
    name.SetReadOnly(true);
    // A read-only group disables its buttons instead of ignoring clicks.
    EXPECT_FALSE(name.Button(0)->isEnabled());
}

TEST_F(DataAwareControlsTest, ALookupComboShowsTheListFieldAndStoresTheKey)
{
    TTable list;
    list.SetDatabase(&database);
    list.SetTableName("beings");
    TDataSource listSource;
    listSource.SetDataSet(&list);
    list.Open();
    // The list is left on its last row so the test can check that filling the combo does not move
    // it.
    list.Last();

    TDBLookupComboBox combo;
    combo.SetListSource(&listSource);
    combo.SetKeyField("ID");
    combo.SetListField("Name");
    combo.SetDataSource(&source);
    combo.SetDataField("HP"); // holds a creature ID here
    // One item per list row; item 2 is the third row, ID 3, "Creature 3".
    ASSERT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.itemText(2), "Creature 3");
    // Filling the combo must leave the list's cursor where it was.
    EXPECT_EQ(list.RecNo(), 5);

    table.Edit();
    // Writing key 4 into the data field makes the combo show that key's list text.
    table.FieldByName("HP")->SetAsInteger(4);
    EXPECT_EQ(combo.currentText(), "Creature 4");
    combo.setCurrentIndex(1);
    // Index 1 is the second row, so key 2 is written and also read back as KeyValue.
    emit combo.activated(1);
    table.Post();
    EXPECT_EQ(table.FieldByName("HP")->AsInteger(), 2);
    EXPECT_EQ(combo.KeyValue().toInt(), 2);
}

// A choice from the list, by mouse or by key, is in the field the moment it is made: the focus need not
// leave the box, and a handler of the choice sees the field changed.
TEST_F(DataAwareControlsTest, ALookupComboWritesTheChoiceAtOnce)
{
    TTable list;
    list.SetDatabase(&database);
    list.SetTableName("beings");
    TDataSource listSource;
    listSource.SetDataSet(&list);
    list.Open();

    TDBLookupComboBox combo;
    combo.SetListSource(&listSource);
    combo.SetKeyField("ID");
    combo.SetListField("Name");
    combo.SetDataSource(&source);
    combo.SetDataField("HP"); // holds a creature ID here
    std::vector<int> seenByHandler;
    // Connected after the combo is bound; Qt runs slots in connection order, and the handler is
    // expected to see the field already holding the chosen key.
    QObject::connect(&combo, &QComboBox::activated, &combo,
        [&] { seenByHandler.push_back(table.FieldByName("HP")->AsInteger()); });

    combo.setCurrentIndex(2);
    // Index 2 is ID 3; it is in the field at once, and Modified stays false because nothing waits
    // for a focus-out.
    emit combo.activated(2); // a click in the open list
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(table.FieldByName("HP")->AsInteger(), 3);
    EXPECT_FALSE(combo.DataLink().Modified()) << "nothing waits for the focus to leave";

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Down moves to index 3, "Creature 4", and QComboBox reports key navigation through activated,
    // so 4 is written and the handler records 3 then 4.
    QApplication::sendEvent(&combo, &down);
    EXPECT_EQ(combo.currentText(), "Creature 4");
    EXPECT_EQ(table.FieldByName("HP")->AsInteger(), 4);
    EXPECT_EQ(seenByHandler, (std::vector<int> { 3, 4 }));
    table.Post();
    EXPECT_EQ(table.FieldByName("HP")->AsInteger(), 4);
}

TEST_F(DataAwareControlsTest, NavigatorButtonsAreEnabledWhereTheirActionFits)
{
    TDBNavigator navigator;
    navigator.SetDataSource(&source);
    const auto enabled = [&](std::initializer_list<TNavigateBtn> buttons) {
        QList<TNavigateBtn> result;
        for (TNavigateBtn button : buttons)
            if (navigator.ButtonEnabled(button))
                result << button;
        return result;
    };
    using enum TNavigateBtn;
    // On the first record, only forward moves make sense.
    EXPECT_EQ(enabled({ nbFirst, nbPrior, nbNext, nbLast }), (QList<TNavigateBtn> { nbNext, nbLast }));
    navigator.BtnClick(nbLast);
    EXPECT_EQ(table.RecNo(), 5);
    EXPECT_EQ(enabled({ nbFirst, nbPrior, nbNext, nbLast }), (QList<TNavigateBtn> { nbFirst, nbPrior }));
    EXPECT_EQ(enabled({ nbEdit, nbPost, nbCancel }), (QList<TNavigateBtn> { nbEdit }));
    // In dsEdit, Post and Cancel are enabled, while Edit and Refresh are not.
    navigator.BtnClick(nbEdit);
    EXPECT_EQ(enabled({ nbEdit, nbPost, nbCancel, nbRefresh }), (QList<TNavigateBtn> { nbPost, nbCancel }));
    navigator.BtnClick(nbCancel);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);

    // On the first or last row, however the cursor came there, there is nowhere to go that way.
    const int last = table.FieldByName("ID")->AsInteger();
    // last holds the ID of row 5, read before the cursor moves away.
    table.First();
    const int first = table.FieldByName("ID")->AsInteger();
    table.Next();
    table.Prior();
    EXPECT_EQ(enabled({ nbFirst, nbPrior, nbNext, nbLast }), (QList<TNavigateBtn> { nbNext, nbLast })) << "prior";
    table.Last();
    ASSERT_TRUE(table.Locate("ID", first));
    EXPECT_EQ(enabled({ nbFirst, nbPrior, nbNext, nbLast }), (QList<TNavigateBtn> { nbNext, nbLast })) << "located";
    ASSERT_TRUE(table.Locate("ID", last));
    EXPECT_EQ(enabled({ nbFirst, nbPrior, nbNext, nbLast }), (QList<TNavigateBtn> { nbFirst, nbPrior }))
        << "located last";
    // While appending, the navigator is expected to keep First and Prior available.
    table.Append();
    EXPECT_EQ(enabled({ nbFirst, nbPrior }), (QList<TNavigateBtn> { nbFirst, nbPrior })) << "appending";
    table.Cancel();
    EXPECT_EQ(enabled({ nbFirst, nbPrior, nbNext, nbLast }), (QList<TNavigateBtn> { nbFirst, nbPrior }))
        << "the append cancelled";
    // Deletes rows until one is left; a single row is both first and last, so no move button fits.
    while (table.RecordCount() > 1)
        table.Delete();
    EXPECT_TRUE(enabled({ nbFirst, nbPrior, nbNext, nbLast }).isEmpty()) << "one row left after deletes";

    table.Close();
    // A closed table disables every button.
    EXPECT_TRUE(enabled({ nbFirst, nbNext, nbInsert, nbRefresh }).isEmpty());
    table.SetReadOnly(true);
    table.Open();
    // A read-only table allows only Refresh among the changing buttons.
    EXPECT_EQ(enabled({ nbInsert, nbDelete, nbEdit, nbRefresh }), (QList<TNavigateBtn> { nbRefresh }));
}

TEST_F(DataAwareControlsTest, NavigatorActionsPassTheHookAndTheDeleteQuestion)
{
    TDBNavigator navigator;
    navigator.SetDataSource(&source);
    QList<TNavigateBtn> before;
    QList<TNavigateBtn> after;
    // BeforeAction runs on every click; calling Abort in it for Insert stops the insert, and
    // OnClick is not called for it.
    navigator.SetBeforeAction([&](TDBNavigator *, TNavigateBtn button) {
        before << button;
        if (button == TNavigateBtn::nbInsert)
            Abort();
    });
    navigator.SetOnClick([&](TDBNavigator *, TNavigateBtn button) { after << button; });

    navigator.BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    DialogHook hook;
    // The first delete question is answered No and the second Yes, so the count goes 5, 5, 4.
    // OnClick still runs for the refused delete.
    hook.expect(DialogKind::Confirm, DialogResult::No).expect(DialogKind::Confirm, DialogResult::Yes);
    navigator.BtnClick(TNavigateBtn::nbDelete);
    EXPECT_EQ(table.RecordCount(), 5);
    navigator.BtnClick(TNavigateBtn::nbDelete);
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(hook.shown()[0].text, "Delete record?");
    EXPECT_EQ(before,
        (QList<TNavigateBtn> { TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbDelete }));
    EXPECT_EQ(after, (QList<TNavigateBtn> { TNavigateBtn::nbDelete, TNavigateBtn::nbDelete }));
}

TEST_F(DataAwareControlsTest, NavigatorShowsAFailedPostAndKeepsTheEdit)
{
    DialogHook hook;
    hook.expect(DialogKind::Error, DialogResult::Ok);
    TDBNavigator navigator;
    navigator.SetDataSource(&source);
    table.Edit();
    // A cleared Name is expected to make Post fail; the navigator shows the error and leaves the
    // record in dsEdit.
    table.FieldByName("Name")->Clear();
    navigator.BtnClick(TNavigateBtn::nbPost);
    EXPECT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    table.Cancel();
}

TEST_F(DataAwareControlsTest, ThePickerReportsOnlyTheUsersChanges)
{
    TDateTimePicker picker;
    int changes = 0;
    picker.SetOnChange([&](TDateTimePicker *) { ++changes; });
    const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // A date set by the program does not call OnChange.
    picker.SetDateTime(noon);
    EXPECT_EQ(picker.DateTime(), noon);
    EXPECT_EQ(changes, 0);
    picker.setCurrentSection(QDateTimeEdit::DaySection);
    // A step in the day section counts as the user's change: one call, and the date moves forward
    // by one day.
    picker.stepBy(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker.DateTime().date(), QDate(2026, 3, 2));
}

TEST_F(DataAwareControlsTest, ThePickerShowsDatesOfOldCampaignYears)
{
    TDateTimePicker picker;
    const QDateTime longAgo(QDate(1205, 6, 1), QTime(0, 0), Qt::UTC);
    // A year far before the usual picker range must round-trip exactly.
    picker.SetDateTime(longAgo);
    EXPECT_EQ(picker.DateTime(), longAgo);
}

TEST_F(DataAwareControlsTest, APictureLoadedFromAFileIsStoredAsABitmap)
{
    // An 8 by 6 image saved as PNG; the picture control is expected to store it as a bitmap
    // whatever format the file had.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = folder.filePath("red.png");
    ASSERT_TRUE(image.save(png));

    TDBImage picture;
    picture.SetDataSource(&source);
    picture.SetDataField("Portrait");
    EXPECT_TRUE(picture.Picture().isNull());
    // A missing file returns false and the field stays empty, so the following load is the one
    // that changes the record.
    EXPECT_FALSE(picture.LoadFromFile(folder.filePath("missing.png")));
    ASSERT_TRUE(picture.LoadFromFile(png));
    table.Post();
    const QByteArray stored = table.FieldByName("Portrait")->AsBytes();
    EXPECT_EQ(PictureBlob::detect(stored), PictureBlob::Format::Bmp);
    EXPECT_EQ(PictureBlob::toImage(stored).size(), QSize(8, 6));
    EXPECT_EQ(picture.Picture().size(), QSize(8, 6));
    EXPECT_TRUE(picture.SaveToFile(folder.filePath("out.bmp")));
}

TEST_F(DataAwareControlsTest, ARichTextMemoKeepsRtfInItsField)
{
    table.Edit();
    // The RTF "Hello" plus a bold group reads as the plain text "Hello bold".
    table.FieldByName("Notes")->SetAsString("{\\rtf1 Hello {\\b bold}}");
    table.Post();
    TDBRichEdit98 memo;
    memo.SetDataSource(&source);
    memo.SetDataField("Notes");
    EXPECT_EQ(memo.toPlainText(), "Hello bold");

    memo.moveCursor(QTextCursor::End);
    // A change made by the program counts for Post, which writes the whole content back as RTF;
    // reading it back gives "Hello bold more".
    memo.insertPlainText(" more");
    table.Post();
    const QString stored = table.FieldByName("Notes")->AsString();
    EXPECT_TRUE(stored.startsWith("{\\rtf1"));
    QTextDocument readBack;
    RtfReader::read(stored.toLatin1(), readBack);
    EXPECT_EQ(readBack.toPlainText(), "Hello bold more");
}

TEST_F(DataAwareControlsTest, ARichTextMemoShowsCharactersBeyondLatin1)
{
    table.Edit();
    // As a memo decoded from Windows-1252 bytes, or written with other characters, gives its RTF.
    table.FieldByName("Notes")->SetAsString(QString("{\\rtf1 caf\u00E9 \u20AC5 \u0416}"));
    table.Post();
    TDBRichEdit98 memo;
    memo.SetDataSource(&source);
    memo.SetDataField("Notes");
    EXPECT_EQ(memo.toPlainText(), QString("caf\u00E9 \u20AC5 \u0416"));
}

TEST_F(DataAwareControlsTest, ClickingALinkInARichTextMemoHandsItOn)
{
    table.Edit();
    // The link starts after "see " at offset 4, so position 10 lies inside it.
    table.FieldByName("Notes")->SetAsString("see http://qor.local/encyc:12 for more");
    table.Post();
    TDBRichEdit98 memo;
    memo.resize(400, 200);
    memo.SetDataSource(&source);
    memo.SetDataField("Notes");
    memo.show();
    QApplication::processEvents();
    QStringList followed;
    // A static hook; it is reset to nullptr before followed goes out of scope, since the lambda
    // captures it by reference.
    TDBRichEdit98::DefaultURL = [&](TDBRichEdit98 *, const QString &url) { followed << url; };
    QTextCursor atLink(memo.document());
    atLink.setPosition(10);
    const QPoint point = memo.cursorRect(atLink).center();
    // Press then release at the same point form the click; a press alone is not expected to follow
    // the link.
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, point, memo.viewport()->mapToGlobal(QPointF(point)), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(memo.viewport(), &event);
    }
    TDBRichEdit98::DefaultURL = nullptr;
    EXPECT_EQ(followed, QStringList { "http://qor.local/encyc:12" });
    // Position 0, inside "see", has no link under it.
    EXPECT_TRUE(memo.linkAt(memo.cursorRect(QTextCursor(memo.document())).center()).isEmpty());
}

TEST_F(DataAwareControlsTest, EveryKindOfLinkIsShownAsALinkAndHandedOn)
{
    const QString text = "ask gm@example.org or e-mail:gm@example.org, see encyc:12, ftp://files.example.org/a "
                         "and plain words";
    table.Edit();
    table.FieldByName("Notes")->SetAsString(text);
    table.Post();
    TDBRichEdit98 memo;
    memo.resize(900, 200);
    memo.SetDataSource(&source);
    memo.SetDataField("Notes");
    memo.show();
    QApplication::processEvents();
    // Link styling is looked for among the first block's layout formats, not the document's
    // character formats. An offset outside every range gives a default format, whose underline is
    // off.
    const QList<QTextLayout::FormatRange> shown = memo.document()->firstBlock().layout()->formats();
    const auto formatAt = [&](qsizetype at) {
        for (const QTextLayout::FormatRange &range : shown)
            if (at >= range.start && at < range.start + range.length)
                return range.format;
        return QTextCharFormat();
    };
    const struct
    {
        const char *link;
        bool black;
    } links[] = { { "gm@example.org", false }, { "e-mail:gm@example.org", false }, { "encyc:12", true },
        { "ftp://files.example.org/a", false } };
    // Each link is found by its text and probed two characters in, which is inside it; all of them
    // must be underlined, and only the entry marked black has its colour checked.
    for (const auto &expected : links) {
        const qsizetype at = text.indexOf(QLatin1String(expected.link));
        ASSERT_GE(at, 0);
        QTextCursor inside(memo.document());
        inside.setPosition(int(at) + 2);
        EXPECT_EQ(memo.linkAt(memo.cursorRect(inside).center()), QLatin1String(expected.link)) << expected.link;
        EXPECT_TRUE(formatAt(at + 2).fontUnderline()) << expected.link;
        if (expected.black) {
            EXPECT_EQ(formatAt(at + 2).foreground().color(), QColor(Qt::black)) << expected.link;
        }
    }
    QTextCursor words(memo.document());
    words.setPosition(int(text.indexOf(QLatin1String("plain"))) + 2);
    EXPECT_TRUE(memo.linkAt(memo.cursorRect(words).center()).isEmpty());
}

// Unlike type, this sends a key code with no text, for keys such as Home, End and Escape.
void pressKey(QWidget *control, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(control, &event);
}

TEST_F(DataAwareControlsTest, RichTextUndoTakesBackOneWordOrTypingRunAtATime)
{
    table.Edit();
    table.FieldByName("Notes")->SetAsString("{\\rtf1 Note}");
    table.Post();
    TDBRichEdit98 memo;
    memo.SetDataSource(&source);
    memo.SetDataField("Notes");
    memo.moveCursor(QTextCursor::End);
    type(&memo, " two words");
    // The caret goes away and comes back: what is typed then is another edit.
    pressKey(&memo, Qt::Key_Home);
    pressKey(&memo, Qt::Key_End);
    type(&memo, "X");
    ASSERT_EQ(memo.toPlainText(), "Note two wordsX");
    const QStringList expected { "Note two words", "Note two", "Note" };
    // Undo removes "X", then " words", then " two", one word or typing run at a time.
    for (const QString &after : expected) {
        memo.undo();
        EXPECT_EQ(memo.toPlainText(), after);
    }
    // Loading the record is not an undo step, so nothing is left to undo.
    EXPECT_FALSE(memo.document()->isUndoAvailable()) << "the record as loaded is the oldest step";
}

TEST_F(DataAwareControlsTest, ARichTextMemoShowsTheRecordAfterEscapeAndKeepsWhatWasPosted)
{
    TDBRichEdit98 memo;
    memo.SetDataSource(&source);
    memo.SetDataField("Notes");
    type(&memo, "kept");
    table.Post();
    EXPECT_EQ(memo.toPlainText(), "kept");
    type(&memo, " dropped");
    // Escape re-reads the record, dropping " dropped" and showing the posted "kept", which moving
    // away and back also shows.
    pressKey(&memo, Qt::Key_Escape);
    EXPECT_EQ(memo.toPlainText(), "kept") << "the record's text, read again";
    table.Next();
    table.Prior();
    EXPECT_EQ(memo.toPlainText(), "kept");
}

} // namespace
