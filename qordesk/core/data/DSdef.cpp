/*
 * Collects the records to copy from a data set and its detail sets, then appends them back as new
 * rows inside one transaction. When the copy fails, it cancels pending inserts, rolls back and
 * refreshes the data sets, and then rethrows.
 */
#include "qordesk/core/data/DSdef.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/DbTransaction.h"

DSdef::DSdef(TDataSet *copied, int loadMode, const QString &excluded)
    : dataSet(copied)
    , exclusion(excluded.toLower())
{
    if (!dataSet)
        return;
    for (TField *field : dataSet->Fields()) {
        // Lookup and calculated values come from elsewhere; only stored fields are copied.
        if (field->FieldKind() != TFieldKind::fkData)
            continue;
        // Both sides are lowered, so exclusion names match in any case.
        if (exclusion.contains(u':' + field->FieldName().toLower() + u':'))
            continue;
        fields.append(field);
    }
    load(loadMode);
}

DSdef::~DSdef() = default;

void DSdef::load(int loadMode)
{
    if (!dataSet || !dataSet->Active())
        return;
    auto readCurrent = [this] {
        auto record = std::make_unique<DSrecord>(*this);
        record->Read();
        records.push_back(std::move(record));
    };
    if (loadMode == LoadCurrent && !dataSet->IsEmpty()) {
        readCurrent();
    } else if (loadMode == LoadAll) {
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            readCurrent();
        dataSet->First();
    }
}

bool DSdef::AddDetail(TDataSet *detailSet, int loadMode, const QString &excluded)
{
    details.push_back(std::make_unique<DSdef>(detailSet, LoadNothing, excluded));
    details.back()->load(loadMode);
    return true;
}

void DSdef::AppendRecords()
{
    DbTransaction transaction(dataSet);
    try {
        appendAll();
        transaction.Commit();
    } catch (...) {
        // Pending inserts are cancelled first; the rollback and the reread run only when Owns
        // reports true.
        cancelPending();
        if (transaction.Owns()) {
            transaction.Rollback();
            reread();
        }
        throw;
    }
}

void DSdef::appendAll()
{
    if (!dataSet)
        return;
    for (const auto &record : records) {
        dataSet->Append();
        record->Write(dataSet);
        dataSet->Post();
        // After each master row is posted, every detail appends all of its own records; with two
        // master records and a detail holding three, six detail rows are appended.
        for (const auto &detail : details)
            detail->appendAll();
    }
}

void DSdef::reread()
{
    // The views still hold the rows the rollback took back.
    if (dataSet && dataSet->Active())
        dataSet->Refresh();
    for (const auto &detail : details)
        detail->reread();
}

void DSdef::cancelPending()
{
    // Details are cancelled before their master, so the deepest level goes first.
    for (const auto &detail : details)
        detail->cancelPending();
    if (dataSet && (dataSet->State() == TDataSetState::dsInsert || dataSet->State() == TDataSetState::dsEdit))
        dataSet->Cancel();
}
