/*
 * Fills the creature's ID into the bench setup script and returns the script text. Both %1 places
 * receive the same text, spliced into the code as written, so creatureId should be a plain number.
 */
#include "PlainComputationScript.h"

QString PlainComputationScript(const QString &creatureId)
{
    // The JSON round trips turn the creature's rule input and the rule definitions into plain
    // data, so benchPlain computes on copies with no link back to the program's objects.
    return QStringLiteral(R"JS(
var benchCreature = JSON.parse(JSON.stringify(global.Creatures.getRecord(%1).toRuleInput()));
var benchRules = JSON.parse(JSON.stringify(ruleDefinitions()));
var benchRecord = (function (record) {
    var copy = new CreatureRecord(record.ID);
    var fields = creatureInputFields.concat(creatureStateFields, creatureOutputFields);
    for (var i = 0; i < fields.length; ++i)
        copy[fields[i]] = record[fields[i]];
    copy.vars = JSON.parse(JSON.stringify(record.vars));
    copy.input = benchCreature;
    copy.isCurrent = function () { return false; };
    return copy;
})(global.Creatures.getRecord(%1));
var benchWriters = Object.keys(stepWriters);
function benchPlainFigures() {
    return D20.compute(benchCreature, benchRules).hp;
}
function benchPlain() {
    var figures = D20.compute(benchCreature, benchRules);
    benchRecord.dirty = {};
    for (var i = 0; i < benchWriters.length; ++i)
        stepWriters[benchWriters[i]](benchRecord, figures);
    return figures.hp;
}
)JS")
        .arg(creatureId);
}
