#include "platform/ui/TDBMemo.h"

#include "platform/db/TField.h"

TDBMemo::TDBMemo(QWidget *parent)
    : TDBControl(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { userChanged(); });
}

void TDBMemo::dataChange()
{
    TField *field = Field();
    setPlainText(field ? field->AsString() : QString());
}

void TDBMemo::updateData()
{
    if (TField *field = Field())
        field->SetAsString(toPlainText());
}
