#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QCheckBox>

// A check box on one field of the current record. A logical field is ticked when true; a numeric field
// goes by number (CheckBoxValues: word values such as the default "True"/"False" mean nonzero and zero);
// any other field when its text is one of ValueChecked (";"-separated, compared ignoring case) and not
// ticked when it is one of ValueUnchecked; other values show the grey state when AllowGrayed is set.
// Ticking writes the first of the values (true or false for a logical field, 1 or 0 for a numeric field
// with word values); the grey state writes null.
class PLATFORM_UI_EXPORT TDBCheckBox : public TDBControl<QCheckBox>
{
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget *parent = nullptr);

    QString ValueChecked() const { return m_valueChecked; }
    void SetValueChecked(const QString &values);
    QString ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueUnchecked(const QString &values);
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool allow) { setTristate(allow); }

protected:
    void dataChange() override;
    void updateData() override;
    void applyReadOnly(bool readOnly) override { setAttribute(Qt::WA_TransparentForMouseEvents, readOnly); }

private:
    Qt::CheckState stateOf(const TField *field) const;

    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
};
