#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class TDBEdit;
class TDBLookupComboBox;

// "Add Condition": one new condition on the current creature, a standard one copied from the
// condition definitions or a free-form one named by the user.
class QORDESK_CREATURES_SCREENS_EXPORT TformAddCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TformAddCondition(QWidget *parent = nullptr);

    // Appends a condition row (unless one is being inserted), runs the dialog and posts the row on
    // "Add" or cancels it otherwise. True when a condition was added.
    static bool Execute();

    // Shows the lookup of the definitions ("Standard") or the plain name edit ("Free Form").
    void SwitchMode();
    // Copies the chosen definition's texts into the new row.
    void cmbNameChoose();

    QRadioButton *rbStandard = nullptr;
    QRadioButton *rbFreeForm = nullptr;
    QLabel *lblName = nullptr;
    TDBLookupComboBox *cmbName = nullptr;
    TDBEdit *edName = nullptr;
    QPushButton *butModifiers = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butCancel = nullptr;
};
