/*
 * Tests the outlook bar: sections with buttons, each holding items linked to actions. A click can
 * select an item and run its action, switch sections, scroll the list, or start in-place editing
 * of an item's caption. Events are sent with sendEvent, so they are handled synchronously, and
 * only the smooth-scroll test has to run the event loop. The fixture turns smooth scrolling off so
 * that section switches take effect at once. Item and button positions come from the rects the bar
 * computes when it lays itself out, which is why the tests call HitTest(0, 0) before clicking.
 */
#include "qorparts/TFEGXOutlookBar.h"
#include "qorparts/TGXOutlookItem.h"
#include "qorparts/TGXOutlookItems.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, QPoint at)
{
    // A release reports no button still held, while a press reports the left one. Positions are
    // local to the widget, and the global position is mapped from them.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(
        type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget *widget, QPoint at)
{
    sendMouse(widget, QEvent::MouseButtonPress, at);
    sendMouse(widget, QEvent::MouseButtonRelease, at);
}

// Sends only a key press, with no release.
void pressKey(QWidget *widget, Qt::Key key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

// A bar like the main window's: two sections whose items run actions.
class TGXCustomOutlookBarTest : public ::testing::Test
{
protected:
    // Both sections hold the same two actions, so the captions in each are "Functions" and
    // "&Adventure". OnChange counts selection changes and OnItemClick records the clicked
    // captions.
    TGXCustomOutlookBarTest()
    {
        bar.SetSmoothScrolling(false);
        bar.resize(100, 300);
        for (const QString &caption : { QStringLiteral("Creatures"), QStringLiteral("Prepare") }) {
            TGXOutlookItems *section = bar.Add();
            section->SetCaption(caption);
            for (QAction *action : { &functions, &adventure })
                section->Add()->SetAction(action);
        }
        bar.OnChange = [this](TGXCustomOutlookBar *) { ++changes; };
        bar.OnItemClick
            = [this](TGXCustomOutlookBar *, TGXOutlookItem *item) { clickedItems << item->Caption(); };
        bar.show();
    }

    TGXOutlookItem *item(int section, int index) { return bar.GetIcons(section)->Item(index); }
    // iconOf and textOf look in the currently selected section, so after a switch they find the
    // other section's items.
    QPoint iconOf(int index) { return bar.GetIcons(bar.SelectedButton())->Item(index)->IconRect().center(); }
    QPoint textOf(int index) { return bar.GetIcons(bar.SelectedButton())->Item(index)->TextRect().center(); }
    QPoint buttonOf(int section) { return bar.GetIcons(section)->ButtonRect().center(); }

    QAction functions { QStringLiteral("Functions") };
    QAction adventure { QStringLiteral("&Adventure") };
    TFEGXOutlookBar bar;
    int changes = 0;
    QStringList clickedItems;
};

TEST_F(TGXCustomOutlookBarTest, ClickingAnItemSelectsItAndRunsItsAction)
{
    int triggered = 0;
    QObject::connect(&adventure, &QAction::triggered, [&] { ++triggered; });
    bar.HitTest(0, 0); // lays the bar out
    // A click on the icon runs the action once and selects item 1. The caption is reported as
    // stored, ampersand included, and counts as one change.
    click(&bar, iconOf(1));
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(bar.SelectedItem(), 1);
    EXPECT_EQ(clickedItems, QStringList { QStringLiteral("&Adventure") });
    EXPECT_EQ(changes, 1);
}

TEST_F(TGXCustomOutlookBarTest, DisabledItemRunsNothingButIsReported)
{
    int triggered = 0;
    QObject::connect(&adventure, &QAction::triggered, [&] { ++triggered; });
    item(0, 1)->SetEnabled(false);
    bar.HitTest(0, 0);
    click(&bar, iconOf(1));
    EXPECT_EQ(triggered, 0);
    // A disabled item is not selected and runs nothing, yet the click is still reported.
    EXPECT_EQ(bar.SelectedItem(), -1);
    EXPECT_EQ(clickedItems.size(), 1);
}

TEST_F(TGXCustomOutlookBarTest, ReleaseActsOnTheItemUnderTheMouse)
{
    int functionsRun = 0;
    QObject::connect(&functions, &QAction::triggered, [&] { ++functionsRun; });
    int adventureRun = 0;
    QObject::connect(&adventure, &QAction::triggered, [&] { ++adventureRun; });
    bar.HitTest(0, 0);
    // Pressing on item 0 and releasing on item 1 runs only item 1.
    sendMouse(&bar, QEvent::MouseButtonPress, iconOf(0));
    sendMouse(&bar, QEvent::MouseButtonRelease, iconOf(1));
    EXPECT_EQ(functionsRun, 0);
    EXPECT_EQ(adventureRun, 1);
}

TEST_F(TGXCustomOutlookBarTest, ClickingASectionButtonSwitchesSections)
{
    bar.HitTest(0, 0);
    click(&bar, buttonOf(1));
    EXPECT_EQ(bar.SelectedButton(), 1);
    EXPECT_EQ(changes, 1);
    // The section's items are now the ones under the slider.
    bar.HitTest(0, 0);
    // After the switch only the new section's items are laid out, and the old ones have null
    // rects.
    EXPECT_FALSE(item(1, 0)->IconRect().isNull());
    EXPECT_TRUE(item(0, 0)->IconRect().isNull());
}

TEST_F(TGXCustomOutlookBarTest, ChangingHandlerCanRefuse)
{
    // The refusal blocks the section switch and the item click alike: nothing is selected, run or
    // reported.
    bar.OnChanging = [](TGXCustomOutlookBar *, bool &canChange) { canChange = false; };
    int triggered = 0;
    QObject::connect(&functions, &QAction::triggered, [&] { ++triggered; });
    bar.HitTest(0, 0);
    click(&bar, buttonOf(1));
    click(&bar, iconOf(0));
    EXPECT_EQ(bar.SelectedButton(), 0);
    EXPECT_EQ(triggered, 0);
    EXPECT_TRUE(clickedItems.isEmpty());
}

TEST_F(TGXCustomOutlookBarTest, SmoothScrollingArrivesAfterTheSlide)
{
    bar.SetSmoothScrolling(true);
    bar.SetScrollDelay(0);
    bar.SetSelectedButton(1);
    // With smooth scrolling the switch is not immediate, and the loop waits at most about two
    // seconds for the slide to finish.
    EXPECT_EQ(bar.SelectedButton(), 0);
    for (int i = 0; i < 200 && bar.SelectedButton() != 1; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(bar.SelectedButton(), 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(TGXCustomOutlookBarTest, NegativeSectionMeansTheFirst)
{
    bar.SetSelectedButton(1);
    // -1 selects the first section, and 2, past the last of the two sections, leaves 0 here.
    bar.SetSelectedButton(-1);
    EXPECT_EQ(bar.SelectedButton(), 0);
    bar.SetSelectedButton(2);
    EXPECT_EQ(bar.SelectedButton(), 0);

    TGXCustomOutlookBar empty;
    // With no sections, -1 stays -1 and painting still works.
    empty.SetSelectedButton(-1);
    EXPECT_EQ(empty.SelectedButton(), -1);
    EXPECT_FALSE(empty.grab().isNull());
}

TEST_F(TGXCustomOutlookBarTest, ScrollButtonsMoveTheItems)
{
    // Ten items overflow the 300-pixel bar, so a scroll button appears. The scan clicks the first
    // point that hits a scroll button.
    for (int i = 0; i < 8; ++i)
        bar.GetIcons(0)->Add()->SetCaption(QStringLiteral("More %1").arg(i));
    bar.HitTest(0, 0);
    const QRect first = item(0, 0)->IconRect();
    TGXHit down;
    for (int y = 0; y < bar.height() && down.kind != hrButton; ++y) {
        for (int x = 0; x < bar.width() && down.kind != hrButton; ++x) {
            down = bar.HitTest(x, y);
            if (down.kind == hrButton)
                click(&bar, QPoint(x, y));
        }
    }
    ASSERT_EQ(down, (TGXHit { hrButton, 0 }));
    // One step down puts item 1 where item 0 was.
    EXPECT_EQ(bar.model().TopItem(), 1);
    bar.HitTest(0, 0);
    EXPECT_EQ(item(0, 1)->IconRect(), first);
}

TEST_F(TGXCustomOutlookBarTest, SelectedItemIsScrolledIntoViewAtTheBarsSize)
{
    for (int i = 0; i < 8; ++i)
        bar.GetIcons(0)->Add();
    // Item 1 is already visible, so the top stays at 0. Item 9, the last, has to be scrolled into
    // view.
    bar.SetSelectedItem(1);
    EXPECT_EQ(bar.model().TopItem(), 0);
    bar.SetSelectedItem(9);
    bar.HitTest(0, 0);
    EXPECT_FALSE(item(0, 9)->IconRect().isNull());
}

TEST_F(TGXCustomOutlookBarTest, AcceleratorMarksAreStrippedWhenDrawn)
{
    // A single "&" is removed and "&&" becomes "&". Turning stripping off shows the caption as
    // stored.
    EXPECT_EQ(bar.displayCaption(QStringLiteral("&Adventure")), QStringLiteral("Adventure"));
    EXPECT_EQ(bar.displayCaption(QStringLiteral("Tom && Jerry")), QStringLiteral("Tom & Jerry"));
    bar.SetStripAccChar(false);
    EXPECT_EQ(bar.displayCaption(QStringLiteral("&Adventure")), QStringLiteral("&Adventure"));
}

class OutlookInPlaceEdit : public TGXCustomOutlookBarTest
{
protected:
    OutlookInPlaceEdit()
    {
        bar.SetAllowEditing(true);
        bar.OnItemTextChange
            = [this](TGXCustomOutlookBar *, TGXOutlookItem *item) { edited << item->Caption(); };
        bar.HitTest(0, 0);
        // The first click makes the item the edit candidate, a click on its text starts editing.
        click(&bar, iconOf(0));
        click(&bar, textOf(0));
    }

    QStringList edited;
};

TEST_F(OutlookInPlaceEdit, EnterCommitsTheCaption)
{
    ASSERT_TRUE(bar.Editing());
    QLineEdit *editor = bar.editor();
    EXPECT_TRUE(editor->isVisible());
    // The editor opens with the whole caption selected.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Functions"));
    editor->setText(QStringLiteral("Helpers"));
    // Return commits: the editor hides, the caption changes and OnItemTextChange reports it.
    pressKey(editor, Qt::Key_Return);
    EXPECT_FALSE(bar.Editing());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(item(0, 0)->Caption(), QStringLiteral("Helpers"));
    EXPECT_EQ(edited, QStringList { QStringLiteral("Helpers") });
}

TEST_F(OutlookInPlaceEdit, EscapeCancels)
{
    ASSERT_TRUE(bar.Editing());
    bar.editor()->setText(QStringLiteral("Helpers"));
    // Escape restores the caption and reports nothing.
    pressKey(bar.editor(), Qt::Key_Escape);
    EXPECT_FALSE(bar.Editing());
    EXPECT_EQ(item(0, 0)->Caption(), QStringLiteral("Functions"));
    EXPECT_TRUE(edited.isEmpty());
}

TEST_F(OutlookInPlaceEdit, PressingTheBarCommits)
{
    ASSERT_TRUE(bar.Editing());
    bar.editor()->setText(QStringLiteral("Helpers"));
    // Pressing elsewhere on the bar commits the pending text.
    click(&bar, buttonOf(1));
    EXPECT_FALSE(bar.Editing());
    EXPECT_EQ(item(0, 0)->Caption(), QStringLiteral("Helpers"));
}

TEST_F(TGXCustomOutlookBarTest, NoEditingUnlessAllowed)
{
    bar.HitTest(0, 0);
    // Without SetAllowEditing the same two clicks never start editing.
    click(&bar, textOf(0));
    click(&bar, textOf(0));
    EXPECT_FALSE(bar.Editing());
}

} // namespace

// Pictures given by a loader are made when an item first needs one, once each; replacing the list drops
// the loader.
TEST_F(TGXCustomOutlookBarTest, LoadedImagesAreMadeOnFirstUseAndKept)
{
    QList<int> made;
    // Three pictures are announced and each is made only when first asked for; index 2 gives width
    // 8 + 2 = 10.
    bar.SetImageLoader(3, [&made](int index) {
        made << index;
        QPixmap picture(8 + index, 8);
        picture.fill(Qt::red);
        return picture;
    });
    EXPECT_TRUE(made.isEmpty());
    EXPECT_EQ(bar.ImageCount(), 3);
    EXPECT_EQ(bar.Image(2).width(), 10);
    EXPECT_EQ(bar.Image(2).width(), 10);
    // An index past the count gives a null pixmap without calling the loader.
    EXPECT_TRUE(bar.Image(3).isNull());
    EXPECT_EQ(made, QList<int>({ 2 }));
    // Images() makes the ones still missing, 0 then 1, and reuses picture 2.
    EXPECT_EQ(bar.Images().size(), 3);
    EXPECT_EQ(made, QList<int>({ 2, 0, 1 }));

    // The new list replaces the loaded pictures, and the loader is never called again.
    bar.SetImages({ QPixmap(4, 4) });
    EXPECT_EQ(bar.Image(0).width(), 4);
    EXPECT_TRUE(bar.Image(1).isNull());
    EXPECT_EQ(made.size(), 3);
}
