#include "qordesk/encounters/ActionScripts.h"

#include "qordesk/core/script/ScriptLiteral.h"

const QString ActionScripts::CurrentAction = QStringLiteral("global.Creatures.getRecord(ID).currentAction");
const QString ActionScripts::StartStoredAction
    = QStringLiteral("var c = global.Creatures.getRecord( ID );\r\ng_testCreateAction( true, c.ID, c.ActionNumPri, "
                     "c.ActionNumSec, \"\" );");
const QString ActionScripts::CreatureOptions = QStringLiteral("g_getCreatureOptions()");
const QString ActionScripts::StoredTargets = QStringLiteral("global.Creatures.getRecord(ID).V_Target");

QString ActionScripts::CreateAction(bool start, int creatureId, int kind, int record)
{
    return QStringLiteral("g_testCreateAction( %1, %2, %3, %4, \"\" );")
        .arg(start ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(creatureId)
        .arg(kind)
        .arg(record);
}

QString ActionScripts::StoreTargets(const QString &targetIds, const QString &description)
{
    return QStringLiteral("var c = global.Creatures.getRecord(ID);\nc.setVar( \"V_Target\", %1);\nc.setVar( "
                          "\"Target_desc\", %2 );\n")
        .arg(ScriptLiteral::Quote(targetIds), ScriptLiteral::Quote(description));
}

ActionScripts::Targets ActionScripts::Describe(const QList<int> &ids, const QStringList &names)
{
    Targets targets;
    QStringList idTexts;
    for (int id : ids)
        idTexts.append(QString::number(id));
    targets.ids = idTexts.join(u':');
    targets.description = names.join(QStringLiteral(", "));
    if (ids.size() > 1)
        targets.description = QStringLiteral("(%1) ").arg(ids.size()) + targets.description;
    return targets;
}

QString ActionScripts::WrappedTargets(const QList<int> &ids)
{
    QString text = QStringLiteral(":");
    for (int id : ids)
        text += QString::number(id) + QLatin1Char(':');
    return text;
}

QString ActionScripts::StoreTargetIds(const QString &targetIds)
{
    return QStringLiteral("global.Creatures.getRecord(ID).setVar( \"V_Target\", %1);")
        .arg(ScriptLiteral::Quote(targetIds));
}

bool ActionScripts::NamesTarget(const QString &storedTargets, int creatureId)
{
    // One reader for every written form: wrapped, each ID stands between colons.
    const QString wrapped = QLatin1Char(':') + storedTargets + QLatin1Char(':');
    return creatureId > 0 && wrapped.contains(QLatin1Char(':') + QString::number(creatureId) + QLatin1Char(':'));
}
