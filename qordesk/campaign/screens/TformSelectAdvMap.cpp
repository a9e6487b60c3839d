/*
 * Builds the adventure/map selection dialog: two lookup combo boxes bound to database fields, each
 * paired with a check box that shows or closes a program window. The adventure box edits
 * "CurrentAdventure" of dmAccessDb's config source, listing rows of an AdventureList. The battle
 * map box edits "CurrentMap" through the adventure source, lists dsMaps, and posts the adventure
 * row as soon as a map is picked. The check boxes start from whether the windows are live and
 * visible; after each toggle showOrClose runs the command or closes the window, then sets the box
 * to the window's real state without firing its handler again.
 */
#include "qordesk/campaign/screens/TformSelectAdvMap.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/core/data/AdventureList.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qordesk/core/services/ProgramFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// True only when the program frame has a live screen of that class name that is a widget and is
// visible; a hidden window counts as not shown.
bool windowShows(const char *className)
{
    auto *window = qobject_cast<QWidget *>(ProgramFrame::Current().LiveScreen(QLatin1String(className)));
    return window && window->isVisible();
}

} // namespace

TformSelectAdvMap::TformSelectAdvMap(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formSelectAdvMap"));
    setWindowTitle(QStringLiteral("Select Adventure/Map"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Every adventure is offered, not only the current one.
    m_adventures = new AdventureList(dmDb, this);
    cmbAdventure = new TDBLookupComboBox(this);
    cmbAdventure->setObjectName(QStringLiteral("cmbAdventure"));
    cmbAdventure->setToolTip(QStringLiteral("Current Adventure been played"));
    // When dmAccessDb is null at this point, the box is given a null data source.
    cmbAdventure->SetDataSource(dmAccessDb ? dmAccessDb->dsConfig : nullptr);
    cmbAdventure->SetDataField(QStringLiteral("CurrentAdventure"));
    // The rows come from m_adventures; the value stored in the field is the row's "ID", while its
    // "Name" is what is shown.
    cmbAdventure->SetListSource(m_adventures->Source());
    cmbAdventure->SetKeyField(QStringLiteral("ID"));
    cmbAdventure->SetListField(QStringLiteral("Name"));
    cmbAdventure->setMinimumWidth(240);
    chkShowAdv = new QCheckBox(QStringLiteral("Show It"), this);
    chkShowAdv->setObjectName(QStringLiteral("chkShowAdv"));
    grid->addWidget(new QLabel(QStringLiteral("Adventure"), this), 0, 0);
    grid->addWidget(cmbAdventure, 0, 1);
    grid->addWidget(chkShowAdv, 0, 2);

    cmbBattleMap = new TDBLookupComboBox(this);
    cmbBattleMap->setObjectName(QStringLiteral("cmbBattleMap"));
    cmbBattleMap->setToolTip(QStringLiteral("Selected map for the current BattleMap"));
    cmbBattleMap->SetDataSource(dmAccessDb ? dmAccessDb->dsAdventure : nullptr);
    cmbBattleMap->SetDataField(QStringLiteral("CurrentMap"));
    cmbBattleMap->SetListSource(dmAccessDb ? dmAccessDb->dsMaps : nullptr);
    cmbBattleMap->SetKeyField(QStringLiteral("Map_ID"));
    cmbBattleMap->SetListField(QStringLiteral("map"));
    // The map chosen is stored at once, not left in the adventure's edit until the program ends.
    connect(cmbBattleMap, &QComboBox::activated, this, [this] {
        // The data set is the one behind the box's data source, i.e. the adventure set; it is
        // posted only while in edit state, so picking a map with no pending edit posts nothing.
        TDataSet *adventure = cmbBattleMap->DataSource() ? cmbBattleMap->DataSource()->DataSet() : nullptr;
        if (adventure && adventure->State() == TDataSetState::dsEdit)
            DataSetAction::run([adventure] { adventure->Post(); });
    });
    chkShowBattlemap = new QCheckBox(QStringLiteral("Show It"), this);
    chkShowBattlemap->setObjectName(QStringLiteral("chkShowBattlemap"));
    grid->addWidget(new QLabel(QStringLiteral("BattleMap "), this), 1, 0);
    grid->addWidget(cmbBattleMap, 1, 1);
    grid->addWidget(chkShowBattlemap, 1, 2);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    butDone = new QPushButton(QStringLiteral("Done"), this);
    butDone->setObjectName(QStringLiteral("butDone"));
    buttons->addWidget(butDone);
    layout->addLayout(buttons);
    connect(butDone, &QPushButton::clicked, this, &QDialog::accept);

    // The initial states are set before the toggled signals are connected, so this setup does not
    // run showOrClose.
    chkShowBattlemap->setChecked(windowShows("TformMap"));
    chkShowAdv->setChecked(windowShows("TformAdventure"));
    connect(chkShowAdv, &QCheckBox::toggled, this, &TformSelectAdvMap::chkShowAdvClick);
    connect(chkShowBattlemap, &QCheckBox::toggled, this, &TformSelectAdvMap::chkShowBattlemapClick);
}

TformSelectAdvMap::~TformSelectAdvMap() = default;

void TformSelectAdvMap::showOrClose(QCheckBox *box, const char *command, const char *className)
{
    // Checked runs the show command; when ExecuteCommand returns false, NotBuiltYet is called with
    // the class name.
    if (box->isChecked()) {
        if (!ProgramFrame::Current().ExecuteCommand(QLatin1String(command)))
            NotBuiltYet(className);
    } else if (auto *window
        = qobject_cast<QWidget *>(ProgramFrame::Current().LiveScreen(QLatin1String(className)))) {
        // Through the window's own close, so what it holds (drop target, screen entry) is let go.
        window->close();
    }
    // The box is set to whether the window really shows, e.g. unchecked again after a failed
    // command; the blocker keeps this setChecked from emitting toggled and re-entering this
    // method.
    const QSignalBlocker quiet(box);
    box->setChecked(windowShows(className));
    // The dialog is brought back to the front, since the window just shown may cover it.
    raise();
    activateWindow();
}

void TformSelectAdvMap::chkShowAdvClick()
{
    showOrClose(chkShowAdv, "AdventureShow", "TformAdventure");
}

void TformSelectAdvMap::chkShowBattlemapClick()
{
    showOrClose(chkShowBattlemap, "MapBattle", "TformMap");
}

void ShowSelectAdvMap()
{
    // The dialog lives on the stack and is destroyed when the function returns after the modal
    // run.
    TformSelectAdvMap dialog;
    WidgetDialogs::runModal(
        dialog, { DialogKind::Window, dialog.windowTitle(), QStringLiteral("TformSelectAdvMap"), QString() });
}
