/*
 * A calibration dialog that asks for the world X, Y and width of a square drawn on the map
 * picture. SetRegion stores the square's pixel rectangle and the picture size, writes the
 * rectangle's edges into four hidden line edits and runs the dialog modally; X, Y and Width then
 * parse the visible edits. The global frmDlgCalibrate points at the latest dialog constructed and
 * is reset to null only by that same dialog's destructor.
 */
#include "qordesk/campaign/screens/TfrmDlgCalibrate.h"

#include "platform/ui/WidgetDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Set by each constructor; the destructor clears it only if it still points at that instance.
TfrmDlgCalibrate *frmDlgCalibrate = nullptr;

namespace {

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *made = new QLineEdit(parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

double number(const QLineEdit *edit)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    // Surrounding spaces are ignored and text that does not parse gives 0, e.g. " 12.5 " gives
    // 12.5 and "abc" gives 0.
    return ok ? value : 0;
}

} // namespace

TfrmDlgCalibrate::TfrmDlgCalibrate(QWidget *parent)
    : QDialog(parent)
{
    frmDlgCalibrate = this;
    setObjectName(QStringLiteral("frmDlgCalibrate"));
    setWindowTitle(QStringLiteral("Calibration"));
    // Kept above other windows while it is open.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    auto *explanation
        = new QLabel(QStringLiteral("This will calibrate your world coordinates to the square you "
                                    "drew on the map.\n\nSimply enter the X,Y numbers as the top "
                                    "left corner of the square you drew, and the Width as the "
                                    "width of the square."),
            this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto *form = new QFormLayout;
    worldX = lineEdit(this, "worldX");
    worldY = lineEdit(this, "worldY");
    worldWidth = lineEdit(this, "worldWidth");
    form->addRow(QStringLiteral("X"), worldX);
    form->addRow(QStringLiteral("Y"), worldY);
    form->addRow(QStringLiteral("Width"), worldWidth);
    layout->addLayout(form);
    // The four region edits are created hidden; they only hold the square's edges as text.
    for (QLineEdit **edit : { &edMapRegLeft, &edMapRegTop, &edMapRegRight, &edMapRegBottom }) {
        *edit = new QLineEdit(this);
        (*edit)->hide();
    }
    edMapRegLeft->setObjectName(QStringLiteral("edMapRegLeft"));
    edMapRegTop->setObjectName(QStringLiteral("edMapRegTop"));
    edMapRegRight->setObjectName(QStringLiteral("edMapRegRight"));
    edMapRegBottom->setObjectName(QStringLiteral("edMapRegBottom"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    butSet = new QPushButton(QStringLiteral("Done"), this);
    butSet->setObjectName(QStringLiteral("butSet"));
    // Default button, so Enter accepts; butSet is labelled "Done" and butDone "Cancel".
    butSet->setDefault(true);
    butDone = new QPushButton(QStringLiteral("Cancel"), this);
    butDone->setObjectName(QStringLiteral("butDone"));
    buttons->addWidget(butSet);
    buttons->addWidget(butDone);
    layout->addLayout(buttons);
    connect(butSet, &QPushButton::clicked, this, &QDialog::accept);
    connect(butDone, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmDlgCalibrate::~TfrmDlgCalibrate()
{
    if (frmDlgCalibrate == this)
        frmDlgCalibrate = nullptr;
}

bool TfrmDlgCalibrate::SetRegion(const QRect &region, QSizeF picture)
{
    m_region = region;
    m_picture = picture;
    edMapRegLeft->setText(QString::number(region.left()));
    edMapRegTop->setText(QString::number(region.top()));
    // QRect::right() and bottom() are left+width-1 and top+height-1, e.g. a 10x10 square at (0,0)
    // shows right 9 and bottom 9.
    edMapRegRight->setText(QString::number(region.right()));
    edMapRegBottom->setText(QString::number(region.bottom()));
    const DialogAnswer answer = WidgetDialogs::runModal(*this,
        { DialogKind::Window, windowTitle(), QStringLiteral("TfrmDlgCalibrate"), worldWidth->text() },
        [this] { return worldWidth->text(); });
    if (answer.result == DialogResult::Ok && answer.input)
        worldWidth->setText(*answer.input);
    // True only for Ok; the stored region and picture stay set whatever the answer.
    return answer.result == DialogResult::Ok;
}

double TfrmDlgCalibrate::X() const
{
    return number(worldX);
}

double TfrmDlgCalibrate::Y() const
{
    return number(worldY);
}

double TfrmDlgCalibrate::Width() const
{
    return number(worldWidth);
}
