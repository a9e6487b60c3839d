/*
 * Drives the whole editor window, TForm1, through its handlers and through mouse and key events,
 * with every question, dialog and file chooser answered by ScriptedPrompts. The fixture writes the
 * tilesets into a temporary folder and builds an editor over it for each test. A test queues
 * answers, file names and a dialog callback on the prompts, calls a command, then checks the
 * document, its undo history, the renderer and the widgets. Some tests build their own dialogs or
 * another editor to check focus, placement and sizing on the screen, so they need a running
 * QApplication with a display.
 */
#include "FixtureSheets.h"
#include "platform/ui/WindowKeeper.h"

#include "tilemap/MapDocument.h"
#include "tilemap/MapFile.h"
#include "tilemap/screens/DialogPrompts.h"
#include "tilemap/screens/EditorPrompts.h"
#include "tilemap/screens/ListChoiceDialog.h"
#include "tilemap/screens/MapBox.h"
#include "tilemap/screens/TAddTilesetForm.h"
#include "tilemap/screens/TDoorForm.h"
#include "tilemap/screens/TForm1.h"
#include "tilemap/screens/TGetMapName.h"
#include "tilemap/screens/TKvAbout.h"
#include "tilemap/screens/TPrintConfig.h"

#include "platform/ui/WindowKeeper.h"
#include "tilemap/screens/TTileDescForm.h"
#include "tilemap/screens/TTilesetForm.h"
#include "tilemap/screens/TYesNo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// Answers the editor's questions from queues the test fills, and records what it was told.
class ScriptedPrompts : public EditorPrompts
{
public:
    // Records each question. When the queue is empty the answer is false, the same as a No.
    bool confirm(const QString &message, const QString &, const QString &) override
    {
        questions << message;
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Queued cancels are used up first, each recorded as a question. After that the save question
    // is answered from the same queue as confirm, with true meaning save and false meaning
    // discard.
    SaveAnswer askToSave(const QString &message, const QString &yes, const QString &no) override
    {
        if (cancels > 0) {
            questions << message;
            --cancels;
            return SaveAnswer::Cancel;
        }
        return confirm(message, yes, no) ? SaveAnswer::Save : SaveAnswer::Discard;
    }
    // Records the dialog's object name. Without a callback every dialog is rejected, so a test
    // that sets no onDialog sees each dialog cancelled.
    int exec(QDialog &dialog) override
    {
        shown << dialog.objectName();
        return onDialog ? onDialog(dialog) : QDialog::Rejected;
    }
    // Records the title of each save dialog, so tests can count how many were opened and when.
    QString saveFileName(
        const QString &title, const QString &, const QString &, const QString &, bool) override
    {
        fileTitles << title;
        return take(saveNames);
    }
    QString openFileName(const QString &, const QString &) override { return take(openNames); }
    void message(const QString &text) override { messages << text; }
    // The print goes to the PDF file named by pdf, and the print dialog is never refused.
    bool preparePrinter(QPrinter &printer, const QString &) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }

    // An empty queue answers with an empty name.
    static QString take(std::deque<QString> &queue)
    {
        if (queue.empty())
            return {};
        QString next = queue.front();
        queue.pop_front();
        return next;
    }

    // Answers for confirm and for the save questions left after the cancels, taken from the front.
    std::deque<bool> answers;
    // Save questions still to be cancelled (Escape or the close box) before the answers are taken.
    int cancels = 0;
    // File names handed out in order, one for each save or open dialog.
    std::deque<QString> saveNames, openNames;
    // Called for each dialog passed to exec. Its return value is the dialog's result, and it may
    // fill the dialog's fields first.
    std::function<int(QDialog &)> onDialog;
    // Every confirm question and cancelled save question, in order; the object names of the
    // dialogs run; the texts passed to message; and the titles of the save dialogs.
    QStringList questions, shown, messages, fileTitles;
    QString pdf;
};

class TileMapEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FixtureSheets::writeTilesets(QDir(dir.path())));
        editor = std::make_unique<TForm1>(dir.path(), &prompts);
        // A fixed size keeps the view positions that stroke and hover use on the map.
        editor->resize(660, 722);
    }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Sends the event straight to the map view, so coordinates are the view's own pixels. A
    // release carries no held buttons, and any other event holds the button given.
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {})
    {
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, editor->mapBox->mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(editor->mapBox, &event);
    }
    // A left-button stroke over the view's pixels.
    void stroke(const QList<QPoint> &points)
    {
        // Press at the first point, then a move at every point including the first, then release
        // at the last, so a one-point stroke still paints its cell.
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, points.first());
        for (const QPoint &at : points)
            mouse(QEvent::MouseMove, Qt::NoButton, at);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, points.last());
    }
    // Moves to 5 pixels inside cell (x,y) at 20 pixels a cell, the cell size at zoom 1 in these
    // tests.
    void hover(int x, int y) { mouse(QEvent::MouseMove, Qt::NoButton, QPoint(x * 20 + 5, y * 20 + 5)); }
    // Key releases go to the editor window. The tests rely on Ctrl+Z, Ctrl+C, Ctrl+V and keypad 5
    // acting on release.
    void keyUp(int key, Qt::KeyboardModifiers keys)
    {
        QKeyEvent event(QEvent::KeyRelease, key, keys);
        QApplication::sendEvent(editor.get(), &event);
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TForm1> editor;
};

} // namespace

TEST_F(TileMapEditorTest, PaintDescribeSaveReopenAndExportAMap)
{
    // A wall tile of the base page's second column paints the transition layer.
    editor->TilesetForm->TileBoxMouseUp(0, 5, 1, false);
    ASSERT_EQ(editor->palette.CurLayer, 1);
    // At 20 pixels a cell, x 25, 45 and 65 in row y 25 are cells 1 to 3 of row 1. The whole stroke
    // is one undo step.
    stroke({ QPoint(25, 25), QPoint(45, 25), QPoint(65, 25) });
    for (int x = 1; x <= 3; ++x)
        EXPECT_EQ(editor->document.map.tile(x, 1, 1), 15);
    EXPECT_EQ(editor->document.history.undoCount(), 1);
    EXPECT_TRUE(editor->document.Modified);
    EXPECT_TRUE(editor->SaveButton->isEnabled());
    // XTile reads 004 for the last cell, column 3: one more than the column, padded to three
    // digits.
    EXPECT_EQ(editor->XTile->text(), QStringLiteral("004"));

    hover(2, 1);
    // Setting the edit's modified flag and calling its exit handler copies the typed name into the
    // description. Each Add stores the object typed into its fields.
    prompts.onDialog = [](QDialog &dialog) {
        auto &describe = static_cast<TTileDescForm &>(dialog);
        describe.TileName->setText(QStringLiteral("Cellar room"));
        describe.TileName->setModified(true);
        describe.CustomEditExit(describe.TileName);
        describe.findChild<QLineEdit *>(QStringLiteral("CreatType"))->setText(QStringLiteral("Giant rat"));
        describe.AddClick(TTileDescForm::Creatures);
        describe.findChild<QLineEdit *>(QStringLiteral("ItemName"))->setText(QStringLiteral("Lantern"));
        describe.AddClick(TTileDescForm::Items);
        return int(QDialog::Accepted);
    };
    // The t key describes the hovered cell, (2,1), whose key is checked below.
    editor->FormKeyPress(u't');
    ASSERT_EQ(editor->document.map.Descriptions.size(), 1);
    EXPECT_EQ(editor->document.map.Descriptions[0].Key, TileMap::cellKey(2, 1));
    EXPECT_EQ(editor->document.map.Descriptions[0].Creatures.value(0).Type, QStringLiteral("Giant rat"));

    // Save asks for a map name and then for a file. The caption then shows that name.
    prompts.onDialog = [](QDialog &dialog) {
        static_cast<TGetMapName &>(dialog).MapName->setText(QStringLiteral("Cellar"));
        return int(QDialog::Accepted);
    };
    prompts.saveNames = { path("cellar.kvm") };
    editor->Save1Click();
    ASSERT_TRUE(QFile::exists(path("cellar.kvm")));
    EXPECT_FALSE(editor->document.Modified);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Tessellor: Cellar"));

    editor->NewClick(0);
    EXPECT_EQ(editor->document.map.tile(2, 1, 1), 99);
    prompts.openNames = { path("cellar.kvm") };
    // Reopening the file gives back both the painted tile and the description, so both went into
    // the file.
    editor->Open1Click();
    EXPECT_EQ(editor->document.map.tile(2, 1, 1), 15);
    ASSERT_EQ(editor->document.map.Descriptions.size(), 1);
    EXPECT_EQ(editor->document.map.Descriptions[0].ShortName, QStringLiteral("Cellar room"));

    // Export reuses the print box under the title Export Configuration, and its size box takes the
    // scale 0.10.
    prompts.onDialog = [](QDialog &dialog) {
        auto &config = static_cast<TPrintConfig &>(dialog);
        EXPECT_EQ(config.windowTitle(), QStringLiteral("Export Configuration"));
        config.PrintImage->setChecked(true);
        config.PrintText->setChecked(true);
        config.FontSize->setCurrentText(QStringLiteral("0.10"));
        return int(QDialog::Accepted);
    };
    // The picture file is asked for first and the text listing second, matching the order of these
    // names.
    prompts.saveNames = { path("cellar.bmp"), path("cellar.txt") };
    editor->Export1Click();
    const QImage picture(path("cellar.bmp"));
    EXPECT_EQ(picture.size(), QSize(128, 128));
    QFile text(path("cellar.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray listing = text.readAll();
    // The listing numbers each description from 1, puts two spaces before the name, and ends lines
    // with CRLF.
    EXPECT_TRUE(listing.startsWith("1:  Cellar room\r\n"));
    EXPECT_TRUE(listing.contains("   Lantern  (0 gp)\r\n"));
    // After the export the box has its print title back and shows the size 10 again.
    EXPECT_EQ(editor->PrintConfig->windowTitle(), QStringLiteral("Print Configuration"));
    EXPECT_EQ(editor->PrintConfig->FontSize->currentText(), QStringLiteral("10"));
}

TEST_F(TileMapEditorTest, PrintsThePictureAndTheDescriptionsToPdf)
{
    KvTile tile;
    tile.Key = 0;
    tile.ShortName = QStringLiteral("Entry");
    // Two hundred lines of text, so the descriptions run past the picture's page.
    tile.Text = QStringList(200, QStringLiteral("A long corridor."));
    editor->document.map.Descriptions << tile;
    prompts.pdf = path("map.pdf");
    prompts.onDialog = [](QDialog &dialog) {
        auto &config = static_cast<TPrintConfig &>(dialog);
        config.PrintImage->setChecked(true);
        // A click, not setChecked, so the box's own handler runs and enables the size.
        config.PrintText->click();
        EXPECT_TRUE(config.FontSize->isEnabled());
        return int(QDialog::Accepted);
    };
    editor->Print1Click();
    QFile pdf(prompts.pdf);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counts page objects whichever separator follows "/Type /Page", which also leaves "/Type
    // /Pages" out. The picture and the text need at least two pages.
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
    // Printing leaves no junk.bmp in the working folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("junk.bmp")));
}

TEST_F(TileMapEditorTest, FileCommandsKeepNameFileAndMapInStep)
{
    // Save As with a name but no file: nothing is written, and name and caption stay until it is.
    prompts.onDialog = [](QDialog &dialog) {
        static_cast<TGetMapName &>(dialog).MapName->setText(QStringLiteral("Crypt"));
        return int(QDialog::Accepted);
    };
    // The name is typed but no file name is queued, so the file dialog answers empty.
    editor->Save1Click(TForm1::SaveKind::SaveAs);
    EXPECT_TRUE(editor->document.MapName.isEmpty());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Tessellor"));
    EXPECT_TRUE(editor->document.FileName.isEmpty());

    // A missing file is reported and does not become the file a plain Save writes.
    prompts.saveNames = { path("crypt.kvm") };
    // With a file name queued this time, Save As writes crypt.kvm and takes it as the map's file.
    editor->Save1Click(TForm1::SaveKind::SaveAs);
    prompts.openNames = { path("missing.kvm") };
    editor->Open1Click();
    EXPECT_EQ(prompts.messages.value(0), QStringLiteral("Cannot open File."));
    EXPECT_EQ(editor->document.FileName, path("crypt.kvm"));

    // New from the tool bar: an empty transition layer, and the next Save asks again.
    prompts.onDialog = [](QDialog &dialog) {
        // Row 1 picks the second tileset, "Two".
        static_cast<ListChoiceDialog &>(dialog).list->setCurrentRow(1);
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(editor->TilesetForm->TileTitle->text(), QStringLiteral("One"));
    editor->NewButtonClick();
    EXPECT_EQ(editor->palette.TilesetIndex, 1);
    // The palette keeps its caption and names the tileset in its read-only box.
    EXPECT_EQ(editor->TilesetForm->windowTitle(), QStringLiteral("Tile Palette"));
    EXPECT_EQ(editor->TilesetForm->TileTitle->text(), QStringLiteral("Two"));
    EXPECT_TRUE(editor->TilesetForm->TileTitle->isReadOnly());
    EXPECT_EQ(editor->TilesetForm->terrainBoxes[0]->toolTip(), QStringLiteral("draw with group brush?"));
    EXPECT_EQ(editor->document.map.tile(7, 7, 1), 99);
    EXPECT_TRUE(editor->document.FileName.isEmpty());

    // The door command follows the argument of NewClick: it is off after 0 and on after 1. Neither
    // call names the map, so the caption stays plain.
    editor->NewClick(0);
    EXPECT_FALSE(editor->DoorItem->isEnabled());
    editor->NewClick(1);
    EXPECT_TRUE(editor->DoorItem->isEnabled());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Tessellor"));
}

// A single-digit name is refused as soon as it is typed; Save, Save As and the save on closing ask for
// another name until one will do, and a cancelled question writes nothing.
TEST_F(TileMapEditorTest, ARefusedMapNameIsAskedForAgainUntilOneWillDo)
{
    const struct
    {
        const char *what;
        // Each case returns whether the command succeeded. For the close case that is
        // FormCloseQuery's answer.
        std::function<bool(TForm1 &)> save;
    } cases[] = {
        { "Save", [](TForm1 &saving) { saving.Save1Click(); return true; } },
        { "Save As", [](TForm1 &saving) { saving.Save1Click(TForm1::SaveKind::SaveAs); return true; } },
        { "closing with Yes, Save", [](TForm1 &closing) { return closing.FormCloseQuery(); } },
    };
    for (const auto &c : cases) {
        // A new editor for each case, so neither the name nor the file carry over between cases.
        editor = std::make_unique<TForm1>(dir.path(), &prompts);
        prompts.messages.clear();
        stroke({ QPoint(5, 5) });
        // "7" and " 3 " are single digits, spaces or not, so both are refused. "Vault" is taken at
        // the third ask.
        std::deque<QString> names { QStringLiteral("7"), QStringLiteral(" 3 "), QStringLiteral("Vault") };
        int asked = 0;
        prompts.fileTitles.clear();
        QList<qsizetype> fileDialogsBeforeAsking;
        prompts.onDialog = [&](QDialog &dialog) {
            ++asked;
            fileDialogsBeforeAsking << prompts.fileTitles.size();
            static_cast<TGetMapName &>(dialog).MapName->setText(ScriptedPrompts::take(names));
            return int(QDialog::Accepted);
        };
        prompts.saveNames = { path("vault.kvm") };
        // The one queued yes answers the close case's save question. The other cases leave it
        // unused.
        prompts.answers = { true };
        EXPECT_TRUE(c.save(*editor)) << c.what;
        EXPECT_EQ(asked, 3) << c.what;
        // The name is refused when it is typed, before the file is asked for.
        EXPECT_EQ(fileDialogsBeforeAsking, QList<qsizetype>(3, 0)) << c.what;
        EXPECT_EQ(prompts.fileTitles.size(), 1) << c.what;
        // Two refused names give two messages, one each.
        EXPECT_EQ(prompts.messages, QStringList(2, MapFile::refusedNameMessage())) << c.what;
        EXPECT_EQ(editor->document.MapName, QStringLiteral("Vault")) << c.what;
        EXPECT_FALSE(editor->document.Modified) << c.what;
        ASSERT_TRUE(QFile::remove(path("vault.kvm"))) << c.what;
    }

    // The refused name stays until another is given; a cancelled question leaves the map unsaved.
    stroke({ QPoint(25, 5) });
    // A refused name set directly is asked about again. The box is rejected, so nothing is written
    // and the map stays modified.
    editor->document.MapName = QStringLiteral("5");
    prompts.onDialog = [](QDialog &) { return int(QDialog::Rejected); };
    editor->Save1Click();
    EXPECT_TRUE(editor->document.Modified);
    EXPECT_FALSE(QFile::exists(path("vault.kvm")));

    // A refused name typed into the box is not taken as the map's, not even by the caption.
    editor = std::make_unique<TForm1>(dir.path(), &prompts);
    stroke({ QPoint(5, 5) });
    // One refused name. On the second ask take returns an empty name, and the callback rejects the
    // box.
    std::deque<QString> names { QStringLiteral("5") };
    prompts.onDialog = [&](QDialog &dialog) {
        const QString name = ScriptedPrompts::take(names);
        if (name.isEmpty())
            return int(QDialog::Rejected);
        static_cast<TGetMapName &>(dialog).MapName->setText(name);
        return int(QDialog::Accepted);
    };
    prompts.saveNames = { path("vault.kvm") };
    editor->Save1Click();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Tessellor"));
    EXPECT_TRUE(editor->document.MapName.isEmpty());
    EXPECT_TRUE(editor->document.FileName.isEmpty());
    EXPECT_FALSE(QFile::exists(path("vault.kvm")));
}

// Cancel in the map name box saves nothing, whatever file the map has: an opened map keeps its file as
// it was.
TEST_F(TileMapEditorTest, CancelInTheMapNameBoxSavesNothing)
{
    const QString file = path("old.kvm");
    prompts.onDialog = [](QDialog &dialog) {
        static_cast<TGetMapName &>(dialog).MapName->setText(QStringLiteral("Old Keep"));
        return int(QDialog::Accepted);
    };
    prompts.saveNames = { file };
    // This first save writes old.kvm under the name "Old Keep". Its bytes are kept to show that
    // later cancels leave the file as it was.
    editor->Save1Click();
    ASSERT_TRUE(QFile::exists(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray saved = written.readAll();
    written.close();

    // Save As asks for the name even when the map has one. A plain Save asks only when the name is
    // empty.
    const struct
    {
        const char *what;
        TForm1::SaveKind kind;
        QString mapName;
    } cases[] = {
        { "Save As", TForm1::SaveKind::SaveAs, QStringLiteral("Old Keep") },
        { "Save of a map without a name", TForm1::SaveKind::Plain, QString() },
    };
    for (const auto &c : cases) {
        // Each case paints cell 2 of row 0 first, so there is an unsaved change to lose.
        stroke({ QPoint(45, 5) });
        editor->document.MapName = c.mapName;
        prompts.onDialog = [](QDialog &) { return int(QDialog::Rejected); };
        prompts.saveNames = { file };
        editor->Save1Click(c.kind);
        EXPECT_TRUE(editor->document.Modified) << c.what;
        EXPECT_EQ(editor->document.MapName, c.mapName) << c.what;
        EXPECT_EQ(editor->document.FileName, file) << c.what;
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), saved) << c.what;
        written.close();
    }
}

// The box opens with the typing going into the name, over the last one given.
TEST_F(TileMapEditorTest, TheMapNameBoxOpensWithTheFocusInTheName)
{
    TGetMapName box;
    box.MapName->setText(QStringLiteral("Crypt"));
    QPushButton *cancel = nullptr;
    for (QPushButton *button : box.findChildren<QPushButton *>())
        if (button->text().contains(QStringLiteral("Cancel")))
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    // The focus is put on Cancel before showing, so the check below shows that opening the box
    // moves it to the name.
    cancel->setFocus();
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_EQ(QApplication::focusWidget(), box.MapName);
    // The whole earlier name is selected, so typing replaces it.
    EXPECT_EQ(box.MapName->selectedText(), QStringLiteral("Crypt"));
}

TEST_F(TileMapEditorTest, CloseAsksToSaveAndACancelledSaveKeepsTheEditorOpen)
{
    stroke({ QPoint(5, 5) });
    ASSERT_TRUE(editor->document.Modified);
    // Yes means save. With no onDialog the map name box is rejected, so the save does not happen
    // and closing is refused.
    prompts.answers = { true };
    EXPECT_FALSE(editor->FormCloseQuery());
    EXPECT_EQ(prompts.questions.value(0), QStringLiteral("Would you like to save your map before exiting?"));
    // No discards: closing is allowed, and the map is still marked modified.
    prompts.answers = { false };
    EXPECT_TRUE(editor->FormCloseQuery());
    EXPECT_TRUE(editor->document.Modified);

    // The save question of New: a cancelled save leaves the map as it was.
    const TileMap before = editor->document.map;
    // New gets a yes, and the same rejected name box leaves the map as it was. The question at
    // index 2 is New's, after the two exit questions.
    prompts.answers = { true };
    editor->NewClick(1);
    EXPECT_EQ(editor->document.map, before);
    EXPECT_EQ(prompts.questions.value(2), QStringLiteral("Save Changes to Current Map?"));
}

// Escape on a save question is its Cancel: the painted map stays, still unsaved, and the editor open.
TEST_F(TileMapEditorTest, ACancelledSaveQuestionLosesNothing)
{
    const struct
    {
        const char *what;
        std::function<bool(TForm1 &)> command;
    } cases[] = {
        { "New from the menu", [](TForm1 &editing) { editing.NewClick(1); return true; } },
        { "New", [](TForm1 &editing) { editing.NewButtonClick(); return true; } },
        { "Open", [](TForm1 &editing) { editing.Open1Click(); return true; } },
        { "closing", [](TForm1 &editing) { return editing.FormCloseQuery(); } },
    };
    for (const auto &c : cases) {
        editor = std::make_unique<TForm1>(dir.path(), &prompts);
        stroke({ QPoint(5, 5) });
        const TileMap painted = editor->document.map;
        prompts.shown.clear();
        prompts.openNames = { path("other.kvm") };
        // One cancel is queued. It answers the first save question each command asks.
        prompts.cancels = 1;
        // For the first three commands the case returns true. Closing must return false, which
        // keeps the editor open.
        EXPECT_TRUE(c.command(*editor) == (c.what != std::string("closing"))) << c.what;
        EXPECT_EQ(prompts.cancels, 0) << c.what;
        EXPECT_EQ(editor->document.map, painted) << c.what;
        EXPECT_TRUE(editor->document.Modified) << c.what;
        // No dialog was run and the open file name is still queued, so each command stopped at the
        // question.
        EXPECT_TRUE(prompts.shown.isEmpty()) << c.what;
        EXPECT_EQ(prompts.openNames.size(), 1u) << c.what << ": no file was asked for";
    }
}

// The question's own buttons save or discard; Escape and the close box answer neither.
TEST_F(TileMapEditorTest, TheSaveQuestionTellsDiscardFromCancel)
{
    TYesNo question;
    // A real question box, answered by DialogPrompts, not the scripted prompts.
    DialogPrompts dialogPrompts(question, nullptr);
    const struct
    {
        const char *what;
        std::function<void()> answer;
        EditorPrompts::SaveAnswer expected;
    } cases[] = {
        { "yes", [&] { question.YesButton->click(); }, EditorPrompts::SaveAnswer::Save },
        { "no", [&] { question.NoButton->click(); }, EditorPrompts::SaveAnswer::Discard },
        { "Escape", [&] { QTest::keyClick(&question, Qt::Key_Escape); }, EditorPrompts::SaveAnswer::Cancel },
        { "close box", [&] { question.close(); }, EditorPrompts::SaveAnswer::Cancel },
    };
    for (const auto &c : cases) {
        // A zero-delay timer runs the answer once askToSave has the box showing. askToSave then
        // returns what that answer chose.
        QTimer::singleShot(0, &question, c.answer);
        EXPECT_EQ(dialogPrompts.askToSave(QStringLiteral("Save Changes to Current Map?"), QStringLiteral("Yes, Save"),
                      QStringLiteral("Discard Changes")),
            c.expected)
            << c.what;
    }
}

// The editor's questions and its Map Name and print boxes open over the editor wherever it stands, also when
// it was moved since they last opened, and the question's caption names the editor.
TEST_F(TileMapEditorTest, TheEditorsDialogsOpenOverTheEditorWhereverItStands)
{
    WindowKeeper::install();
    const QRect area = WindowKeeper::availableArea(*editor);
    editor->resize(500, 400);
    // One place near the bottom right of the available area and one near the top left, so a dialog
    // that stayed at its earlier place would fail at the second.
    const QPoint places[] = { { area.right() - 560, area.bottom() - 460 }, { area.left() + 40, area.top() + 60 } };
    EXPECT_EQ(editor->YesNo->windowTitle(), MapDocument::CaptionBase);
    for (const QPoint &place : places) {
        editor->move(place);
        editor->show();
        for (QDialog *dialog : std::initializer_list<QDialog *> { editor->YesNo, editor->GetMapName, editor->PrintConfig }) {
            dialog->show();
            QApplication::processEvents();
            // Each dialog's centre must lie inside the editor's frame, wherever the editor was
            // moved.
            EXPECT_TRUE(editor->frameGeometry().contains(dialog->geometry().center()))
                << dialog->objectName().toStdString() << " at " << dialog->x() << "," << dialog->y()
                << " for the editor at " << place.x() << "," << place.y();
            dialog->hide();
        }
    }
}

// Return always answers Save, even after the no button was clicked the time before: the form is reused.
TEST_F(TileMapEditorTest, ReturnAnswersSaveEveryTimeTheSaveQuestionIsAsked)
{
    TYesNo question;
    DialogPrompts dialogPrompts(question, nullptr);
    // As on the screen: the question is the active window, so a click or Tab moves the focus in it.
    const auto activate = [&] {
        QApplication::setActiveWindow(&question);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&question));
    };
    // Return goes to whatever has the focus, which after a no may be the no button, and it must
    // still answer Save.
    const auto pressReturn = [&] {
        activate();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &question, Qt::Key_Return);
    };
    const struct
    {
        const char *what;
        std::function<void()> answer;
        EditorPrompts::SaveAnswer expected;
    } rounds[] = {
        { "no clicked",
            [&] {
                activate();
                QTest::mouseClick(question.NoButton, Qt::LeftButton);
            },
            EditorPrompts::SaveAnswer::Discard },
        { "Return after no", pressReturn, EditorPrompts::SaveAnswer::Save },
        { "no by the keyboard",
            [&] {
                activate();
                question.NoButton->setFocus(Qt::TabFocusReason);
                QTest::keyClick(question.NoButton, Qt::Key_Space);
            },
            EditorPrompts::SaveAnswer::Discard },
        { "Return after the keyboard", pressReturn, EditorPrompts::SaveAnswer::Save },
    };
    for (const auto &r : rounds) {
        // The same box and DialogPrompts serve all four rounds in order, so each round starts
        // where the last one left the box.
        QTimer::singleShot(0, &question, r.answer);
        EXPECT_EQ(dialogPrompts.askToSave(QStringLiteral("Would you like to save your map before exiting?"),
                      QStringLiteral("Yes, Save"), QStringLiteral("No, Discard")),
            r.expected)
            << r.what;
    }
}

// OK in the tileset chooser picks the chosen row; with none chosen it cannot be pressed. A new map is unnamed.
TEST_F(TileMapEditorTest, NewTakesTheChosenTilesetOnlyAndStartsAnUnnamedMap)
{
    ListChoiceDialog &chooser = *editor->NewTilesetForm;
    // With no current row the OK button is disabled. Choosing a row enables it, and clearing the
    // selection disables it again.
    chooser.fill({ QStringLiteral("Dungeon"), QStringLiteral("Outdoor") });
    QPushButton *ok = chooser.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    chooser.list->setCurrentRow(1);
    EXPECT_TRUE(ok->isEnabled());
    chooser.list->clearSelection();
    EXPECT_FALSE(ok->isEnabled());

    // A named caption is set first, so the test can show that New drops the name.
    editor->document.Caption = MapDocument::CaptionBase + QStringLiteral(": Wolfden");
    editor->setWindowTitle(editor->document.Caption);
    prompts.onDialog = [](QDialog &dialog) {
        static_cast<ListChoiceDialog &>(dialog).list->setCurrentRow(1);
        return int(QDialog::Accepted);
    };
    editor->NewButtonClick();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    EXPECT_EQ(editor->windowTitle(), MapDocument::CaptionBase);
}

TEST_F(TileMapEditorTest, KeysZoomToggleDoorsUndoAndPickUpTiles)
{
    // Five presses go past the largest zoom, 8, which disables the zoom in button. Five more bring
    // it back to 1 and disable zoom out.
    for (int i = 0; i < 5; ++i)
        editor->FormKeyPress(u'+');
    EXPECT_EQ(editor->renderer.Zoom, 8);
    EXPECT_FALSE(editor->ZoomInButton->isEnabled());
    for (int i = 0; i < 5; ++i)
        editor->FormKeyPress(u'-');
    EXPECT_EQ(editor->renderer.Zoom, 1);
    EXPECT_FALSE(editor->ZoomOutButton->isEnabled());
    // The keypad's plus zooms as the other plus does.
    QKeyEvent keypadPlus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    QCoreApplication::sendEvent(editor.get(), &keypadPlus);
    EXPECT_EQ(editor->renderer.Zoom, 2);
    // Back to zoom 1, so hover's 20-pixel cells are right again.
    editor->FormKeyPress(u'-');

    hover(4, 4);
    // Two releases of keypad 5 over cell (4,4) leave the centre door at -1. Ctrl+Z undoes the
    // second, leaving 1, so the first press gave 1.
    keyUp(Qt::Key_5, Qt::KeypadModifier);
    keyUp(Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(editor->document.map.door(4, 4, TileMap::Centre), -1);
    keyUp(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->document.map.door(4, 4, TileMap::Centre), 1);
    EXPECT_TRUE(editor->RedoButton->isEnabled());

    // The tile and turn are put straight into the map. Space over that cell then picks both up
    // into the palette, in normal mode.
    editor->document.map.setTile(6, 6, 0, 37);
    editor->document.map.setRotation(6, 6, 0, 2);
    editor->palette.CurLayer = 0;
    hover(6, 6);
    editor->FormKeyPress(u' ');
    EXPECT_EQ(editor->palette.selectedTile(), 37);
    EXPECT_EQ(editor->palette.selectedRotation(), 2);
    EXPECT_EQ(editor->palette.DrawMode, PaletteModel::NormalMode);
}

TEST_F(TileMapEditorTest, SelectionCopyAndPasteThroughTheKeys)
{
    editor->document.map.setTile(1, 1, 0, 12);
    editor->SelectButtonClick();
    // In select mode the drag from cell (1,1) to (2,2) marks a region and enables the copy
    // command.
    stroke({ QPoint(25, 25), QPoint(45, 45) });
    EXPECT_TRUE(editor->SelectionShown);
    EXPECT_TRUE(editor->CopyRegion->isEnabled());
    keyUp(Qt::Key_C, Qt::ControlModifier);
    hover(10, 10);
    // Ctrl+V pastes with the copy's top left at the hovered cell, (10,10). The source cell keeps
    // its tile.
    keyUp(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->document.map.tile(10, 10, 0), 12);
    EXPECT_EQ(editor->document.map.tile(1, 1, 0), 12);
    EXPECT_TRUE(editor->document.Modified);
}

TEST_F(TileMapEditorTest, DoorDialogStoresTheChosenKindAtOnce)
{
    hover(3, 3);
    prompts.onDialog = [](QDialog &dialog) {
        auto &doors = static_cast<TDoorForm &>(dialog);
        // Row 5 is given kind index 4 and the change handler stores it. Moving to row 4 shows a
        // blank kind (-1).
        doors.DoorList->setCurrentRow(5);
        doors.DoorType->setCurrentIndex(4);
        doors.DoorTypeChange();
        doors.DoorList->setCurrentRow(4);
        EXPECT_EQ(doors.DoorType->currentIndex(), -1);
        return int(QDialog::Rejected);
    };
    editor->DoorItemClick();
    // The dialog was rejected, yet the kind stays as -4 in the centre slot, as an undoable change.
    EXPECT_EQ(editor->document.map.door(3, 3, TileMap::Centre), -4);
    EXPECT_TRUE(editor->document.Modified);
    EXPECT_TRUE(editor->UndoButton->isEnabled());
}

TEST_F(TileMapEditorTest, DescribeCancelLeavesTheDescriptionAsItWas)
{
    KvTile tile;
    tile.Key = TileMap::cellKey(2, 2);
    tile.ShortName = QStringLiteral("Vault");
    KvItem first, second;
    first.Name = QStringLiteral("Sword");
    first.CanBeTaken = true;
    second.Name = QStringLiteral("Shield");
    second.CanBeTaken = true;
    tile.Items << first << second;
    editor->document.map.Descriptions << tile;
    hover(2, 2);
    prompts.onDialog = [](QDialog &dialog) {
        auto &describe = static_cast<TTileDescForm &>(dialog);
        // LocID shows the description's number from 1.
        EXPECT_EQ(describe.LocID->text(), QStringLiteral("1"));
        auto *items = describe.findChild<QListWidget *>(QStringLiteral("ItemList"));
        items->setCurrentRow(1);
        describe.ListClick(TTileDescForm::Items);
        // The exit handler writes the box to the selected item only, the second one.
        describe.ItemMoveable->setChecked(false);
        describe.ItemMoveableExit();
        EXPECT_FALSE(describe.WorkTile.Items[1].CanBeTaken);
        EXPECT_TRUE(describe.WorkTile.Items[0].CanBeTaken);
        // After New the moveable box is still unchecked.
        describe.NewClick(TTileDescForm::Items);
        EXPECT_FALSE(describe.ItemMoveable->isChecked());
        return int(QDialog::Rejected);
    };
    editor->DescItemClick();
    // Rejecting the dialog leaves the listed description equal to the one stored, and the map
    // unmodified.
    EXPECT_EQ(editor->document.map.Descriptions[0], tile);
    EXPECT_FALSE(editor->document.Modified);
}

// A line the map file reads as a mark ("...") would cut the description short when the map is opened
// again: Done names it and keeps the window open with what was typed.
TEST_F(TileMapEditorTest, DoneRefusesALineTheMapFileWouldReadAsAMark)
{
    hover(3, 3);
    prompts.onDialog = [this](QDialog &dialog) {
        auto &describe = static_cast<TTileDescForm &>(dialog);
        describe.TileTextBox->setPlainText(QStringLiteral("The well is dark\n...\nEnd of notes"));
        describe.TileTextBox->document()->setModified(true); // as typed
        describe.CustomEditExit(describe.TileTextBox);
        // The first click finds a line that is exactly "...", names it in one message and leaves
        // the box open.
        describe.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        EXPECT_NE(describe.result(), int(QDialog::Accepted));
        EXPECT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages.value(0).contains(QLatin1String("\"...\""))) << prompts.messages.value(0).toStdString();
        // A line that only begins with "..." passes, and the second click accepts the text typed.
        describe.TileTextBox->setPlainText(QStringLiteral("The well is dark\n... and deep\nEnd of notes"));
        describe.TileTextBox->document()->setModified(true);
        describe.CustomEditExit(describe.TileTextBox);
        describe.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        return describe.result();
    };
    editor->DescItemClick();
    ASSERT_EQ(editor->document.map.Descriptions.size(), 1);
    EXPECT_EQ(editor->document.map.Descriptions[0].Text,
        (QStringList { "The well is dark", "... and deep", "End of notes" }));
}

TEST_F(TileMapEditorTest, BurstsOfRedrawRequestsCauseOneRedraw)
{
    const int before = editor->redrawCount;
    // Three requests and six timer ticks make one redraw.
    for (int i = 0; i < 3; ++i)
        editor->RequestRedraw(3);
    for (int tick = 0; tick < 6; ++tick)
        editor->timerTimer();
    EXPECT_EQ(editor->redrawCount, before + 1);
}

TEST_F(TileMapEditorTest, APageChosenWhileOtherLayersAreHiddenRedrawsTheMapWithItsLayer)
{
    // "Two" has an upper sheet, so the palette has a second page.
    prompts.onDialog = [](QDialog &dialog) {
        static_cast<ListChoiceDialog &>(dialog).list->setCurrentRow(1);
        return int(QDialog::Accepted);
    };
    editor->NewButtonClick();
    ASSERT_GT(editor->palette.PageCount, 1);
    QTabWidget *pages = editor->TilesetForm->PageControl;
    pages->setCurrentIndex(0);
    int before = editor->redrawCount;
    // With every layer shown, changing page leaves the redraw count as it was.
    pages->setCurrentIndex(1);
    EXPECT_EQ(editor->redrawCount, before) << "with every layer shown a page change leaves the map as it is";

    // The one-layer box hides the other layers. A page change then redraws once, and the renderer
    // takes the palette's layer.
    editor->TilesetForm->oneLayerBox->click();
    ASSERT_TRUE(editor->renderer.HideOtherLayers);
    before = editor->redrawCount;
    pages->setCurrentIndex(0);
    EXPECT_EQ(editor->redrawCount, before + 1);
    EXPECT_EQ(editor->renderer.CurLayer, editor->palette.CurLayer);
}

TEST_F(TileMapEditorTest, AddedTilesetGetsItsNewItemAndStaysInTheList)
{
    prompts.onDialog = [this](QDialog &dialog) {
        auto &add = static_cast<TAddTilesetForm &>(dialog);
        add.NameText->setText(QStringLiteral("Caves"));
        // A name that does not exist shows "No such file" in the status line, before an existing
        // path is given.
        add.FileNameText[0]->setText(QStringLiteral("missing.png"));
        EXPECT_EQ(add.status->text(), QStringLiteral("No such file"));
        add.FileNameText[0]->setText(path("base.png"));
        return int(QDialog::Accepted);
    };
    editor->AddTilesetClick();
    // The new menu action is Tileset2, the third tileset, and its text is "New " and the name.
    QAction *item = editor->findChild<QAction *>(QStringLiteral("Tileset2"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("New Caves"));
    // The add form is cleared for its next use.
    EXPECT_TRUE(editor->AddTilesetForm->NameText->text().isEmpty());
    TilesetList reread;
    reread.load(dir.path());
    ASSERT_EQ(reread.count(), 3);
    // An absolute path inside the folder is stored as given, padded with null up to five files.
    EXPECT_EQ(
        reread.records()[2].layerFiles, QStringList({ path("base.png"), "null", "null", "null", "null" }));
}

TEST_F(TileMapEditorTest, ScrollingMovesTheViewAtZoomOneAndTheFirstColumnAbove)
{
    editor->show();
    // Smaller than the 640 pixels that 32 cells at 20 pixels need, so the horizontal bar is
    // enabled.
    editor->setMaximumSize(500, 500);
    editor->resize(400, 400);
    QApplication::processEvents();
    ASSERT_LT(editor->panMid->width(), 640);
    ASSERT_TRUE(editor->XScroll->isEnabled());
    // At zoom 1 the bar moves the view by pixels, and the first column stays 0.
    editor->XScroll->setValue(100);
    EXPECT_EQ(editor->mapBox->x(), -100);
    EXPECT_EQ(editor->renderer.ScrollCol, 0);

    // At zoom 2 the view stays at x 0 and the bar scrolls by columns. At 40 pixels a cell its last
    // position shows columns 32-visible to 31.
    editor->FormKeyPress(u'+');
    EXPECT_EQ(editor->mapBox->x(), 0);
    editor->XScroll->setValue(editor->XScroll->maximum());
    const int visible = editor->panMid->width() / 40;
    EXPECT_EQ(editor->renderer.ScrollCol, 32 - visible);
    // The last column can be reached and painted.
    editor->TilesetForm->TileBoxMouseUp(0, 5, 1, false);
    // The last visible cell of the view is map column 31.
    stroke({ QPoint((visible - 1) * 40 + 5, 5) });
    EXPECT_EQ(editor->document.map.tile(31, 0, 1), 15);
}

TEST_F(TileMapEditorTest, PrintConfigurationEnablesTheSizeWithTheDescriptionsAndKeepsIt)
{
    TPrintConfig &config = *editor->PrintConfig;
    // The size box is off until descriptions are checked. Unchecking turns it off but keeps its
    // value, 14.
    EXPECT_FALSE(config.FontSize->isEnabled());
    config.PrintText->click();
    EXPECT_TRUE(config.FontSize->isEnabled());
    config.FontSize->setCurrentText(QStringLiteral("14"));
    config.PrintText->click();
    EXPECT_FALSE(config.FontSize->isEnabled());
    EXPECT_EQ(config.FontSize->currentText(), QStringLiteral("14"));

    // The export keeps its scale box whatever its descriptions box says.
    config.relabelForExport();
    config.PrintText->click();
    config.PrintText->click();
    EXPECT_TRUE(config.FontSize->isEnabled());
}

TEST_F(TileMapEditorTest, PrintConfigurationIsWideEnoughForEitherCaption)
{
    TPrintConfig &config = *editor->PrintConfig;
    for (const bool exporting : { true, false }) {
        // The two rounds run in this order, so the print captions are checked after the export
        // ones.
        SCOPED_TRACE(exporting);
        if (exporting)
            config.relabelForExport();
        else
            config.restoreForPrint();
        config.adjustSize();
        // Wide enough for the caption in each case.
        EXPECT_GE(config.width(), WindowKeeper::captionWidth(config));
    }
    config.restoreForPrint();
}

TEST_F(TileMapEditorTest, TerrainOnAnUpperLayerLeavesTheLayerAboveEmpty)
{
    // Terrain mode stays when the page changes, so it can paint a layer above the base.
    editor->palette.DrawMode = PaletteModel::TerrainMode;
    editor->palette.CurLayer = 2;
    // Point 105 is cell 5 at 20 pixels a cell.
    stroke({ QPoint(105, 105) });
    EXPECT_EQ(editor->document.map.tile(5, 5, 2), editor->palette.selectedTile());
    EXPECT_EQ(editor->document.map.tile(5, 5, 3), 0);
    // Over the base the layer above is the transition layer, whose empty tile is 99.
    editor->palette.CurLayer = 0;
    // Tile 22 on the transition layer above the base at (10,10) is emptied to 99 by the stroke.
    editor->document.map.setTile(10, 10, 1, 22);
    stroke({ QPoint(205, 205) });
    EXPECT_EQ(editor->document.map.tile(10, 10, 1), TileMap::EmptyTransitionTile);
}

TEST_F(TileMapEditorTest, AnObjectChosenWithTheKeysShowsItsFields)
{
    KvTile tile;
    tile.Key = TileMap::cellKey(2, 2);
    KvNPC anna, bert;
    anna.Name = QStringLiteral("Anna");
    anna.Race = QStringLiteral("Elf");
    bert.Name = QStringLiteral("Bert");
    bert.Race = QStringLiteral("Dwarf");
    tile.NPCs << anna << bert;
    editor->document.map.Descriptions << tile;
    hover(2, 2);
    prompts.onDialog = [](QDialog &dialog) {
        auto &describe = static_cast<TTileDescForm &>(dialog);
        auto *npcs = describe.findChild<QListWidget *>(QStringLiteral("NPCList"));
        npcs->setCurrentRow(0);
        describe.ListClick(TTileDescForm::NPCs);
        // The Down key moves to the second NPC, and the fields follow without another ListClick.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(npcs, &down);
        EXPECT_EQ(npcs->currentRow(), 1);
        EXPECT_EQ(describe.findChild<QLineEdit *>(QStringLiteral("NPCName"))->text(), QStringLiteral("Bert"));
        EXPECT_EQ(describe.findChild<QComboBox *>(QStringLiteral("NPCRace"))->currentText(),
            QStringLiteral("Dwarf"));
        // The moveable box is unchecked here, so the next cell's dialog can show it reset.
        describe.ItemMoveable->setChecked(false);
        return int(QDialog::Rejected);
    };
    editor->DescItemClick();

    // Shown again for another cell, the window's object fields are empty, not the last cell's.
    hover(5, 5);
    prompts.onDialog = [](QDialog &dialog) {
        auto &describe = static_cast<TTileDescForm &>(dialog);
        EXPECT_EQ(describe.findChild<QLineEdit *>(QStringLiteral("NPCName"))->text(), QString());
        EXPECT_EQ(describe.findChild<QComboBox *>(QStringLiteral("NPCRace"))->currentText(), QString());
        EXPECT_TRUE(describe.ItemMoveable->isChecked());
        return int(QDialog::Rejected);
    };
    editor->DescItemClick();
}

TEST_F(TileMapEditorTest, PressesOutsideTheMapWriteNothingAndANewEditEndsRedo)
{
    // At x -5 the press is left of the map, so nothing is pushed and the map is not modified.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(-5, 30));
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(-5, 30));
    EXPECT_EQ(editor->document.history.undoCount(), 0);
    EXPECT_FALSE(editor->document.Modified);

    editor->TilesetForm->TileBoxMouseUp(0, 5, 1, false);
    stroke({ QPoint(5, 5) });
    editor->UndoButtonClick();
    EXPECT_EQ(editor->document.map.tile(0, 0, 1), 99);
    EXPECT_TRUE(editor->RedoButton->isEnabled());
    // A new stroke after an undo ends redo.
    stroke({ QPoint(25, 5) });
    EXPECT_FALSE(editor->RedoButton->isEnabled());
    editor->UndoButtonClick();
    // Redo restores only cell 1. Cell 0's stroke was undone before the new edit and is gone.
    editor->RedoButtonClick();
    EXPECT_EQ(editor->document.map.tile(1, 0, 1), 15);
    EXPECT_EQ(editor->document.map.tile(0, 0, 1), 99);
}

// A double click empties the cell's transition layer as an edit: shown at once, and undone by Undo.
TEST_F(TileMapEditorTest, ADoubleClickClearsTheTransitionLayerAsAnUndoableEdit)
{
    editor->TilesetForm->TileBoxMouseUp(0, 5, 1, false);
    stroke({ QPoint(25, 5) });
    ASSERT_EQ(editor->document.map.tile(1, 0, 1), 15);
    // The cell's pixels before the double click, to show the view was redrawn after it.
    const QRect cell = editor->renderer.cellRect(1, 0);
    const QImage painted = editor->renderer.mapBitmap().copy(cell);
    const int undoBefore = editor->document.history.undoCount();
    // Press, release, double click and release is the sequence Qt sends for a double click.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(25, 5));
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(25, 5));
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(25, 5));
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(25, 5));
    EXPECT_EQ(editor->document.map.tile(1, 0, 1), TileMap::emptyTile(TileMap::TransitionLayer));
    EXPECT_TRUE(editor->document.Modified);
    EXPECT_GT(editor->document.history.undoCount(), undoBefore);
    // The cell on the screen no longer shows the cleared tile.
    EXPECT_NE(editor->renderer.mapBitmap().copy(cell), painted);

    editor->UndoButtonClick();
    EXPECT_EQ(editor->document.map.tile(1, 0, 1), 15);
}

// Double clicks of the other buttons, and Shift with the left one, leave the transition layer alone.
TEST_F(TileMapEditorTest, OnlyAPlainLeftDoubleClickClearsTheTransitionLayer)
{
    const struct
    {
        const char *what;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
    } cases[] = {
        { "middle", Qt::MiddleButton, {} },
        { "right", Qt::RightButton, {} },
        { "Shift+left", Qt::LeftButton, Qt::ShiftModifier },
        { "Shift+right", Qt::RightButton, Qt::ShiftModifier },
    };
    editor->TilesetForm->TileBoxMouseUp(0, 5, 1, false);
    stroke({ QPoint(25, 5) });
    ASSERT_EQ(editor->document.map.tile(1, 0, 1), 15);
    for (const auto &c : cases) {
        // The count is taken for each case, so any one case adding an undo step would fail it.
        const int undoBefore = editor->document.history.undoCount();
        mouse(QEvent::MouseButtonPress, c.button, QPoint(25, 5), c.keys);
        mouse(QEvent::MouseButtonRelease, c.button, QPoint(25, 5), c.keys);
        mouse(QEvent::MouseButtonDblClick, c.button, QPoint(25, 5), c.keys);
        mouse(QEvent::MouseButtonRelease, c.button, QPoint(25, 5), c.keys);
        EXPECT_EQ(editor->document.map.tile(1, 0, 1), 15) << c.what;
        EXPECT_EQ(editor->document.history.undoCount(), undoBefore) << c.what;
    }
}

TEST_F(TileMapEditorTest, AtItsDefaultSizeTheEditorShowsTheWholeMap)
{
    TForm1 fresh(dir.path(), &prompts);
    fresh.show();
    QApplication::processEvents();
    // Every row and column of the map at zoom 1, the last ones included.
    EXPECT_TRUE(fresh.panMid->rect().contains(fresh.mapBox->geometry()))
        << fresh.panMid->width() << "x" << fresh.panMid->height();
    // The panel is at least 32 cells tall at the current cell size, so the last row shows.
    EXPECT_GE(fresh.panMid->height(), TileMap::Size * fresh.renderer.CellSize());
}

// The bars are fitted to the panel's final size: at zoom 1 the whole map needs none, and a position
// from a zoom does not stay behind to hide the top of the map.
TEST_F(TileMapEditorTest, AtZoomOneAWholeMapHasNoScrollBarsAndKeepsItsTopRow)
{
    TForm1 fresh(dir.path(), &prompts);
    fresh.show();
    QApplication::processEvents();
    ASSERT_GE(fresh.panMid->height(), TileMap::Size * fresh.renderer.CellSize());
    EXPECT_TRUE(fresh.YScroll->isHidden());
    EXPECT_TRUE(fresh.XScroll->isHidden());

    // Zoom in, scroll to both ends, then zoom out. The view returns to the origin, and the
    // vertical bar is hidden with value 0.
    fresh.FormKeyPress(u'+');
    ASSERT_TRUE(fresh.YScroll->isEnabled());
    fresh.YScroll->setValue(fresh.YScroll->maximum());
    fresh.XScroll->setValue(fresh.XScroll->maximum());
    fresh.FormKeyPress(u'-');
    QApplication::processEvents();
    EXPECT_EQ(fresh.mapBox->pos(), QPoint(0, 0));
    EXPECT_TRUE(fresh.YScroll->isHidden());
    EXPECT_EQ(fresh.YScroll->value(), 0);
}

// Alt+H opens the Help menu; it does not hide the palette as H does.
TEST_F(TileMapEditorTest, AltHBelongsToTheHelpMenuNotToThePalette)
{
    editor->show();
    QApplication::processEvents();
    const bool paletteShown = editor->TilesetForm->isVisible();
    QMenu *help = nullptr;
    // Finds the top menu whose mnemonic is Alt+H.
    for (QAction *menu : editor->menuBar()->actions())
        if (QKeySequence::mnemonic(menu->text()) == QKeySequence(Qt::ALT | Qt::Key_H))
            help = menu->menu();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title().remove(u'&'), QStringLiteral("Help"));
    QKeyEvent altH(QEvent::KeyPress, Qt::Key_H, Qt::AltModifier, QStringLiteral("h"));
    QApplication::sendEvent(editor.get(), &altH);
    // The release also carries Alt, so the test shows that H with Alt does not hide or show the
    // palette.
    keyUp(Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(editor->TilesetForm->isVisible(), paletteShown);
}

// The about box's link line opens the tool's page of the manual in the program folder.
TEST_F(TileMapEditorTest, TheAboutBoxLinkOpensTheToolsPage)
{
    QTextBrowser opened;
    // File links go to the text browser's setSource, so the test sees the link without opening
    // anything. The handler is removed straight after.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "setSource");
    emit editor->KvAbout->Label4->linkActivated(QStringLiteral("page"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(opened.source(), TKvAbout::PageUrl());
    EXPECT_TRUE(TKvAbout::PageUrl().toLocalFile().endsWith(QLatin1String("/tutorial/TileMapper.html")));
}

TEST_F(TileMapEditorTest, OpensAtItsDesignPlaceWithTheDesignClientAreaBelowTheMenuBar)
{
    TForm1 fresh(dir.path(), &prompts);
    EXPECT_EQ(fresh.pos(), QPoint(50, 50));
    EXPECT_EQ(fresh.width(), 660);
    // The height below the menu bar is 722, the size the editor opens at.
    EXPECT_EQ(fresh.height() - fresh.menuBar()->sizeHint().height(), 722);
    // The palette stands 20 pixels right of the editor, level with its top.
    EXPECT_EQ(fresh.TilesetForm->pos(), QPoint(50 + fresh.frameGeometry().width() + 20, 50));
}
