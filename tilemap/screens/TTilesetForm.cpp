/*
 * Builds the tile palette window and keeps it in step with the palette model it shares with the
 * editor. The window has one tab per palette page, each holding a PaletteBox; the base page also
 * has ten terrain check boxes. Below the tabs are sixteen group buttons and a row with the tileset
 * title and two view options. Each user action first changes the model, then redraws the affected
 * page, repaints its box and calls the editor's paletteChanged. FormShow re-reads the model into
 * the tabs, titles, box scale and buttons, and the constructor calls it last so the window opens
 * already filled.
 */
#include "tilemap/screens/TTilesetForm.h"

#include "tilemap/PaletteModel.h"
#include "tilemap/TilesetList.h"
#include "tilemap/screens/PaletteBox.h"
#include "tilemap/screens/TForm1.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The model is a reference to the editor's own palette, so this window and the editor work on one
// PaletteModel and the editor must outlive the window.
TTilesetForm::TTilesetForm(TForm1 &mapEditor, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , model(mapEditor.palette)
    , editor(mapEditor)
{
    setObjectName(QStringLiteral("TilesetForm"));
    setWindowTitle(QStringLiteral("Tile Palette"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Every page's tab is built once, and FormShow only hides unused ones, so a tab's index always
    // equals its page number; TileBoxes holds five entries, so Pages must not exceed five.
    for (int page = 0; page < PaletteModel::Pages; ++page) {
        auto *sheet = new QWidget;
        auto *layout = new QHBoxLayout(sheet);
        if (page == 0) {
            auto *boxes = new QVBoxLayout;
            for (int row = 0; row < 10; ++row) {
                terrainBoxes[row] = new QCheckBox(sheet);
                terrainBoxes[row]->setObjectName(QStringLiteral("CheckBox%1").arg(row + 1));
                terrainBoxes[row]->setToolTip(QStringLiteral("draw with group brush?"));
                terrainBoxes[row]->setChecked(model.TerrainRows[row]);
                // Ticking a terrain box changes the model, tells the editor, and then redraws only
                // page 0, because the terrain boxes sit on that page alone.
                connect(terrainBoxes[row], &QCheckBox::clicked, this, [this, row](bool checked) {
                    model.CheckBoxClick(row, checked);
                    editor.paletteChanged();
                    model.DrawPage(0);
                    TileBoxes[0]->update();
                });
                boxes->addWidget(terrainBoxes[row]);
            }
            layout->addLayout(boxes);
        }
        TileBoxes[page] = new PaletteBox(*this, page, sheet);
        layout->addWidget(TileBoxes[page]);
        layout->addStretch();
        PageControl->addTab(sheet, QString());
    }
    connect(PageControl, &QTabWidget::currentChanged, this, &TTilesetForm::pageChanged);

    auto *groups = new QGridLayout;
    groups->setHorizontalSpacing(2);
    groups->setColumnStretch(8, 1);
    for (int line = 0; line < 16; ++line) {
        auto *button = new QToolButton(this);
        button->setObjectName(
            line < 8 ? QStringLiteral("BButton%1").arg(line + 1) : QStringLiteral("SButton%1").arg(line - 7));
        button->setFixedSize(34, 34);
        button->setIconSize(QSize(28, 28));
        // Without keyboard focus, clicking a button leaves the focus where it was, so typed keys
        // still reach this window's keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, line] { ModeButtonClick(line); });
        groups->addWidget(button, line / 8, line % 8, Qt::AlignLeft);
        modeButtons[line] = button;
    }
    TileTitle = new QLineEdit(this);
    TileTitle->setObjectName(QStringLiteral("TileTitle"));
    TileTitle->setReadOnly(true);
    TileTitle->setFocusPolicy(Qt::NoFocus);
    oneLayerBox = new QCheckBox(QStringLiteral("Hide Other Layers"), this);
    oneLayerBox->setObjectName(QStringLiteral("oneLayerBox"));
    oneLayerBox->setFocusPolicy(Qt::NoFocus);
    connect(oneLayerBox, &QCheckBox::clicked, this, [this](bool checked) {
        editor.renderer.HideOtherLayers = checked;
        editor.DrawMap();
    });
    OnTopBox = new QCheckBox(QStringLiteral("Stay On Top"), this);
    OnTopBox->setObjectName(QStringLiteral("OnTopBox"));
    OnTopBox->setFocusPolicy(Qt::NoFocus);
    connect(OnTopBox, &QCheckBox::clicked, this, [this](bool checked) {
        // Changing a window flag hides a visible window, so show() brings it back with the new
        // stay-on-top setting.
        setWindowFlag(Qt::WindowStaysOnTopHint, checked);
        show();
    });
    auto *options = new QHBoxLayout;
    options->addWidget(TileTitle);
    options->addWidget(oneLayerBox);
    options->addWidget(OnTopBox);
    options->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(groups);
    layout->addLayout(options);
    FormShow();
}

void TTilesetForm::FormShow()
{
    for (int page = 0; page < PaletteModel::Pages; ++page) {
        PageControl->setTabVisible(page, page < model.PageCount);
        PageControl->setTabText(
            page, page == 0 ? QStringLiteral("Base") : QStringLiteral("Layer %1").arg(page));
        TileBoxes[page]->fitToScale();
    }
    TileTitle->setText(model.TileTitle);
    const QList<GroupLine> &lines = model.GroupLines[model.Page];
    // Every button is hidden and its icon cleared first, so a group list shorter than the last one
    // leaves no stale buttons behind.
    for (int line = 0; line < 16; ++line) {
        QToolButton *button = modeButtons[line];
        button->setVisible(false);
        button->setIcon(QIcon());
    }
    // Line k of the group file belongs to button k, whatever its kind.
    for (int index = 0; index < lines.size() && index < 16; ++index) {
        const GroupLine &line = lines[index];
        QToolButton *button = modeButtons[index];
        button->setVisible(true);
        button->setToolTip(line.name);
        button->setIcon(QIcon(TilesetList::resolve(editor.StartDir, line.glyph)));
        // If the glyph file cannot be loaded, the first two letters of the line's name stand in
        // for the icon.
        if (button->icon().isNull())
            button->setText(line.name.left(2));
    }
    // The window resizes to fit the visible buttons and the rescaled boxes.
    adjustSize();
}

void TTilesetForm::pageChanged(int page)
{
    // The mode label is read only after the model has switched to the new page.
    model.setPage(page);
    editor.Label1->setText(model.modeName(model.DrawMode));
    FormShow();
    // With the other layers hidden, the map shows the layer of the page in front.
    if (editor.renderer.HideOtherLayers)
        editor.DrawMap();
}

void TTilesetForm::TileBoxMouseUp(int page, int column, int row, bool rightButton)
{
    // Clicks outside the 10×10 grid are ignored; for example, column 10 returns at once.
    if (column < 0 || column > 9 || row < 0 || row > 9)
        return;
    // Clicking a tile on a page also makes that page the model's current page.
    model.setPage(page);
    model.pickTile(column, row, rightButton);
    model.DrawPage(page);
    TileBoxes[page]->update();
    editor.paletteChanged();
}

void TTilesetForm::ModeButtonClick(int line)
{
    model.ModeButtonClick(line);
    model.DrawPage(model.Page);
    TileBoxes[model.Page]->update();
    editor.paletteChanged();
}

void TTilesetForm::setScale(int scale)
{
    model.setScale(scale);
    // FormShow refits every box to the new scale and resizes the window.
    FormShow();
}

void TTilesetForm::showPage()
{
    // This emits currentChanged only when the index differs, and pageChanged then runs; the
    // repaint below happens either way.
    PageControl->setCurrentIndex(model.Page);
    TileBoxes[model.Page]->update();
}

void TTilesetForm::keyPressEvent(QKeyEvent *event)
{
    // Only the first character of the key's text is forwarded, so keys without text, such as
    // arrows, never reach the editor.
    if (!event->text().isEmpty())
        editor.FormKeyPress(event->text().at(0));
}
