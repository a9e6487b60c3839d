#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A group of radio buttons on one field of the current record: one button a caption of `Items`; the field
// stores the chosen button's entry of `Values`, or its caption when no values are given. A stored value
// that no button has leaves every button unchecked. A click writes the field at once, as a radio button
// keeps the focus inside the group.
class PLATFORM_UI_EXPORT TDBRadioGroup : public TDBControl<QGroupBox>
{
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget *parent = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList &captions);
    QStringList Values() const { return m_values; }
    void SetValues(const QStringList &values);

    // The checked button, -1 for none.
    int ItemIndex() const;
    QRadioButton *Button(int index) const;

protected:
    void dataChange() override;
    void updateData() override;
    void applyReadOnly(bool readOnly) override;

private:
    QString valueAt(int index) const;
    void check(int index);

    QButtonGroup *m_group = nullptr;
    QList<QRadioButton *> m_buttons;
    QStringList m_items;
    QStringList m_values;
};
