/*
 * Holds the settings of one list-selection run and the steps a dialog calls: parsing the column,
 * width and heading strings, pointing a table at the list, and adding chosen rows to Target.
 * Execute hands the selector to a window function the shell installs; without one it returns 0.
 * AddChosen picks the link field and owner id once, then calls addOne for each bookmark. Each call
 * opens an insert, fills it through the overridable AddRecord, sets the link and posts.
 */
#include "qordesk/core/records/ListSelector.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/CopyFields.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qorparts/data/QorTable.h"

bool ListSelector::AddRecord(TDataSet *list)
{
    CopyFields(Target, list, QString());
    return true;
}

namespace {

ListSelector::Window &window()
{
    // One installed window serves every selector; installing again replaces it.
    static ListSelector::Window installed;
    return installed;
}

} // namespace

void ListSelector::InstallWindow(Window window_)
{
    window() = std::move(window_);
}

int ListSelector::Execute(TDataSet *view)
{
    return window() ? window()(*this, view) : 0;
}

QStringList ListSelector::ColumnList() const
{
    const QStringList columns = Columns.split(u';', Qt::SkipEmptyParts);
    // Empty entries are dropped, so ";Name;;HP" gives two columns.
    return columns.isEmpty() ? QStringList { QStringLiteral("Name") } : columns;
}

QList<int> ListSelector::WidthList() const
{
    const QStringList widths = ColumnWidths.split(u';');
    const qsizetype columns = ColumnList().size();
    QList<int> result;
    for (qsizetype i = 0; i < columns; ++i)
        result.append(i < widths.size() ? widths[i].trimmed().toInt() : 0);
    return result;
}

QStringList ListSelector::HeadingList() const
{
    const QStringList headings = ColumnHeadings.split(u';');
    QStringList result = ColumnList();
    // Headings pair by position with the columns; a blank or missing heading keeps the field name.
    for (qsizetype i = 0; i < result.size() && i < headings.size(); ++i)
        if (!headings[i].trimmed().isEmpty())
            result[i] = headings[i].trimmed();
    return result;
}

void ListSelector::PrepareList(TTable &list) const
{
    // The table is closed first so its name, order and filter can be changed.
    if (list.Active())
        list.Close();
    list.SetTableName(TableName);
    list.SetIndexFieldNames(IndexFields);
    list.SetFilter(Filter);
    list.SetFiltered(!Filter.isEmpty());
}

int ListSelector::OwnerId() const
{
    const auto *table = qobject_cast<const TTable *>(Target);
    const TDataSource *master = table ? table->MasterSource() : nullptr;
    const TDataSet *owner = master ? master->DataSet() : nullptr;
    const TField *id = owner ? owner->FindField(QStringLiteral("ID")) : nullptr;
    return id ? id->AsInteger() : 0;
}

void ListSelector::AddChosen(TDataSet &list, const QList<TBookmark> &chosen)
{
    if (!Target)
        return;
    QString linkField;
    // OwnerCreatID is preferred over ID; with neither field, no link value is set.
    if (Target->FindField(QStringLiteral("OwnerCreatID")))
        linkField = QStringLiteral("OwnerCreatID");
    else if (Target->FindField(QStringLiteral("ID")))
        linkField = QStringLiteral("ID");
    const int ownerId = OwnerId();

    if (chosen.isEmpty()) {
        addOne(list, linkField, ownerId);
        return;
    }
    // A copy: the list may be a grid's selection, which moving the list's cursor changes.
    const QList<TBookmark> rows = chosen;
    for (const TBookmark &row : rows) {
        list.GotoBookmark(row);
        addOne(list, linkField, ownerId);
    }
}

void ListSelector::addOne(TDataSet &list, const QString &linkField, int ownerId)
{
    // An insert already open is reused rather than a second one appended.
    if (Target->State() != TDataSetState::dsInsert)
        Target->Append();
    // A pick that is not stored is dropped, never left pending for the next post to raise again.
    const auto alreadyThere = [this] {
        CancelPending();
        HostDialogs::Message(QStringLiteral("Couldn't add record. Already Exists?"));
    };
    try {
        if (!AddRecord(&list)) {
            alreadyThere();
            return;
        }
        if (!linkField.isEmpty())
            Target->FieldByName(linkField)->SetValue(ownerId);
    } catch (...) {
        CancelPending();
        throw;
    }
    try {
        Target->Post();
    } catch (const EDatabaseError &) {
        alreadyThere();
    }
}

void ListSelector::CancelPending()
{
    if (Target && (Target->State() == TDataSetState::dsInsert || Target->State() == TDataSetState::dsEdit))
        Target->Cancel();
}

int ListSelector::CurrentCreatureId()
{
    const TDataSet *beings = dmDb ? dmDb->tabBeing : nullptr;
    // Reads the id from the being table's current row; an inactive or empty table gives 0.
    return beings && beings->Active() && !beings->IsEmpty() ? Get(beings, "ID").toInt() : 0;
}

void ListSelector::Set(TDataSet *dataSet, const char *fieldName, const QVariant &value)
{
    dataSet->FieldByName(QString::fromLatin1(fieldName))->SetValue(value);
}

QVariant ListSelector::Get(const TDataSet *dataSet, const char *fieldName)
{
    return dataSet->FieldByName(QString::fromLatin1(fieldName))->Value();
}
