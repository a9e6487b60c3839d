#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QLabel>

// A label showing one field of the current record; it never changes the field.
class PLATFORM_UI_EXPORT TDBText : public TDBControl<QLabel>
{
    Q_OBJECT
public:
    explicit TDBText(QWidget *parent = nullptr);

protected:
    void dataChange() override;
    void updateData() override { }
    void applyReadOnly(bool) override { }
};
