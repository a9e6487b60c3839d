/*
 * Gives text cells of whole numbers a spin-box editor, bounded by the range given at construction.
 * It reads the cell's text as a number and writes the number back as text. With signedText set,
 * zero and positive values gain a "+": 0 becomes "+0" and 3 becomes "+3", while -3 stays "-3".
 */
#include "qordesk/creatures/screens/SpinCellDelegate.h"

#include <QSpinBox>

SpinCellDelegate::SpinCellDelegate(int minimum, int maximum, bool signedText, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_signedText(signedText)
{
}

QWidget *SpinCellDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    auto *spin = new QSpinBox(parent);
    spin->setRange(m_minimum, m_maximum);
    spin->setFrame(false);
    return spin;
}

void SpinCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // "+2" and "2" read alike; anything else starts at 0.
    static_cast<QSpinBox *>(editor)->setValue(index.data(Qt::EditRole).toString().trimmed().toInt());
}

void SpinCellDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *spin = static_cast<QSpinBox *>(editor);
    // Takes a number typed but not yet committed, so the last keystrokes are not lost.
    spin->interpretText();
    const int value = spin->value();
    model->setData(index,
        m_signedText && value >= 0 ? QStringLiteral("+%1").arg(value) : QString::number(value), Qt::EditRole);
}
