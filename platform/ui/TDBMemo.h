#pragma once

#include "platform/ui/TDBControl.h"

#include <QPlainTextEdit>

// A multi-line text on one memo or text field of the current record.
class TDBMemo : public TDBControl<QPlainTextEdit>
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

protected:
    void dataChange() override;
    void updateData() override;
    void applyReadOnly(bool readOnly) override { setReadOnly(readOnly); }
};
