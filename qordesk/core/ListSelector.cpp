/*
 * Base of the pick-from-list selectors: subclasses set the caption, table name, columns, widths,
 * index, filter and target, and override AddRecord to map a list row onto the target. Execute runs
 * a TformListSelector dialog with this selector and the given view and returns its result.
 * AddChosen appends one target row per chosen bookmark, or for the current row when none are
 * given, links it to the owner's ID and posts it. CancelPending drops an unposted insert or edit
 * on the target.
 */
#include "qordesk/core/ListSelector.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/CopyFields.h"
#include "qordesk/core/HostDialogs.h"
#include "qordesk/core/TdmDb.h"
#include "qordesk/shell/TformListSelector.h"
#include "qorparts/QorTable.h"

bool ListSelector::AddRecord(TDataSet *list)
{
    // The default copies fields from the list row into the target through CopyFields with an empty
    // third argument.
    CopyFields(Target, list, QString());
    return true;
}

int ListSelector::Execute(TDataSet *view)
{
    TformListSelector dialog;
    return dialog.Run(*this, view);
}

QStringList ListSelector::ColumnList() const
{
    const QStringList columns = Columns.split(u';', Qt::SkipEmptyParts);
    // Empty pieces are dropped; when nothing remains a single "Name" column is used.
    return columns.isEmpty() ? QStringList { QStringLiteral("Name") } : columns;
}

QList<int> ListSelector::WidthList() const
{
    // Widths are matched by position to the columns, with missing or non-numeric ones giving 0,
    // e.g. columns "Att;Name" with widths "30" give 30 and 0.
    const QStringList widths = ColumnWidths.split(u';');
    const qsizetype columns = ColumnList().size();
    QList<int> result;
    for (qsizetype i = 0; i < columns; ++i)
        result.append(i < widths.size() ? widths[i].trimmed().toInt() : 0);
    return result;
}

void ListSelector::PrepareList(TTable &list) const
{
    // The table is closed before its name, index and filter change; filtering is turned on only
    // when there is filter text.
    if (list.Active())
        list.Close();
    list.SetTableName(TableName);
    list.SetIndexFieldNames(IndexFields);
    list.SetFilter(Filter);
    list.SetFiltered(!Filter.isEmpty());
}

int ListSelector::OwnerId() const
{
    // Only a TTable target whose master source has a data set with an "ID" field gives an owner
    // ID; every other case gives 0.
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
    // The link field is "OwnerCreatID" when the target has it, else "ID", else none.
    if (Target->FindField(QStringLiteral("OwnerCreatID")))
        linkField = QStringLiteral("OwnerCreatID");
    else if (Target->FindField(QStringLiteral("ID")))
        linkField = QStringLiteral("ID");
    const int ownerId = OwnerId();

    // With no bookmarks, the list's current row is added once.
    if (chosen.isEmpty()) {
        addOne(list, linkField, ownerId);
        return;
    }
    for (const TBookmark &row : chosen) {
        // Each bookmark moves the list to that row before it is added, so the list ends on the
        // last chosen row.
        list.GotoBookmark(row);
        addOne(list, linkField, ownerId);
    }
}

void ListSelector::addOne(TDataSet &list, const QString &linkField, int ownerId)
{
    // A target already in insert state is reused rather than appended again.
    if (Target->State() != TDataSetState::dsInsert)
        Target->Append();
    AddRecord(&list);
    // Written after AddRecord, so the owner ID replaces any value AddRecord put in that field.
    if (!linkField.isEmpty())
        Target->FieldByName(linkField)->SetValue(ownerId);
    try {
        // A database error on post is caught and shown as a message, so the remaining chosen rows
        // are still tried.
        Target->Post();
    } catch (const EDatabaseError &) {
        HostDialogs::Message(QStringLiteral("Couldn't add record. Already Exists?"));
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
    // 0 when there is no database or the being table is closed or empty; otherwise the current
    // being's "ID".
    return beings && beings->Active() && !beings->IsEmpty() ? Get(beings, "ID").toInt() : 0;
}

void ListSelector::Set(TDataSet *dataSet, const char *fieldName, const QVariant &value)
{
    // FieldByName's result is used without a check, so the field must exist in the data set.
    dataSet->FieldByName(QString::fromLatin1(fieldName))->SetValue(value);
}

QVariant ListSelector::Get(const TDataSet *dataSet, const char *fieldName)
{
    return dataSet->FieldByName(QString::fromLatin1(fieldName))->Value();
}

void ListSelector::ListSkills(TDataSet *target)
{
    Caption = QStringLiteral("Select Skills");
    TableName = QStringLiteral("skills.db");
    Columns = QStringLiteral("Att;Name");
    ColumnWidths = QStringLiteral("30;150");
    IndexFields = QStringLiteral("Name");
    // Skills and feats both list only rows passing the "InSource" filter, indexed on "Name".
    Filter = QStringLiteral("InSource");
    Target = target;
}

void ListSelector::ListFeats(TDataSet *target)
{
    Caption = QStringLiteral("Select Feats");
    TableName = QStringLiteral("feats.db");
    Columns = QStringLiteral("Name;Type");
    ColumnWidths = QStringLiteral("150;80");
    IndexFields = QStringLiteral("Name");
    Filter = QStringLiteral("InSource");
    Target = target;
}
