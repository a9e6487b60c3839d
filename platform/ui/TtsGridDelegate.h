#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QStyledItemDelegate>

class TtsCustomGrid;

// Edits a grid cell by its column's kind: text with a length limit, a drop-down filled by the screen,
// spin buttons, or a text with a button; check boxes toggle in place.
class PLATFORM_UI_EXPORT TtsGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TtsGridDelegate(TtsCustomGrid *grid);

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TtsCustomGrid *m_grid;
};
