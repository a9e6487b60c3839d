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

private:
    // The text last shown from the field, and the document's revision right after: the same text
    // again is not laid out again while nothing changed the document since.
    QString m_shownText;
    int m_shownRevision = -1;
};
