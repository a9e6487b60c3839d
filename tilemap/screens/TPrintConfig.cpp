/*
 * One OK/Cancel dialog serves both printing and exporting: two check boxes, a labelled drop-down
 * and the buttons, whose texts and list contents switch between the two uses. relabelForExport
 * turns it into the export form and restoreForPrint turns it back. Both reset the check boxes and
 * refill the list, so choices made in one mode never carry into the other. The exporting flag they
 * set decides whether ticking the second box enables the drop-down.
 */
#include "tilemap/screens/TPrintConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TPrintConfig::TPrintConfig(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintConfig"));
    PrintImage = new QCheckBox(this);
    PrintImage->setObjectName(QStringLiteral("PrintImage"));
    PrintText = new QCheckBox(this);
    PrintText->setObjectName(QStringLiteral("PrintText"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FontSize = new QComboBox(this);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The OK and Cancel buttons get object names of their own so they can be found by name.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BitBtn1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BitBtn2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(PrintText, &QCheckBox::clicked, this, &TPrintConfig::PrintTextClick);
    auto *layout = new QGridLayout(this);
    layout->addWidget(PrintImage, 0, 0, 1, 2);
    layout->addWidget(PrintText, 1, 0, 1, 2);
    layout->addWidget(Label1, 2, 0);
    layout->addWidget(FontSize, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
    // The dialog starts in print mode, with both boxes unticked and the font size row disabled
    // until descriptions are ticked.
    restoreForPrint();
}

void TPrintConfig::setCaption(const QString &caption)
{
    // The minimum width is the title's pixel width in the dialog's font plus this fixed allowance;
    // a title 170 pixels wide gives a minimum of 290.
    constexpr int frameButtons = 120;
    setWindowTitle(caption);
    setMinimumWidth(fontMetrics().horizontalAdvance(caption) + frameButtons);
}

void TPrintConfig::PrintTextClick()
{
    // The export's scale belongs to the picture, so the descriptions' box leaves it alone there.
    if (exporting)
        return;
    // In print mode the font size only matters for the descriptions, so its label and list follow
    // that box's tick.
    Label1->setEnabled(PrintText->isChecked());
    FontSize->setEnabled(PrintText->isChecked());
}

void TPrintConfig::relabelForExport()
{
    exporting = true;
    setCaption(QStringLiteral("Export Configuration"));
    PrintImage->setText(QStringLiteral("Export Map Image"));
    PrintText->setText(QStringLiteral("Export Descriptions"));
    Label1->setText(QStringLiteral("Scale image:"));
    PrintImage->setChecked(false);
    PrintText->setChecked(false);
    // Both stay enabled in export mode, because the scale belongs to the image and PrintTextClick
    // leaves them alone while exporting.
    Label1->setEnabled(true);
    FontSize->setEnabled(true);
    FontSize->clear();
    FontSize->addItems(
        { QStringLiteral("1.00"), QStringLiteral("0.50"), QStringLiteral("0.25"), QStringLiteral("0.10") });
    // Index 1 preselects 0.50 as the export scale.
    FontSize->setCurrentIndex(1);
}

void TPrintConfig::restoreForPrint()
{
    exporting = false;
    setCaption(QStringLiteral("Print Configuration"));
    PrintImage->setText(QStringLiteral("Print Map Image"));
    PrintText->setText(QStringLiteral("Print Descriptions"));
    Label1->setText(QStringLiteral("Font size:"));
    PrintImage->setChecked(false);
    PrintText->setChecked(false);
    Label1->setEnabled(false);
    FontSize->setEnabled(false);
    FontSize->clear();
    FontSize->addItems(
        { QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14") });
    // Index 1 preselects a font size of 10.
    FontSize->setCurrentIndex(1);
}
