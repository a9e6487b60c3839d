#pragma once

#include "tilemap/MapDocument.h"
#include "tilemap/MapRenderer.h"
#include "tilemap/PaletteModel.h"
#include "tilemap/TilesetList.h"
#include "tilemap/screens/EditorPrompts.h"
#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class ListChoiceDialog;
class MapBox;
class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;
class TAddTilesetForm;
class TCommandsForm;
class TDoorForm;
class TGetMapName;
class TKvAbout;
class TPrintConfig;
class TTileDescForm;
class TTilesetForm;
class TYesNo;

// The tile-map editor's main window: tool bar, map view with scroll bars, status line, menus and the map's
// pop-up menu. It owns the map document and the palette, turns mouse and keys into edits, and runs the file,
// export and print commands; its questions go through the prompts, which tests replace.
class TILEMAP_SCREENS_EXPORT TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // startDir is the folder of the tileset list; prompts default to the editor's own dialogs.
    explicit TForm1(const QString &startDir, EditorPrompts *prompts = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    // The main program's close handling: closing hides the editor and its palette instead of ending it.
    void setHideOnClose(bool hide) { hideOnClose = hide; }

    // Tool bar and menu commands.
    void AddTilesetClick();
    void NewClick(int tilesetIndex);
    void NewButtonClick();
    void Open1Click();
    enum class SaveKind { Plain, SaveAs };
    void Save1Click(SaveKind kind = SaveKind::Plain);
    void Export1Click();
    void Print1Click();
    void UndoButtonClick();
    void RedoButtonClick();
    void SelectButtonClick();
    void ViewGridClick();
    void ViewDoorsClick();
    void ViewLabelsClick();
    void TilesetSizeItemClick();
    void DrawMap();

    // Pop-up menu commands on the current cell.
    void DescItemClick();
    void CutDescClick();
    void CopyDescClick();
    void PasteDescClick();
    void DoorItemClick();
    void CutRegionClick(bool cut);
    void PasteRegionClick();
    void RotateClick(bool right);

    // Mouse on the map view (pixels of the view) and keys.
    void MapBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);
    void MapBoxMouseMove(Qt::KeyboardModifiers shift, QPoint at);
    void MapBoxMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void MapBoxDblClick(Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void FormKeyPress(QChar key);
    void FormKeyUp(int key, Qt::KeyboardModifiers shift);

    // Scrolling and the deferred redraw.
    void FitScrollBars();
    void ScrollX(bool force);
    void ScrollY(bool force);
    void RequestRedraw(int ticks);
    void timerTimer();

    // The close question; false keeps the editor open.
    bool FormCloseQuery();
    // A palette pick or group button: the selection frame goes and the region commands with it.
    void paletteChanged();

    TilesetList tilesets;
    PaletteModel palette;
    MapRenderer renderer { palette.sheets };
    MapDocument document;

    QString StartDir;
    QString LastDir;
    int CurCol = 0, CurRow = 0, CurKey = 0;
    int LastCol = -1, LastRow = 0;
    bool ButtonHeld = false;
    int SelLeft = 0, SelTop = 0, SelRight = 0, SelBottom = 0;
    bool SelectionShown = false;
    bool RedrawPending = false;
    int RedrawDelay = 0;
    int redrawCount = 0; // full redraws done, for those who watch the deferred redraw

    // Widgets, named as the tests and the main program find them.
    QWidget *panMid;
    MapBox *mapBox;
    QScrollBar *XScroll;
    QScrollBar *YScroll;
    QLabel *Label1;
    QLabel *XTile;
    QLabel *YTile;
    QLabel *PreviewImage;
    QToolButton *SaveButton, *UndoButton, *RedoButton, *ZoomInButton, *ZoomOutButton;
    QAction *ViewGrid, *ViewDoors, *ViewLabels, *TilesetSizeItem;
    QMenu *MapMenu;
    QAction *DescItem, *CutDesc, *CopyDesc, *PasteDesc, *DoorItem, *CutRegion, *CopyRegion, *PasteRegion;
    QTimer timer;

    // The editor's other windows, made with it.
    TTilesetForm *TilesetForm;
    TYesNo *YesNo;
    TKvAbout *KvAbout;
    TTileDescForm *TileDescForm;
    ListChoiceDialog *NewTilesetForm;
    TCommandsForm *CommandsForm;
    TPrintConfig *PrintConfig;
    TGetMapName *GetMapName;
    TDoorForm *DoorForm;
    TAddTilesetForm *AddTilesetForm;

    EditorPrompts &prompts() { return *Prompts; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusLine();
    void buildFileMenuTilesets();
    QMenu *fileMenu = nullptr;
    QAction *addTilesetItem = nullptr;
    QList<QAction *> tilesetItems;

    // The save question of New and Open; true when the command may go on.
    bool askToSave();
    // Saves when asked to; true when the map may go (saved or discarded), false when cancelled.
    bool saveAsAnswered(EditorPrompts::SaveAnswer answer);
    void setModified();
    // After an edit of the map: marked changed, the undo buttons and the view brought up to date.
    void editDone();
    void updateUndoButtons();
    void updateCaption();
    void showMapBox();
    void drawCursorAt(int x, int y);
    void scroll(Qt::Orientation direction, bool force);
    // Normal, terrain and structure painting act on the cell under the mouse as it moves.
    bool isPaintingMode() const;
    void paintCurrentCell();
    void redrawSelectionFrame();
    int selectedTile() const;
    int selectedRotation() const;
    void rotatePaletteTile(bool clockwise);
    void zoomBy(bool in);
    void pickUpTile();
    void toggleDoor(int slot);
    bool confirmOverwrite(const QString &path);
    void exportDescriptions(const QString &path);
    QString directoryOf(const QString &path) const;

    std::unique_ptr<EditorPrompts> ownPrompts;
    EditorPrompts *Prompts = nullptr;
    bool hideOnClose = false;
    bool scrollingX = false;
    bool scrollingY = false;
    int dragMinCol = 32, dragMaxCol = 0, dragMinRow = 32, dragMaxRow = 0;
};
