#include "platform/ui/TDBLookupComboBox.h"

#include "platform/db/TDataLink.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

class TDBLookupComboBox::ListLink : public TDataLink
{
public:
    explicit ListLink(TDBLookupComboBox *combo)
        : m_combo(combo)
    {
    }
    void ActiveChanged() override { m_combo->fillList(); }
    void DataSetChanged() override { m_combo->fillList(); }
    // A move of the list's cursor changes nothing in the list.
    void DataSetScrolled(int) override { }

private:
    TDBLookupComboBox *m_combo;
};

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent)
    : TDBControl(parent)
    , m_listLink(std::make_unique<ListLink>(this))
{
    // A choice from the list goes into the field at once, so what hangs on the field follows it before
    // the focus leaves the box.
    connect(this, &QComboBox::activated, this, [this] {
        if (userChanged())
            m_dataLink.UpdateRecordReporting(this);
    });
}

void TDBLookupComboBox::showPopup()
{
    if (OnBeforePopup)
        OnBeforePopup();
    TDBControl<QComboBox>::showPopup();
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    m_listLink.reset();
}

TDataSource *TDBLookupComboBox::ListSource() const
{
    return m_listLink->DataSource();
}

void TDBLookupComboBox::SetListSource(TDataSource *source)
{
    m_listLink->SetDataSource(source);
    fillList();
}

void TDBLookupComboBox::SetKeyField(const QString &name)
{
    m_keyField = name;
    fillList();
}

void TDBLookupComboBox::SetListField(const QString &name)
{
    m_listField = name;
    fillList();
}

QVariant TDBLookupComboBox::KeyValue() const
{
    return currentIndex() >= 0 ? currentData() : QVariant();
}

void TDBLookupComboBox::fillList()
{
    // A list read again while the user's choice waits to be written (the edit it starts may re-read the
    // record and the lists under it) keeps that choice.
    const bool keepChoice = startingEdit() || m_dataLink.Modified();
    const QVariant chosen = KeyValue();
    const bool wasLoading = signalsBlocked();
    blockSignals(true);
    clear();
    TDataSet *list = m_listLink->Active() ? m_listLink->DataSet() : nullptr;
    TField *key = list ? list->FindField(m_keyField) : nullptr;
    TField *shown = list ? list->FindField(m_listField.isEmpty() ? m_keyField : m_listField) : nullptr;
    if (key && shown) {
        const int count = list->RecordCount();
        for (int index = 0; index < count; ++index)
            addItem(list->FieldValueAt(index, shown).toString(), list->FieldValueAt(index, key));
    }
    blockSignals(wasLoading);
    if (keepChoice)
        selectKey(chosen);
    else
        dataChange();
}

void TDBLookupComboBox::selectKey(const QVariant &key)
{
    int found = -1;
    if (key.isValid() && !key.isNull())
        for (int index = 0; index < count() && found < 0; ++index)
            if (itemData(index) == key || itemData(index).toString() == key.toString())
                found = index;
    setCurrentIndex(found);
}

void TDBLookupComboBox::dataChange()
{
    TField *field = Field();
    const QVariant key = field ? field->Value() : QVariant();
    selectKey(key);
    if (currentIndex() < 0 && key.isValid() && !key.isNull() && OnKeyNotListed && !m_askingForList) {
        m_askingForList = true;
        OnKeyNotListed();
        m_askingForList = false;
    }
}

void TDBLookupComboBox::updateData()
{
    if (TField *field = Field())
        field->SetValue(KeyValue());
}
