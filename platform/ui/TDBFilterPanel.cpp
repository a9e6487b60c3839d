/*
 * Builds one labelled entry per filterable field of the bound data set and parses the entries
 * whenever one is left or set. While filtering is on, it installs a record-filter handler on the
 * data set that tests each record against every entry. The data set's handler, filtered flag and
 * filter text are saved when that handler goes on and restored when it comes off, whether through
 * SetFiltered(false), a new data source or destruction.
 */
#include "platform/ui/TDBFilterPanel.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

// Number, date and time fields are filtered by bounds; every other filterable field is filtered by
// contained text.
bool isRangeType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return true;
    default:
        return false;
    }
}

// Binary, graphic and unknown fields get no entry at all.
bool isFilterable(TFieldType type)
{
    return type != TFieldType::ftBlob && type != TFieldType::ftGraphic && type != TFieldType::ftBytes
        && type != TFieldType::ftUnknown;
}

// Blanks around the entry are ignored; text that does not read as a number gives no value.
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// A null or invalid field value has no number, so a range entry rejects that record.
std::optional<double> numberOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

struct TDBFilterPanel::Item
{
    QString fieldName;
    bool range = false;
    QLabel *label = nullptr;
    QLineEdit *edit = nullptr;
    // The entry as parsed: text to contain, or the bounds of a range.
    QString text;
    std::optional<double> low;
    std::optional<double> high;
    // An entry that reads as no range at all keeps no record, so a typing slip shows at once.
    bool unreadable = false;

    void parse()
    {
        // Worked example: "10,20" gives low 10 and high 20; "10" gives only low 10; ",20" gives
        // only high 20; "10,x" keeps low 10 but marks the entry unreadable.
        text = edit->text().trimmed();
        low.reset();
        high.reset();
        unreadable = false;
        // A text entry and an empty range entry keep no bounds.
        if (!range || text.isEmpty())
            return;
        const qsizetype comma = text.indexOf(u',');
        const QString from = comma < 0 ? text : text.left(comma).trimmed();
        const QString to = comma < 0 ? QString() : text.mid(comma + 1).trimmed();
        if (!from.isEmpty())
            low = numberOf(from);
        if (!to.isEmpty())
            high = numberOf(to);
        unreadable = (!from.isEmpty() && !low) || (!to.isEmpty() && !high);
    }

    bool accepts(const TDataSet &dataSet) const
    {
        // An empty entry, or a field the data set no longer has, lets every record through.
        if (text.isEmpty())
            return true;
        const TField *field = dataSet.FindField(fieldName);
        if (!field)
            return true;
        if (!range)
            return field->AsString().contains(text, Qt::CaseInsensitive);
        if (unreadable)
            return false;
        // The field's value is compared as a number and both bounds are inclusive, so with "10,20"
        // the values 10 and 20 both pass.
        const std::optional<double> value = numberOf(field->Value());
        if (!value)
            return false;
        return (!low || *value >= *low) && (!high || *value <= *high);
    }
};

TDBFilterPanel::TDBFilterPanel(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QFormLayout(this))
{
}

TDBFilterPanel::~TDBFilterPanel()
{
    try {
        detachFilter();
    } catch (...) {
        // Giving the data set back posts a pending edit; a refusal must not escape a destructor.
    }
}

void TDBFilterPanel::SetDataSource(TDataSource *source)
{
    // The old data set gets its own filter back before the panel lets it go; the entries are then
    // rebuilt for the new one, and the panel's test goes on again if filtering is on.
    detachFilter();
    m_source = source;
    m_dataSet = source ? source->DataSet() : nullptr;
    rebuildItems();
    if (m_filtering)
        attachFilter();
}

void TDBFilterPanel::SetFiltered(bool on)
{
    m_filtering = on;
    if (on)
        attachFilter();
    else
        detachFilter();
}

QStringList TDBFilterPanel::FieldItems() const
{
    QStringList names;
    for (const auto &item : m_items)
        names.append(item->fieldName);
    return names;
}

bool TDBFilterPanel::HasFieldItem(const QString &fieldName) const
{
    return findItem(fieldName) != nullptr;
}

void TDBFilterPanel::RemoveFieldItem(const QString &fieldName)
{
    Item *item = findItem(fieldName);
    if (!item)
        return;
    // Removing the row also deletes the entry's label and edit, so the Item is dropped right after
    // and the remaining entries filter again.
    m_layout->removeRow(item->edit);
    std::erase_if(m_items, [item](const auto &entry) { return entry.get() == item; });
    entriesChanged();
}

QString TDBFilterPanel::FieldValue(const QString &fieldName) const
{
    const Item *item = findItem(fieldName);
    return item ? item->edit->text() : QString();
}

void TDBFilterPanel::SetFieldValue(const QString &fieldName, const QString &text)
{
    if (Item *item = findItem(fieldName)) {
        // setText raises no editingFinished, so the change is taken up here.
        item->edit->setText(text);
        entriesChanged();
    }
}

bool TDBFilterPanel::Accepts(const TDataSet &dataSet) const
{
    // Every entry must accept the record; with no entries, every record passes.
    for (const auto &item : m_items) {
        if (!item->accepts(dataSet))
            return false;
    }
    return true;
}

void TDBFilterPanel::rebuildItems()
{
    // Entries are rebuilt from scratch, so values typed for the old data set are lost.
    clearItems();
    if (!m_dataSet)
        return;
    for (TField *field : m_dataSet->Fields()) {
        if (!isFilterable(field->DataType()))
            continue;
        auto item = std::make_unique<Item>();
        item->fieldName = field->FieldName();
        item->range = isRangeType(field->DataType());
        item->edit = new QLineEdit(this);
        item->edit->setObjectName(QStringLiteral("flt") + field->FieldName());
        if (item->range)
            item->edit->setPlaceholderText(RangeCaption());
        item->label = new QLabel(field->DisplayLabel(), this);
        m_layout->addRow(item->label, item->edit);
        // Filtering on each key press would requery big tables; the entry counts once it is left or
        // confirmed.
        connect(item->edit, &QLineEdit::editingFinished, this, &TDBFilterPanel::entriesChanged);
        m_items.push_back(std::move(item));
    }
}

void TDBFilterPanel::clearItems()
{
    // Removing row 0 until none are left deletes each label and edit; the Items pointing at them
    // are dropped next.
    while (m_layout->rowCount() > 0)
        m_layout->removeRow(0);
    m_items.clear();
}

void TDBFilterPanel::entriesChanged()
{
    for (const auto &item : m_items)
        item->parse();
    if (m_attached && m_dataSet) {
        // Setting the handler again makes the data set test its records anew.
        m_dataSet->SetOnFilterRecord(m_dataSet->OnFilterRecord());
    }
}

void TDBFilterPanel::attachFilter()
{
    // Attaching twice would save the panel's own handler as the data set's.
    if (m_attached || !m_dataSet)
        return;
    for (const auto &item : m_items)
        item->parse();
    m_savedHandler = m_dataSet->OnFilterRecord();
    m_savedFiltered = m_dataSet->Filtered();
    // A filter text the data set keeps switched off must stay off while the panel filters.
    m_savedText = m_savedFiltered ? QString() : m_dataSet->Filter();
    if (!m_savedFiltered)
        m_dataSet->SetFilter(QString());
    m_attached = true;
    // The data set's own test counts only when its filtering was on.
    const TDataSet::TFilterRecordEvent own = m_savedFiltered ? m_savedHandler : nullptr;
    // The wrapper runs the data set's own test first and asks the entries only about records that
    // test kept.
    m_dataSet->SetOnFilterRecord([this, own](TDataSet *dataSet, bool &accept) {
        if (own)
            own(dataSet, accept);
        if (accept)
            accept = Accepts(*dataSet);
    });
    m_dataSet->SetFiltered(true);
}

void TDBFilterPanel::detachFilter()
{
    if (!m_attached)
        return;
    // The flag drops first, so a data set that has already been destroyed still leaves the panel
    // detached.
    m_attached = false;
    if (!m_dataSet)
        return;
    m_dataSet->SetOnFilterRecord(m_savedHandler);
    m_dataSet->SetFiltered(m_savedFiltered);
    // The filter text was cleared only when filtering was off, so it is put back only then.
    if (!m_savedFiltered)
        m_dataSet->SetFilter(m_savedText);
    m_savedHandler = nullptr;
}

TDBFilterPanel::Item *TDBFilterPanel::findItem(const QString &fieldName) const
{
    for (const auto &item : m_items) {
        // Field names match without regard to case, so "Name" finds the entry for "NAME".
        if (item->fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}
