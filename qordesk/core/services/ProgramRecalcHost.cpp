/*
 * Implements the recalculation host over the global data module and manager. Every call checks
 * that these exist, so without them it does nothing or gives a neutral answer. Writes are grouped
 * by a depth counter: nested BeginWrites calls share one DbTransaction made at depth zero, and
 * only the matching outermost CommitWrites commits it.
 */
#include "qordesk/core/services/ProgramRecalcHost.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QorTable.h"

namespace {

QorTable *openBeing()
{
    // A table is usable only when the data module has it and it is open.
    return dmDb && dmDb->tabBeing && dmDb->tabBeing->Active() ? dmDb->tabBeing : nullptr;
}

void postWhileEdited(TDataSet *table)
{
    // Posts only a pending edit or insert; a browsing or closed table is left alone.
    if (table && table->Active() && table->State() != TDataSetState::dsBrowse)
        table->Post();
}

} // namespace

ProgramRecalcHost::ProgramRecalcHost() = default;

ProgramRecalcHost::~ProgramRecalcHost() = default;

void ProgramRecalcHost::RunScript(const QString &text)
{
    if (manager)
        manager->RunScript(text);
}

void ProgramRecalcHost::BeginWrites()
{
    // Joins a transaction that runs already: whoever began it commits.
    if (m_writeDepth++ == 0 && dmDb && dmDb->db) {
        // The depth counts even without a database, so each BeginWrites still needs its
        // CommitWrites. The database is kept for the rollback below.
        m_writesDatabase = dmDb->db;
        m_writes = std::make_unique<DbTransaction>(m_writesDatabase);
    }
}

void ProgramRecalcHost::CommitWrites()
{
    // A commit at depth zero is ignored, and an inner one only counts down. For example, Begin,
    // Begin, Commit leaves the depth at 1 with nothing committed, and the next Commit commits.
    if (m_writeDepth == 0 || --m_writeDepth > 0)
        return;
    // Moved out first, so m_writes is empty whether the commit succeeds or throws.
    const std::unique_ptr<DbTransaction> writes = std::move(m_writes);
    // A transaction that does not own its database's transaction leaves the commit to whoever
    // began it.
    if (!writes || !writes->Owns())
        return;
    try {
        writes->Commit();
    } catch (...) {
        // A commit that failed leaves nothing half done: the data sets read their rows again.
        if (m_writesDatabase->InTransaction())
            m_writesDatabase->Rollback();
        // After the rollback, the error still reaches the caller.
        throw;
    }
}

bool ProgramRecalcHost::StatblockUpdateOption()
{
    if (!manager)
        return false;
    const QVariant value = manager->GetOption(QStringLiteral("StatblockUpdate"));
    // A blank option is off. Otherwise QVariant's reading applies: "0" or "false" is off, while
    // "1" or any other text is on.
    return !value.toString().trimmed().isEmpty() && value.toBool();
}

bool ProgramRecalcHost::StartingUp()
{
    return ProgramFrame::Current().SplashShowing();
}

int ProgramRecalcHost::CurrentCreatureId()
{
    // Gives 0 when there is no data module, which callers read as no current creature.
    return dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
}

QString ProgramRecalcHost::CurrentStatBlock()
{
    QorTable *being = openBeing();
    // An empty table gives an empty stat block rather than reading a field of no row.
    return being && !being->IsEmpty() ? being->FieldByName(QStringLiteral("StatBlock"))->AsString()
                                      : QString();
}

bool ProgramRecalcHost::CreatureBeingEdited()
{
    QorTable *being = openBeing();
    return being && (being->State() == TDataSetState::dsEdit || being->State() == TDataSetState::dsInsert);
}

void ProgramRecalcHost::EditCreature()
{
    if (QorTable *being = openBeing())
        being->Edit();
}

void ProgramRecalcHost::PostAttackTables()
{
    if (!dmDb)
        return;
    postWhileEdited(dmDb->tabCreat_AttackWeap);
    postWhileEdited(dmDb->tabCreat_Attacks);
}

void ProgramRecalcHost::CollectModifiers(const QString &selector)
{
    if (!dmDb)
        return;
    m_modifiers.Collect(
        QStringLiteral("ITEMINST"), true, QStringLiteral(":ALL:"), dmDb->dsItemInst->DataSet());
    m_modifiers.Collect(QStringLiteral("BEING"), false, selector, dmDb->dsBeing->DataSet());
}

void ProgramRecalcHost::RefreshItems()
{
    // Only an open item table is refreshed.
    if (dmDb && dmDb->tabItemInst && dmDb->tabItemInst->Active())
        dmDb->tabItemInst->RefreshIfOutdated();
}
