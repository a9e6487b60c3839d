/*
 * Lists each field of a linked data set in a read-only table. Names and kinds are written when the
 * data set opens, closes or changes its layout, and only the value column is refreshed when the
 * record changes. A private TDataLink subclass forwards these notifications, and rebuildRows
 * always ends by filling in the values.
 */
#include "platform/ui/TDBInspector.h"

#include "platform/db/TDataLink.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

#include <QHeaderView>

// Routes data-link notifications: a change of activity or layout rebuilds all rows, while a record
// change only rewrites the values.
class TDBInspector::InspectorLink : public TDataLink
{
public:
    explicit InspectorLink(TDBInspector *inspector)
        : m_inspector(inspector)
    {
    }
    void ActiveChanged() override { m_inspector->rebuildRows(); }
    void LayoutChanged() override { m_inspector->rebuildRows(); }
    void RecordChanged(TField *) override { m_inspector->showValues(); }

private:
    TDBInspector *m_inspector;
};

TDBInspector::TDBInspector(QWidget *parent)
    : QTableWidget(0, 3, parent)
    , m_link(std::make_unique<InspectorLink>(this))
{
    // Rows get a fixed height from the font; cells cannot be edited, selected or focused.
    setHorizontalHeaderLabels({ QStringLiteral("Field"), QStringLiteral("Type"), QStringLiteral("Value") });
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(colField, 90);
    setColumnWidth(colType, 60);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
}

TDBInspector::~TDBInspector()
{
    // The link goes first, while the table it calls back into is still whole.
    m_link.reset();
}

TDataSource *TDBInspector::DataSource() const
{
    return m_link->DataSource();
}

void TDBInspector::SetDataSource(TDataSource *source)
{
    m_link->SetDataSource(source);
    // Rows are rebuilt right away rather than waiting for a notification from the link.
    rebuildRows();
}

QString TDBInspector::TypeName(const TField &field)
{
    switch (field.DataType()) {
    case TFieldType::ftString:
        return QStringLiteral("text");
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
        return QStringLiteral("memo");
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        return QStringLiteral("integer");
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return QStringLiteral("number");
    case TFieldType::ftBoolean:
        return QStringLiteral("logical");
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return QStringLiteral("date-time");
    case TFieldType::ftGraphic:
        return QStringLiteral("graphic");
    default:
        return QStringLiteral("binary");
    }
}

QString TDBInspector::ShownValue(const TField &field)
{
    // A null field shows blank, before its type is looked at.
    if (field.IsNull())
        return QString();
    switch (field.DataType()) {
    case TFieldType::ftGraphic:
    case TFieldType::ftBlob:
    case TFieldType::ftBytes:
        // Binary values show only their byte count, for example "(1024 bytes)".
        return QStringLiteral("(%1 bytes)").arg(field.AsBytes().size());
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
        // simplified() turns line breaks and runs of blanks into single spaces, so a memo fits on
        // one row.
        return field.AsString().simplified();
    default:
        return field.AsString();
    }
}

void TDBInspector::rebuildRows()
{
    TDataSet *dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    const int rows = dataSet ? dataSet->FieldCount() : 0;
    setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const TField &field = *dataSet->Fields().at(row);
        setItem(row, colField, new QTableWidgetItem(field.FieldName()));
        setItem(row, colType, new QTableWidgetItem(TypeName(field)));
    }
    showValues();
}

void TDBInspector::showValues()
{
    TDataSet *dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    // When the rows no longer match the fields, the values wait for rebuildRows.
    if (!dataSet || dataSet->FieldCount() != rowCount())
        return;
    // An empty data set has no current record, so every value cell is blanked.
    const bool onRecord = !dataSet->IsEmpty();
    for (int row = 0; row < rowCount(); ++row) {
        const QString value = onRecord ? ShownValue(*dataSet->Fields().at(row)) : QString();
        // Value cells are reused once made, so a record change only updates their text.
        if (QTableWidgetItem *shown = item(row, colValue))
            shown->setText(value);
        else
            setItem(row, colValue, new QTableWidgetItem(value));
    }
}
