/*
 * Runs the add-map dialog on the maps window's table and picture control. The constructor stores
 * an empty map record at once and leaves it in edit. The source buttons turn a file, the clipboard
 * or the tile-map picture into a MapPicture, which take writes into that record, and the preview
 * label mirrors the picture control. ShowAddMap runs the dialog modally and deletes it. It then
 * posts the record on OK, or otherwise removes the map the constructor stored.
 */
#include "qordesk/campaign/screens/TformAddMap.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBImage.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/campaign/MapCalibration.h"
#include "qordesk/campaign/MapPicture.h"
#include "qordesk/campaign/MapRecord.h"
#include "qordesk/campaign/screens/MapPictureSources.h"
#include "qordesk/campaign/screens/TformMapCalibrate.h"
#include "qordesk/campaign/screens/TformMaps.h"
#include "qordesk/shell/PictureOpenDialog.h"
#include "qordesk/shell/ScreenService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TformAddMap::TformAddMap(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formAddMap"));
    setWindowTitle(QStringLiteral("Add Map"));
    resize(560, 480);
    // The maps window is shown first and lends its picture control and table. If the cast gives
    // null, both stay null, so take stores nothing and Clear only refreshes the preview.
    auto *maps
        = qobject_cast<TformMaps *>(ScreenService::ShowScreen(QStringLiteral("TformMaps"), true, true));
    if (maps) {
        MapImage = maps->imgDbMap;
        MapTable = maps->Maps();
    }
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edMapName = new TDBEdit(this);
    edMapName->setObjectName(QStringLiteral("edMapName"));
    edMapName->setToolTip(QStringLiteral("Selected Map"));
    if (MapImage) {
        edMapName->SetDataSource(MapImage->DataSource());
        edMapName->SetDataField(QStringLiteral("map"));
    }
    form->addRow(QStringLiteral("Map Name"), edMapName);
    layout->addLayout(form);
    auto *sources = new QHBoxLayout;
    // Auto-default is off on every button so that Enter reaches only Ok, which is made the default
    // below.
    const auto button = [this](const QString &caption, const char *name, const QString &hint) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        made->setToolTip(hint);
        made->setAutoDefault(false);
        return made;
    };
    butSelectFile
        = button(QStringLiteral("Select File"), "butSelectFile", QStringLiteral("Import a Graphic File"));
    butPaste = button(QStringLiteral("Paste from Clipboard"), "butPaste",
        QStringLiteral("Use what's pasted to the Clipboard"));
    butTileMapper = button(QStringLiteral("TileMapper Import"), "butTileMapper",
        QStringLiteral("Import the current TileMapper Picture"));
    butClear = button(QStringLiteral("Clear"), "butClear", QString());
    for (QPushButton *each : { butSelectFile, butPaste, butTileMapper, butClear })
        sources->addWidget(each);
    layout->addLayout(sources);
    img = new QLabel(this);
    img->setObjectName(QStringLiteral("img"));
    img->setAlignment(Qt::AlignCenter);
    img->setMinimumSize(320, 240);
    img->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(img, 1);
    // img2 is created hidden and is never added to a layout.
    img2 = new QLabel(this);
    img2->setObjectName(QStringLiteral("img2"));
    img2->hide();
    auto *closing = new QHBoxLayout;
    butCalibrate = button(QStringLiteral("Calibrate"), "butCalibrate", QString());
    closing->addWidget(butCalibrate);
    closing->addStretch(1);
    butOk = button(QStringLiteral("Ok"), "butOk", QString());
    butOk->setDefault(true);
    butCancel = button(QStringLiteral("Cancel"), "butCancel", QString());
    closing->addWidget(butOk);
    closing->addWidget(butCancel);
    layout->addLayout(closing);
    connect(butSelectFile, &QPushButton::clicked, this, &TformAddMap::butSelectFileClick);
    connect(butPaste, &QPushButton::clicked, this, &TformAddMap::butPasteClick);
    connect(butTileMapper, &QPushButton::clicked, this, &TformAddMap::butTileMapperClick);
    connect(butClear, &QPushButton::clicked, this, &TformAddMap::butClearClick);
    connect(butCalibrate, &QPushButton::clicked, this, &TformAddMap::butCalibrateClick);
    connect(butOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The new map is stored at once, so it has its ID and adventure while the picture is chosen.
    if (MapTable && MapTable->Active() && MapTable->State() != TDataSetState::dsInsert)
        DataSetAction::run([this] {
            // A pending edit is posted before appending. The empty record is then posted, which
            // stores it, and reopened in edit, the state ShowAddMap checks before it reads the
            // Map_ID. A table that is already inserting is left alone.
            if (MapTable->State() == TDataSetState::dsEdit)
                MapTable->Post();
            MapTable->Append();
            MapTable->Post();
            MapTable->Edit();
        });
    RefreshPreview();
}

TformAddMap::~TformAddMap() = default;

void TformAddMap::take(const MapPicture &picture)
{
    // A failed picture only raises a warning and stores nothing.
    if (!picture.ok()) {
        Dialogs::warning(picture.error());
        return;
    }
    if (!MapTable || !MapImage)
        return;
    MapImage->KnowPicture(picture.png(), picture.image());
    // The map ID is read before the picture is written, and it is handed to the calibration write
    // together with the picture's size.
    const int mapId = MapTable->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    const QSize size = picture.image().size();
    DataSetAction::run([&] {
        MapRecord::SetPicture(*MapTable, picture);
        // One foot per pixel until the game master draws a calibration; a drawn one is kept.
        if (!m_calibrated)
            MapCalibration::Write(*MapTable, mapId, MapCalibration::PixelSquare(size), size);
    });
    RefreshPreview();
}

void TformAddMap::butSelectFileClick()
{
    const QString file = PictureOpenDialog::Choose(this);
    if (!file.isEmpty())
        take(MapPicture::FromFile(file));
}

void TformAddMap::butPasteClick()
{
    take(MapPictureSources::FromClipboard());
}

void TformAddMap::butTileMapperClick()
{
    take(MapPictureSources::FromTileMapper());
}

void TformAddMap::butClearClick()
{
    // Clearing touches the table only when there is one; the preview is refreshed either way.
    if (MapTable)
        DataSetAction::run([this] { MapRecord::ClearPicture(*MapTable); });
    RefreshPreview();
}

void TformAddMap::butCalibrateClick()
{
    // m_calibrated turns true only when the calibrate window exists and reports a calibration.
    // Nothing here sets it back, so pictures taken later keep that calibration.
    TformMapCalibrate::ShowAndExecute();
    if (formMapCalibrate && formMapCalibrate->Calibrated())
        m_calibrated = true;
    RefreshPreview();
}

void TformAddMap::RefreshPreview()
{
    // A null picture, or no picture control at all, clears the preview. Otherwise the picture is
    // scaled to the label's current size with its aspect ratio kept, so a 2000 by 1000 picture in
    // a 320 by 240 label shows at 320 by 160.
    const QPixmap picture = MapImage ? MapImage->Picture() : QPixmap();
    if (picture.isNull())
        img->clear();
    else
        img->setPixmap(picture.scaled(img->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ShowAddMap()
{
    // The QPointer turns null if the dialog is destroyed during the modal run, and deleting its
    // null data does nothing.
    QPointer<TformAddMap> dialog = new TformAddMap;
    TDataSet *maps = dialog->MapTable;
    // The map the dialog stored for itself: the one a Cancel takes back, wherever the table stands then.
    const QVariant newMap = maps && maps->Active() && maps->State() == TDataSetState::dsEdit
        ? maps->FieldByName(QStringLiteral("Map_ID"))->Value()
        : QVariant();
    const DialogAnswer answer = WidgetDialogs::runModal(
        *dialog, { DialogKind::Window, dialog->windowTitle(), QStringLiteral("TformAddMap"), QString() });
    delete dialog.data();
    if (!maps || !maps->Active())
        return;
    if (answer.result == DialogResult::Ok) {
        // OK posts only a record that is not browsing, and the maps window is shown only when that
        // post action reports success.
        if (maps->State() != TDataSetState::dsBrowse && DataSetAction::run([maps] { maps->Post(); }))
            ScreenService::ShowScreen(QStringLiteral("TformMaps"), true, true);
        return;
    }
    // A record still being inserted is dropped, and nothing stored is deleted in that case.
    if (maps->State() == TDataSetState::dsInsert) {
        maps->Cancel();
        return;
    }
    // Otherwise a pending edit is discarded, and the map the constructor stored is found by its ID
    // and deleted; a null ID deletes nothing.
    if (maps->State() == TDataSetState::dsEdit)
        maps->Cancel();
    if (!newMap.isNull() && maps->Locate(QStringLiteral("Map_ID"), newMap))
        DataSetAction::run([maps] { maps->Delete(); });
}
