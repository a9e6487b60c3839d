/*
 * Edits the doors of one cell, and each change is written into the map as soon as it is made.
 * FormShow must come first: it remembers the map, the renderer and the cell, renders the cell
 * without door marks, and clears both choices. Selecting a side row loads that slot's kind into
 * the combo box, and choosing a kind writes it back. After each change the picture is redrawn with
 * the map's current door values drawn over the plain cell.
 */
#include "tilemap/screens/TDoorForm.h"

#include "tilemap/MapRenderer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace {

// DoorList row indices: rows 0 to 3 are the sides, and these two are the centre rows. Both centre
// rows use the map's single Centre slot, and the vertical one stores its kind negated.
constexpr int CentreHorizontal = 4;
constexpr int CentreVertical = 5;

} // namespace

TDoorForm::TDoorForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DoorForm"));
    setWindowTitle(QStringLiteral("Doors"));
    TileBox = new QLabel(this);
    TileBox->setObjectName(QStringLiteral("TileBox"));
    TileBox->setFixedSize(80, 80);
    DoorList = new QListWidget(this);
    DoorList->setObjectName(QStringLiteral("DoorList"));
    DoorList->addItems({ QStringLiteral("North"), QStringLiteral("East"), QStringLiteral("South"),
        QStringLiteral("West"), QStringLiteral("Center Horiz"), QStringLiteral("Center Vert") });
    DoorType = new QComboBox(this);
    DoorType->setObjectName(QStringLiteral("DoorType"));
    DoorType->addItems({ QStringLiteral("No Door"), QStringLiteral("Door"), QStringLiteral("Locked Door"),
        QStringLiteral("Hidden Door"), QStringLiteral("Secret Door"), QStringLiteral("One-way Door"),
        QStringLiteral("False Door"), QStringLiteral("Triggered Door") });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Done"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The chosen slot is the selected row: the list's focus alone makes a row current, not chosen.
    connect(DoorList, &QListWidget::itemSelectionChanged, this, &TDoorForm::DoorListClick);
    // activated fires only on the user's own choice, not on setCurrentIndex, so DoorListClick
    // loading a kind never writes it back into the map.
    connect(DoorType, &QComboBox::activated, this, &TDoorForm::DoorTypeChange);
    auto *layout = new QGridLayout(this);
    layout->addWidget(TileBox, 0, 0, Qt::AlignTop);
    layout->addWidget(DoorList, 0, 1);
    layout->addWidget(DoorType, 1, 0, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 2);
}

void TDoorForm::FormShow(TileMap &tileMap, MapRenderer &mapRenderer, int x, int y)
{
    map = &tileMap;
    renderer = &mapRenderer;
    cellX = x;
    cellY = y;
    // ShowDoors is switched off only while the cell is composed and is then restored, so the map
    // view keeps its setting. TileBoxPaint adds the door marks over this plain picture.
    const bool showDoors = renderer->ShowDoors;
    renderer->ShowDoors = false;
    CellBitmap = renderer->composeCell(*map, x, y);
    renderer->ShowDoors = showDoors;
    // The blocker keeps the reset of row and selection from running DoorListClick.
    const QSignalBlocker blockList(DoorList);
    DoorList->setCurrentRow(-1);
    DoorList->clearSelection();
    // Index -1 shows no kind until a side is chosen.
    DoorType->setCurrentIndex(-1);
    TileBoxPaint();
}

int TDoorForm::chosenSlot() const
{
    const QList<QListWidgetItem *> chosen = DoorList->selectedItems();
    return chosen.isEmpty() ? -1 : DoorList->row(chosen.constFirst());
}

void TDoorForm::DoorListClick()
{
    const int slot = chosenSlot();
    if (!map || slot < 0)
        return;
    // Both centre rows read the map's centre slot.
    const int value = map->door(cellX, cellY, qMin(slot, int(TileMap::Centre)));
    // A vertical centre door is stored as a negative value. Value -3 on the vertical row gives
    // kind 3, Hidden Door; the same -3 on the horizontal row is out of range and shows no kind, as
    // does 2 on the vertical row.
    const int kind = slot == CentreVertical ? -value : value;
    DoorType->setCurrentIndex(kind >= 0 && kind < DoorType->count() ? kind : -1);
}

void TDoorForm::DoorTypeChange()
{
    const int slot = chosenSlot();
    const int kind = DoorType->currentIndex();
    // Without both a side and a kind, nothing is written, but the picture is still repainted.
    if (map && slot >= 0 && kind >= 0) {
        // The vertical row writes the kind negated: Locked Door, index 2, is stored as -2, while
        // the horizontal row stores 2. No Door is 0 either way.
        if (slot == CentreVertical)
            map->setDoor(cellX, cellY, TileMap::Centre, -kind);
        else
            map->setDoor(cellX, cellY, qMin(slot, CentreHorizontal), kind);
    }
    TileBoxPaint();
}

void TDoorForm::TileBoxPaint()
{
    // Before any cell has been composed, a plain gray 80 × 80 picture stands in, and door marks
    // are still drawn if a map is set.
    QImage picture = CellBitmap.isNull() ? QImage(80, 80, QImage::Format_RGB32) : CellBitmap.copy();
    if (CellBitmap.isNull())
        picture.fill(Qt::gray);
    if (map && renderer) {
        // Slots beyond the map's door slots stay zero.
        std::array<int, 5> values {};
        for (int s = 0; s < TileMap::DoorSlots; ++s)
            values[s] = map->door(cellX, cellY, s);
        QPainter painter(&picture);
        renderer->doors.DrawDoors(painter, values, 2);
    }
    TileBox->setPixmap(QPixmap::fromImage(picture));
}
