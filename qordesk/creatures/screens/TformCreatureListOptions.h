#pragma once

#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QORtoolbar;
class QPushButton;
class TformCreatureList;

// "Creature List Options": which creatures the creature list shows (the view), in which order, and which
// of its column groups are visible. Made once by the creature list and then only shown and closed.
class QORDESK_CREATURES_SCREENS_EXPORT TformCreatureListOptions : public QWidget,
                                                                  public CreatureServices::ListOptionsScreen
{
    Q_OBJECT
public:
    explicit TformCreatureListOptions(QWidget *parent = nullptr);
    ~TformCreatureListOptions() override;

    // Puts the view and order into the list's labels, its column visibility, and asks for the list again.
    void butApplyClick();
    void butDoneClick();
    void butCancelClick();
    void cmbBeingViewChange();
    void cmbOrderChange();
    // Ticks and applies the two initiative column groups (the in-game mode) or clears them (preparation).
    void ShowInitiativeColumns(bool show);
    void SelectView(int index) override;
    QStringList ViewNames() const override;
    int ChosenView() const override;
    void SetChosenView(int index) override;

    QORtoolbar *tbTab = nullptr;
    QComboBox *cmbBeingView = nullptr;
    QComboBox *cmbOrder = nullptr;
    QCheckBox *chkInit = nullptr;
    QCheckBox *chkInitModifiers = nullptr;
    QCheckBox *chkEncStat = nullptr;
    QCheckBox *chkPartyStat = nullptr;
    QCheckBox *chkConditions = nullptr;
    QCheckBox *chkAC = nullptr;
    QCheckBox *chkHP = nullptr;
    QPushButton *butApply = nullptr;
    QPushButton *butDone = nullptr;
    QPushButton *butCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TformCreatureList *list() const;
    void storeViewAndOrder();

    bool m_placed = false;
};

// The options window of the run; none before the creature list made it.
extern QORDESK_CREATURES_SCREENS_EXPORT TformCreatureListOptions *formCreatureListOptions;
