#include "qordesk/core/services/ProgramRecalcHost.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QorTable.h"

namespace {

QorTable *openBeing()
{
    return dmDb && dmDb->tabBeing && dmDb->tabBeing->Active() ? dmDb->tabBeing : nullptr;
}

void postWhileEdited(TDataSet *table)
{
    if (table && table->Active() && table->State() != TDataSetState::dsBrowse)
        table->Post();
}

} // namespace

void ProgramRecalcHost::RunScript(const QString &text)
{
    if (manager)
        manager->RunScript(text);
}

bool ProgramRecalcHost::StatblockUpdateOption()
{
    if (!manager)
        return false;
    const QVariant value = manager->GetOption(QStringLiteral("StatblockUpdate"));
    return !value.toString().trimmed().isEmpty() && value.toBool();
}

bool ProgramRecalcHost::StartingUp()
{
    return ProgramFrame::Current().SplashShowing();
}

int ProgramRecalcHost::CurrentCreatureId()
{
    return dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
}

QString ProgramRecalcHost::CurrentStatBlock()
{
    QorTable *being = openBeing();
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
    if (dmDb && dmDb->tabItemInst && dmDb->tabItemInst->Active())
        dmDb->tabItemInst->Refresh();
}
