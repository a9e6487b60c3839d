#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TDBControl.h"

#include <QPlainTextEdit>

// A multi-line text on one memo or text field of the current record.
class PLATFORM_UI_EXPORT TDBMemo : public TDBControl<QPlainTextEdit>
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

protected:
    void dataChange() override;
    void updateData() override;
    void applyReadOnly(bool readOnly) override { setReadOnly(readOnly); }
};
