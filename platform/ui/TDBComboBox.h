#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QComboBox>

// A combo box on one text field of the current record: the field takes the chosen item's text or the
// text typed into the box.
class PLATFORM_UI_EXPORT TDBComboBox : public TDBControl<QComboBox>
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);

protected:
    void dataChange() override;
    void updateData() override;
    void applyReadOnly(bool readOnly) override;
};
