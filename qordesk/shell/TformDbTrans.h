#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "qordesk/core/services/DragManager.h"

#include <QWidget>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TDataSet;
class TtsDBGrid;
class TtsGrid;

// The window a drop of items on a creature opens: the dropped records on top, the creatures below,
// "Move" or "Create/Copy", and "Do It!" to give the checked records to the listed creatures.
class QORDESK_SHELL_EXPORT TformDbTrans : public QWidget
{
    Q_OBJECT
public:
    explicit TformDbTrans(QWidget *parent = nullptr);
    ~TformDbTrans() override;

    // The one window of the program, made on first use.
    static TformDbTrans *Instance();
    static TformDbTrans *Existing();

    // Offers the transfer kinds the drop's rule allows, fills both lists and shows the window.
    void ShowForDrag();
    // Remembers the drag and its rule and fills the source list from the source grid.
    void SetDrag(const DbDragInfo &info, const DragCtrlDef &row);
    void butRefreshClick();
    void butDoClick();
    void Button1Click();
    void Button2Click();
    void butCloseClick();

    TtsGrid *gridSource = nullptr;
    TtsGrid *gridDest = nullptr;
    QGroupBox *grpType = nullptr;
    QRadioButton *rbMove = nullptr;
    QRadioButton *rbCopy = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *butRefresh = nullptr;
    QPushButton *butClose = nullptr;
    QPushButton *butDo = nullptr;
    QPlainTextEdit *memo = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // One list row per selected grid row (the current record when none is selected): the key, a tick
    // and the description.
    static void fillList(
        TtsGrid *list, QObject *grid, TDataSet *dataSet, QString keyField, QString descField);

    DbDragInfo m_info;
    DragCtrlDef m_row;
};
