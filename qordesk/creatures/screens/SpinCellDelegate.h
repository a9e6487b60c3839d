#pragma once

#include <QStyledItemDelegate>

// Edits a grid cell holding a whole number with spin buttons; the number goes back as text, with its sign
// when the cell shows one ("+2").
class SpinCellDelegate : public QStyledItemDelegate
{
public:
    SpinCellDelegate(int minimum, int maximum, bool signedText, QObject *parent = nullptr);

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    int m_minimum;
    int m_maximum;
    bool m_signedText;
};
