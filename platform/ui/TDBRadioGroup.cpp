/*
 * Binds radio buttons to one field. SetItems builds one button per caption, with the button's id
 * equal to its position, so the checked id is also an index into the captions and values.
 * dataChange finds the first index whose value equals the field's text and checks only that
 * button. A click writes the value at once through the data link, and updateData writes the value
 * of the checked index. Both setters reset the link so the buttons show the stored value again.
 */
#include "platform/ui/TDBRadioGroup.h"

#include "platform/db/TField.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TDBRadioGroup::TDBRadioGroup(QWidget *parent)
    : TDBControl(parent)
    , m_group(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, [this] {
        // Only a change that userChanged accepts is written, and UpdateRecordReporting keeps the
        // focus here when the field refuses it.
        if (userChanged())
            DataLink().UpdateRecordReporting(this);
    });
}

void TDBRadioGroup::SetItems(const QStringList &captions)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = captions;
    for (int index = 0; index < captions.size(); ++index) {
        auto *button = new QRadioButton(captions.at(index), this);
        // The id is the button's position, which is what checkedId in ItemIndex returns.
        m_group->addButton(button, index);
        layout()->addWidget(button);
        m_buttons.append(button);
    }
    // Reset makes the link fire its data change, so the new buttons show the field's current
    // value.
    m_dataLink.Reset();
}

void TDBRadioGroup::SetValues(const QStringList &values)
{
    m_values = values;
    m_dataLink.Reset();
}

int TDBRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

QRadioButton *TDBRadioGroup::Button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

QString TDBRadioGroup::valueAt(int index) const
{
    if (index < 0 || index >= m_items.size())
        return QString();
    // Values shorter than Items fall back to the caption: Items {"Yes","No"} with Values {"Y"}
    // give "Y" for 0 and "No" for 1; -1 gives an empty string.
    return index < m_values.size() ? m_values.at(index) : m_items.at(index);
}

void TDBRadioGroup::check(int index)
{
    // An exclusive group cannot be left with no button checked; it is let go for that moment.
    m_group->setExclusive(false);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == index);
    m_group->setExclusive(true);
}

void TDBRadioGroup::dataChange()
{
    TField *field = Field();
    int index = -1;
    if (field && !field->IsNull()) {
        const QString stored = field->AsString();
        // When two entries give the same value, the first one wins.
        for (int i = 0; i < m_items.size() && index < 0; ++i)
            if (valueAt(i) == stored)
                index = i;
    }
    check(index);
}

void TDBRadioGroup::updateData()
{
    if (TField *field = Field())
        field->SetText(valueAt(ItemIndex()));
}

void TDBRadioGroup::applyReadOnly(bool readOnly)
{
    for (QRadioButton *button : std::as_const(m_buttons))
        button->setEnabled(!readOnly);
}
