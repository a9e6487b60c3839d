/*
 * Walks a creature's skill, feat and condition rows to build the ":"-delimited summary texts,
 * collects the statements of the active conditions' expressions, and hands the texts to the script
 * manager. Read fills a summary; Store then writes its three texts, and does nothing when there is
 * no manager.
 */
#include "qordesk/creatures/CreatureConditionSummary.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "qordesk/core/services/QORmanager.h"

CreatureConditionSummary CreatureConditionSummary::Read(
    TDataSet &skills, TDataSet &feats, TDataSet &conditions)
{
    CreatureConditionSummary summary;
    summary.skills = QStringLiteral(":");
    // Each skill row adds "id=ranks:", so skill 12 with 4 ranks after the opening ":" gives
    // ":12=4:".
    for (skills.First(); !skills.Eof(); skills.Next())
        summary.skills += skills.FieldByName(QStringLiteral("Skill_ID"))->AsString() + u'='
            + skills.FieldByName(QStringLiteral("Ranks"))->AsString() + u':';
    summary.feats = QStringLiteral(":");
    for (feats.First(); !feats.Eof(); feats.Next())
        summary.feats += feats.FieldByName(QStringLiteral("Feat_ID"))->AsString() + u':';
    summary.conditions = QStringLiteral(":");
    for (conditions.First(); !conditions.Eof(); conditions.Next()) {
        // An inactive condition gives neither its name nor its statements.
        if (!conditions.FieldByName(QStringLiteral("Active"))->AsBoolean())
            continue;
        summary.conditions += conditions.FieldByName(QStringLiteral("Name"))->AsString() + u':';
        summary.statements
            += SplitStatements(conditions.FieldByName(QStringLiteral("Expression"))->AsString());
    }
    // Sorted, the statements come out in the same order whatever the order of the condition rows.
    summary.statements.sort();
    return summary;
}

QStringList CreatureConditionSummary::SplitStatements(const QString &expression)
{
    QStringList statements;
    QString rest = expression.trimmed();
    while (!rest.isEmpty()) {
        qsizetype cut = rest.indexOf(u';');
        const qsizetype lineEnd = rest.indexOf(u'\n');
        // A line feed before the first ";" cuts first: "a\nb;c" cuts at index 1 for a, then "b;c"
        // at index 1 for b, then c is the last piece.
        if (cut < 0 || (lineEnd >= 0 && lineEnd < cut))
            cut = lineEnd;
        const QString statement = (cut < 0 ? rest : rest.left(cut)).trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
        // With no separator left, the whole rest was the last statement and the loop ends.
        rest = cut < 0 ? QString() : rest.mid(cut + 1).trimmed();
    }
    return statements;
}

void CreatureConditionSummary::Store() const
{
    if (!manager)
        return;
    manager->SetScriptVariable(QStringLiteral("V_skills"), skills);
    manager->SetScriptVariable(QStringLiteral("V_feats"), feats);
    manager->SetScriptVariable(QStringLiteral("V_conditions"), conditions);
}
