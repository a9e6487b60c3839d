/*
 * Builds the script texts that create, restart and read a creature's action and that store its
 * chosen targets, and reads stored target text back. Target IDs are written joined by colons
 * (Describe) or wrapped in colons (WrappedTargets). NamesTarget reads both forms by wrapping the
 * stored text once more. Record texts reach a script only through ScriptLiteral::Quote.
 */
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
    // For example, CreateAction(true, 12) gives g_testCreateAction( true, 12, 0, 0, "" ); with
    // kind and record left to the stored values.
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
    targets.description = DescribeNames(names);
    return targets;
}

QString ActionScripts::DescribeNames(const QStringList &names)
{
    // With no names, value(0) gives an empty string; one name is only cut to the length.
    if (names.size() < 2)
        return names.value(0).left(TargetDescLength);
    // The record keeps so many characters: the names that fit whole, and how many more there are.
    const QString count = QStringLiteral("(%1) ").arg(names.size());
    QString shown = count + names.join(QStringLiteral(", "));
    // Each pass drops one more trailing name until the text fits. For three 15-character names the
    // full text is 53 characters. Keeping two gives 47, still too long. Keeping one gives "(3) " +
    // name + " and 2 more", which is 30. At whole 0 the first name is cut so the count, name and
    // tail fill the length exactly.
    for (qsizetype whole = names.size() - 1; shown.size() > TargetDescLength && whole >= 0; --whole) {
        const QString more = QStringLiteral(" and %1 more").arg(names.size() - qMax<qsizetype>(whole, 1));
        shown = whole > 0 ? count + names.mid(0, whole).join(QStringLiteral(", ")) + more
                          : count + names.first().left(TargetDescLength - count.size() - more.size()) + more;
    }
    return shown;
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
    // Wrapping both sides means "12" never matches inside "112". For example, "12:15" becomes
    // ":12:15:", which contains ":15:". The already wrapped ":12:15:" becomes "::12:15::" and
    // still matches. A creature ID of 0 or below never matches.
    return creatureId > 0 && wrapped.contains(QLatin1Char(':') + QString::number(creatureId) + QLatin1Char(':'));
}
