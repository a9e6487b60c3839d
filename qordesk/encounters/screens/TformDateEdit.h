#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDateTimePicker;
class TField;

// "Date Edit": sets or shifts a date-time field (the game clock) by rounds, minutes, hours or days. Only
// the pickers hold the edited value until "Ok" writes it into the field; "Cancel" leaves the field alone.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformDateEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TformDateEdit(QWidget *owner = nullptr);

    // Binds the dialog to the field and shows its value: the date part in dtDate, the time of day in dtTime.
    void SetField(TField *field);
    // The value the pickers show, in days.
    double ShownValue() const;
    void SetShownValue(double value);

    void butAddClick();
    void butSubtractClick();
    void butOkClick();

    TDateTimePicker *dtTime = nullptr;
    TDateTimePicker *dtDate = nullptr;
    QLineEdit *edAmount = nullptr;
    QWidget *UpDown1 = nullptr;
    QGroupBox *cmbUnit = nullptr;
    QButtonGroup *units = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butSubtract = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *butCancel = nullptr;

private:
    void shift(int direction);
    QPointer<QObject> m_fieldOwner;
    TField *m_field = nullptr;
};
