#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QComboBox>

// A drop-down on one field that shows a text for each stored value ("0" shows "Adult").
class QORDESK_CREATURES_SCREENS_EXPORT ValueListComboBox : public TDBControl<QComboBox>
{
    Q_OBJECT
public:
    explicit ValueListComboBox(QWidget *parent = nullptr);

    void AddValue(const QString &stored, const QString &shown);

protected:
    void dataChange() override;
    void updateData() override;
    void applyReadOnly(bool readOnly) override;
};
