#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QWidget>

#include <array>

class PaletteBox;
class PaletteModel;
class QCheckBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TForm1;

// The tile palette window beside the editor: a page per tile sheet, the group buttons, the terrain boxes
// of the base page, the tileset's name, "Hide Other Layers" and "Stay On Top". It shows the palette model and forwards clicks
// to it, and every key to the editor.
class TILEMAP_SCREENS_EXPORT TTilesetForm : public QWidget
{
    Q_OBJECT

public:
    TTilesetForm(TForm1 &editor, QWidget *parent = nullptr);

    // After a tileset was loaded: the pages' tabs, the group buttons and the mode label.
    void FormShow();
    // A click on a page's tile.
    void TileBoxMouseUp(int page, int column, int row, bool rightButton);
    void ModeButtonClick(int line);
    void setScale(int scale);
    // Shows the current page with what was drawn on it.
    void showPage();

    PaletteModel &model;
    TForm1 &editor;
    QTabWidget *PageControl;
    std::array<PaletteBox *, 5> TileBoxes {};
    std::array<QToolButton *, 16> modeButtons {};
    std::array<QCheckBox *, 10> terrainBoxes {};
    QLineEdit *TileTitle;
    QCheckBox *oneLayerBox;
    QCheckBox *OnTopBox;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pageChanged(int page);
};
