#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QLineEdit>

// An edit box on one field of the current record.
class PLATFORM_UI_EXPORT TDBEdit : public TDBControl<QLineEdit>
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);

protected:
    void dataChange() override;
    void updateData() override;
    void applyReadOnly(bool readOnly) override { setReadOnly(readOnly); }
};
