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
    const QString text = field ? field->AsString() : QString();
    // A record is re-read after every post: the reader's place in an unchanged text stays.
    if (text == m_shownText && document()->revision() == m_shownRevision)
        return;
    setPlainText(text);
    m_shownText = text;
    m_shownRevision = document()->revision();
}

void TDBMemo::updateData()
{
    if (TField *field = Field())
        field->SetAsString(toPlainText());
}
