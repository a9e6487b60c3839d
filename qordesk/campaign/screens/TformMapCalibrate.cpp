/*
 * Lets the user calibrate the current map's world coordinates by dragging a square over its
 * picture. ShowAndExecute finds or makes the window through the screen service and calls Execute,
 * which takes the current map record and runs the window modally. The picture label hands its
 * mouse events, in shown pixels, to imageMouseDown, imageMouseMove and imageMouseUp. A press
 * records the corner and its world point, a move updates the position readout and grows a dashed
 * rectangle, and a release passes a wide enough rectangle to frmDlgCalibrate. calibrate then makes
 * a MapCalibration from the square and that dialog's X, Y and width, and writes it into the map
 * whose id TakeCurrentMap remembered.
 */
#include "qordesk/campaign/screens/TformMapCalibrate.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/document/PictureBlob.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBImage.h"
#include "platform/ui/WidgetDialogs.h"
#include "qordesk/campaign/screens/TformMaps.h"
#include "qordesk/campaign/screens/TfrmDlgCalibrate.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points at that window.
TformMapCalibrate *formMapCalibrate = nullptr;

namespace {

// The picture that hands its mouse to the window, in picture pixels.
class CalibrationPicture : public QLabel
{
public:
    CalibrationPicture(TformMapCalibrate *window, QWidget *parent)
        : QLabel(parent)
        , m_window(window)
    {
        // Tracking sends moves without a pressed button too, so the position readout follows the
        // mouse at all times.
        setMouseTracking(true);
        // Top-left alignment, with the label resized to the picture in ShowPicture, makes label
        // coordinates equal picture pixels.
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A right or middle press passes false, which starts no square and gives no corner world
        // point.
        m_window->imageMouseDown(event->position().toPoint(), event->button() == Qt::LeftButton);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_window->imageMouseMove(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_window->imageMouseUp(event->position().toPoint());
    }

private:
    TformMapCalibrate *m_window;
};

TDataSource *scrMaps()
{
    // Null when dmAccessDb is missing; every caller checks before use.
    return dmAccessDb ? dmAccessDb->dsScrMaps : nullptr;
}

TDBEdit *boundEdit(QWidget *parent, const char *field)
{
    // Each edit is bound to a field of the maps data source and named after that field.
    auto *edit = new TDBEdit(parent);
    edit->setObjectName(QLatin1String(field));
    edit->SetDataSource(scrMaps());
    edit->SetDataField(QLatin1String(field));
    return edit;
}

} // namespace

TformMapCalibrate::TformMapCalibrate(QWidget *parent)
    : QDialog(parent)
{
    formMapCalibrate = this;
    setObjectName(QStringLiteral("formMapCalibrate"));
    setWindowTitle(QStringLiteral("Calibrate Map"));
    resize(900, 640);
    // A calibrate dialog is made only when frmDlgCalibrate is unset, and this window becomes its
    // parent.
    if (!frmDlgCalibrate)
        new TfrmDlgCalibrate(this);
    // The screen cache knows a screen by its toolbar: this one keeps the window found again, floating.
    auto *cacheEntry = new QORtoolbar(this);
    cacheEntry->setObjectName(QStringLiteral("tbCalibrate"));
    cacheEntry->SetDocked(false);
    cacheEntry->hide();
    auto *layout = new QHBoxLayout(this);
    scrollBox = new QScrollArea(this);
    scrollBox->setObjectName(QStringLiteral("scrollBox"));
    image = new CalibrationPicture(this, scrollBox);
    image->setObjectName(QStringLiteral("image"));
    scrollBox->setWidget(image);
    layout->addWidget(scrollBox, 1);

    auto *side = new QVBoxLayout;
    auto *explanation
        = new QLabel(QStringLiteral("\nTo calibrate the world coordinates:\nDraw a square on the map, "
                                    "using the mouse.\nThe simplest way to do this is to draw a "
                                    "10'x10' square at the (0,0) position."),
            this);
    explanation->setWordWrap(true);
    explanation->setMaximumWidth(240);
    side->addWidget(explanation);
    auto *position = new QFormLayout;
    auto *positionRow = new QHBoxLayout;
    edMapPosX = new QLineEdit(this);
    edMapPosX->setObjectName(QStringLiteral("edMapPosX"));
    edMapPosY = new QLineEdit(this);
    edMapPosY->setObjectName(QStringLiteral("edMapPosY"));
    for (QLineEdit *edit : { edMapPosX, edMapPosY }) {
        edit->setReadOnly(true);
        positionRow->addWidget(edit);
    }
    position->addRow(QStringLiteral("Position ( X,Y )"), positionRow);
    side->addLayout(position);
    auto *world = new QGroupBox(QStringLiteral("World Coordinates"), this);
    world->setToolTip(QStringLiteral("World coordinates (in feet)"));
    // Disabled, so the bound world and bitmap fields can be read here but not typed into.
    world->setEnabled(false);
    auto *worldForm = new QFormLayout(world);
    auto *upperLeft = new QHBoxLayout;
    upperLeft->addWidget(boundEdit(world, "x_start"));
    upperLeft->addWidget(boundEdit(world, "y_end"));
    worldForm->addRow(QStringLiteral("From Upper Left"), upperLeft);
    auto *lowerRight = new QHBoxLayout;
    lowerRight->addWidget(boundEdit(world, "x_end"));
    lowerRight->addWidget(boundEdit(world, "y_start"));
    worldForm->addRow(QStringLiteral("To Lower Right"), lowerRight);
    side->addWidget(world);
    auto *bitmap = new QGroupBox(QStringLiteral("Bitmap"), this);
    bitmap->setToolTip(QStringLiteral("Map size in pixels"));
    bitmap->setEnabled(false);
    auto *bitmapForm = new QFormLayout(bitmap);
    bitmapForm->addRow(QStringLiteral("Width"), boundEdit(bitmap, "width"));
    bitmapForm->addRow(QStringLiteral("Height"), boundEdit(bitmap, "height"));
    side->addWidget(bitmap);
    side->addStretch(1);
    butDone = new QPushButton(QStringLiteral("Done"), this);
    butDone->setObjectName(QStringLiteral("butDone"));
    connect(butDone, &QPushButton::clicked, this, &QDialog::accept);
    side->addWidget(butDone);
    layout->addLayout(side);
}

TformMapCalibrate::~TformMapCalibrate()
{
    // A newer window that already took the global pointer is left in place.
    if (formMapCalibrate == this)
        formMapCalibrate = nullptr;
}

void TformMapCalibrate::ShowAndExecute()
{
    // Found or made but not shown here: Execute shows it modal, above the dialog that asked for it.
    const QString name = QStringLiteral("TformMapCalibrate");
    QWidget *made = ScreenService::ShowScreen(name, false, false);
    if (!made) {
        ScreenService::ReportNotAccessible(QStringLiteral("Calibrate Map"), qPrintable(name));
        return;
    }
    // Execute only runs when the screen found is a map calibrate screen.
    if (auto *window = dynamic_cast<CampaignServices::MapCalibrateScreen *>(made))
        window->Execute();
}

TDataSet *TformMapCalibrate::maps() const
{
    return scrMaps() ? scrMaps()->DataSet() : nullptr;
}

bool TformMapCalibrate::TakeCurrentMap()
{
    // Whatever happens, nothing of an earlier map stays to be written into.
    m_mapId = 0;
    m_calibrated = false;
    imageSrc = QImage();
    // With the null image this clears any picture and square of the earlier map.
    ShowPicture(100);
    TDataSet *shown = maps();
    // On failure m_mapId stays 0, so calibrate refuses to write anything.
    if (!shown || !shown->Active() || shown->IsEmpty())
        return false;
    const int mapId = shown->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    if (mapId <= 0)
        return false;
    m_mapId = mapId;
    // The maps window's picture when it shows one, else the stored one.
    QImage picture = formMaps ? formMaps->imgDbMap->Picture().toImage() : QImage();
    if (picture.isNull())
        picture = PictureBlob::toImage(shown->FieldByName(QStringLiteral("Bitmap"))->AsBytes());
    imageSrc = picture;
    // The stored edges are read against the picture's own size, the same size ShowPicture(100)
    // then shows.
    m_edges = MapCalibration::Read(*shown, picture.size());
    ShowPicture(100);
    return true;
}

void TformMapCalibrate::Execute()
{
    if (!TakeCurrentMap()) {
        Dialogs::warning(QStringLiteral("There is no map to calibrate."));
        return;
    }
    // A window already shown cannot turn modal; hidden and made modal first, it takes the input above
    // the window that opened it.
    hide();
    setWindowModality(Qt::ApplicationModal);
    WidgetDialogs::runModal(
        *this, { DialogKind::Window, windowTitle(), QStringLiteral("TformMapCalibrate"), QString() });
}

void TformMapCalibrate::ShowPicture(int percent)
{
    // Integer arithmetic: an 801x600 picture at 50 percent shows as 400x300. At 100 the picture is
    // used unscaled, and any square drawn at the old scale is dropped.
    const QSize size(imageSrc.width() * percent / 100, imageSrc.height() * percent / 100);
    m_shown = size == imageSrc.size()
        ? imageSrc
        : imageSrc.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_drawn = false;
    m_drawing = false;
    image->setPixmap(QPixmap::fromImage(m_shown));
    image->resize(m_shown.size());
}

void TformMapCalibrate::imageMouseDown(QPoint pixel, bool leftButton)
{
    // A press with another button also ends any square being drawn.
    m_drawing = leftButton;
    // The square's corner is where the button went down, not where the mouse first moved after it.
    m_pressed.reset();
    if (leftButton)
        m_pressed = m_edges.WorldPoint(pixel, m_shown.size());
    m_drawn = false;
    // The rectangle starts empty at the press; with m_drawn false, drawSquare repaints the plain
    // picture and erases the old square.
    m_rect = QRect(pixel, pixel);
    drawSquare();
}

void TformMapCalibrate::imageMouseMove(QPoint pixel)
{
    const QPointF world = m_edges.WorldPoint(pixel, m_shown.size());
    edMapPosX->setText(QString::number(world.x()));
    edMapPosY->setText(QString::number(world.y()));
    if (!m_drawing)
        return;
    // Dragging up or left leaves an inverted rectangle; drawSquare normalizes it only for
    // painting.
    m_rect.setBottomRight(pixel);
    m_drawn = true;
    drawSquare();
}

void TformMapCalibrate::imageMouseUp(QPoint)
{
    m_drawing = false;
    // Checked on the rectangle as dragged: press at x 100 and move to 108 gives 8 and goes on,
    // while 105 gives 5 and is ignored; a leftward drag gives a negative width and is ignored as
    // well.
    if (m_rect.right() - m_rect.left() <= 7)
        return;
    // The world point under the press goes to the dialog, or 0 when the press gave none.
    frmDlgCalibrate->worldX->setText(QString::number(m_pressed ? m_pressed->x() : 0));
    frmDlgCalibrate->worldY->setText(QString::number(m_pressed ? m_pressed->y() : 0));
    if (frmDlgCalibrate->SetRegion(m_rect, m_shown.size()))
        calibrate(m_rect);
}

std::optional<QRect> TformMapCalibrate::DrawnSquare() const
{
    if (!m_drawn)
        return std::nullopt;
    return m_rect;
}

void TformMapCalibrate::drawSquare()
{
    // Painting goes on a copy, so m_shown stays plain and each redraw starts from the clean
    // picture.
    QImage shown = m_shown;
    if (m_drawn) {
        QPainter painter(&shown);
        painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
        painter.drawRect(m_rect.normalized());
    }
    image->setPixmap(QPixmap::fromImage(shown));
}

void TformMapCalibrate::calibrate(const QRect &square)
{
    TDataSet *shown = maps();
    const std::optional<MapCalibration> made = MapCalibration::FromSquare(
        square, m_shown.size(), frmDlgCalibrate->X(), frmDlgCalibrate->Y(), frmDlgCalibrate->Width());
    // When no calibration can be made, the user is told the square's width must be above 0.
    if (!made) {
        Dialogs::warning(QStringLiteral("The width of the square must be a number above 0."));
        return;
    }
    // Checked after the square, so a bad width is reported first.
    if (!shown || !m_mapId) {
        Dialogs::warning(QStringLiteral("There is no map to calibrate."));
        return;
    }
    bool written = false;
    // Written into the map this window shows, whatever record the maps stand on now.
    DataSetAction::run([&] { written = MapCalibration::Write(*shown, m_mapId, *made, imageSrc.size()); });
    // Only a stored calibration replaces m_edges, so later position readouts use it; a failed
    // write keeps the old edges.
    if (written) {
        m_edges = *made;
        m_calibrated = true;
    }
    else
        Dialogs::warning(QStringLiteral("The map is no longer among the maps shown; nothing was written."));
}
