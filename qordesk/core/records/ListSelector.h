#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/DataSetTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TTable;

// What the list selection dialog shows and what it does with the rows the user picks: one record per
// chosen row is added to the target detail table, filled by AddRecord. Built on the caller's stack for
// one run.
class QORDESK_CORE_EXPORT ListSelector
{
public:
    ListSelector() = default;
    virtual ~ListSelector() = default;

    QString Caption;      // title of the dialog
    QString TableName;    // the table the rows are chosen from, e.g. "feats.db"
    QString Columns;      // field names separated by ";"; empty shows "Name"
    QString ColumnWidths; // widths separated by ";", in column order
    QString ColumnHeadings; // headings separated by ";", in column order; an empty one shows the field name
    QString IndexFields;  // the order of the list
    QString Filter;       // the list's filter; filtering is on when it is not empty
    bool MultiSelect = true;
    bool ShowSelectPanel = true;
    TDataSet *Target = nullptr;

    // Fills the target's new record from the chosen row. The base copies every field of the same name.
    virtual bool AddRecord(TDataSet *list);

    // Runs the dialog. With a data set it only shows that data set and gives the modal result;
    // otherwise the chosen rows are added to the target and the result is 0.
    int Execute(TDataSet *view = nullptr);

    // The list selection window, which the shell installs; without one nothing is chosen (0).
    using Window = std::function<int(ListSelector &selector, TDataSet *view)>;
    static void InstallWindow(Window window);

    // --- The steps of a run, for the dialog ---

    QStringList ColumnList() const;
    // The width for each column; 0 where none is given.
    QList<int> WidthList() const;
    // The heading for each column.
    QStringList HeadingList() const;
    // Points the list table at TableName, with its order and filter; it is left closed.
    void PrepareList(TTable &list) const;
    // The ID of the target's master record; 0 without one.
    int OwnerId() const;
    // Adds one target record per chosen row, or for the list's current row when none is chosen. A row
    // that cannot be posted shows "Couldn't add record. Already Exists?" and is dropped; the next row
    // gets a record of its own.
    void AddChosen(TDataSet &list, const QList<TBookmark> &chosen);
    // Cancels the target's pending insert or edit.
    void CancelPending();

    // The ID of the current creature; 0 when there is none.
    static int CurrentCreatureId();
    static void Set(TDataSet *dataSet, const char *fieldName, const QVariant &value);
    static QVariant Get(const TDataSet *dataSet, const char *fieldName);

private:
    void addOne(TDataSet &list, const QString &linkField, int ownerId);
};
