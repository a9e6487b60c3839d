/*
 * Exposes the program's rules and data to scripts. RegisterScriptFunctions registers a fixed
 * catalogue of named callables on one engine, then a few integer constants, then every added
 * extension, and ties the rule queries to the given runner's script variables. The helpers read
 * creatures, items and locations from the global game data (dmDb, dbCreature) and the manager, and
 * most answer 0, empty or null when those are absent or closed. Anything that may open a window
 * goes through HostDialogs, so under a DialogRefusal it becomes a script error. Extensions must be
 * added before the engines they should reach are registered; the creature-import hooks are read at
 * each call.
 */
#include "qordesk/core/script/HostFunctions.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptObject.h"
#include "platform/script/TScriptValues.h"
#include "platform/sys/DialogRefusal.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/script/LeadingInteger.h"
#include "qordesk/core/script/ScriptDataSet.h"
#include "qordesk/core/script/ScriptField.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptRunner.h"
#include "qordesk/core/services/DamageEditing.h"
#include "qordesk/core/services/DiceRoller.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QroDS.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using Args = QVariantList;

// Made on first use; RegisterScriptFunctions applies its entries in the order they were added, so
// an engine registered before an AddExtension call never gets that extension.
QList<HostFunctions::Extension> &extensions()
{
    static QList<HostFunctions::Extension> added;
    return added;
}

// The two hooks behind addCreatures and updtCreature; either may be empty, and its script function
// then does nothing and returns 0.
struct CreatureImport
{
    std::function<void(const QString &)> addCreatures;
    std::function<void()> updateCreature;
};

CreatureImport &creatureImport()
{
    static CreatureImport installed;
    return installed;
}

QString Text(const Args &args, int index)
{
    // The index must lie within the arguments, as QList::at requires.
    return args.at(index).toString();
}

int Number(const Args &args, int index)
{
    // QVariant::toInt: text that is not a number gives 0.
    return args.at(index).toInt();
}

QString ScriptVariableText(ScriptRunner &runner, const QString &name)
{
    const QVariant value = runner.GetScriptVariable(name);
    // A script null becomes an empty string, so the Has* searches below simply find nothing.
    return TScriptValues::IsNull(value) ? QString() : value.toString();
}

// A placeholder's notice; scripts may call it, so it answers every time.
QVariant Placeholder(const QString &notice)
{
    HostDialogs::Message(notice);
    return 0;
}

int EnsureCondition(ScriptRunner &runner, const QString &name, const QString &detail)
{
    // When the condition is missing this only shows a notice and still returns 0.
    const int has = HostFunctions::HasCondition(runner, name);
    if (!has)
        HostDialogs::Message(QStringLiteral("ensureCondition (to implement):\n") + name + u'\n' + detail);
    return has;
}

int GoToCreature(int creatureId)
{
    // 1 only when there is a manager and it accepted the ID.
    return manager && manager->SetCurrentCreature(creatureId) ? 1 : 0;
}

// The current creature record; none while the game data is not open.
TDataSet *CurrentCreature()
{
    return dmDb && dmDb->tabBeing && dmDb->tabBeing->Active() ? dmDb->tabBeing : nullptr;
}

// The number a run-time text-to-number conversion reads at the start of the text; 0 when none.
double LeadingFloat(const QString &text)
{
    // Accepts leading spaces, a sign, digits with an optional point or a bare fraction, and an
    // exponent: "  -2.5e3kg" gives -2500, "x12" gives 0.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured().trimmed().toDouble() : 0.0;
}

// Moves the table to the record of that ID by its key; false when no record has it.
bool FindById(TTable *table, int id)
{
    return table && table->Active() && table->FindKey({ id });
}

QString VarsSuffix(TDataSet &table)
{
    const TField *vars = table.FindField(QStringLiteral("Vars"));
    // A table without a Vars field gets no suffix; with one, the field's text follows a "Vars:"
    // heading on lines of its own.
    return vars ? QStringLiteral("\r\nVars:\r\n") + vars->AsString() : QString();
}

QString FieldText(TDataSet &table, const char *name)
{
    return table.FieldByName(QLatin1String(name))->AsString();
}

// The cursor's depth after a change by `step`; under a refusal the change is refused (and recorded) instead.
int ChangeBusyCursor(const char *function, int step)
{
    // Without a manager there is no cursor: 0, and nothing is recorded.
    if (!manager)
        return 0;
    if (DialogRefusal *refusal = DialogRefusal::active()) {
        refusal->refuse({ DialogKind::Window, QString::fromLatin1(function), QStringLiteral("busy cursor"), {} });
        // Only recorded, nothing thrown; the script gets the unchanged depth.
        return manager->CursorDepth();
    }
    // Any positive step pushes one level and any other pops one, whatever its size.
    return step > 0 ? manager->PushBusyCursor() : manager->PopBusyCursor();
}

} // namespace

QString HostFunctions::YesNo(int value)
{
    // Any nonzero value is Yes.
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

int HostFunctions::SizeCategory(const QString &letter)
{
    static const QHash<QString, int> sizes { { QStringLiteral("f"), 8 }, { QStringLiteral("d"), 4 },
        { QStringLiteral("t"), 2 }, { QStringLiteral("s"), 1 }, { QStringLiteral("m"), 0 },
        { QStringLiteral("l"), -1 }, { QStringLiteral("h"), -2 }, { QStringLiteral("g"), -4 },
        { QStringLiteral("c"), -8 } };
    // Lowered first, so "L" gives -1 like "l"; an unknown or empty letter gives 0, the same as
    // "m".
    return sizes.value(letter.toLower(), 0);
}

int HostFunctions::AbilityModifier(int score)
{
    // Integer division truncates: 15 gives 7 - 5 = 2, 8 gives 4 - 5 = -1, and 10 and 11 both give
    // 0.
    return score / 2 - 5;
}

int HostFunctions::Random(int n)
{
    // 0 gives 1 instead of asking bounded for an empty range.
    if (n == 0)
        return 1;
    // Both signs roll 1 to |n|: Random(6) and Random(-6) each give 1 to 6.
    return int(QRandomGenerator::global()->bounded(qAbs(qint64(n)))) + 1;
}

int HostFunctions::HasCondition(ScriptRunner &runner, const QString &name)
{
    const QString key = u':' + name.trimmed() + u':';
    // The colons match whole entries of a colon-separated V_conditions list, and both sides are
    // lowered: " Prone" finds ":prone:", "Pro" does not.
    return ScriptVariableText(runner, QStringLiteral("V_conditions")).toLower().contains(key.toLower()) ? 1
                                                                                                        : 0;
}

int HostFunctions::HasFeat(ScriptRunner &runner, const QString &name)
{
    // The same colon match as HasCondition, but with case kept, so "dodge" does not find
    // ":Dodge:".
    return ScriptVariableText(runner, QStringLiteral("V_feats")).contains(u':' + name.trimmed() + u':') ? 1
                                                                                                        : 0;
}

int HostFunctions::HasSkill(ScriptRunner &runner, const QString &name)
{
    const QString skills = QStringLiteral(", ") + ScriptVariableText(runner, QStringLiteral("V_Stat_Skills"));
    // The leading ", " lets the first entry match like the rest, and the name must be followed by
    // a space: in "Hide +5, Listen +3" the name "Listen" gives 1, "List" gives 0.
    return skills.contains(QStringLiteral(", ") + name.trimmed() + u' ') ? 1 : 0;
}

int HostFunctions::SkillBonus(ScriptRunner &runner, const QString &skillId)
{
    // Only the ID's leading integer counts, so "12abc" and "12" both look for ":12="; the "="
    // keeps ":1=" from matching inside ":12=".
    const QString key = QStringLiteral(":%1=").arg(leadingInteger(skillId));
    const QString skills = ScriptVariableText(runner, QStringLiteral("V_skills"));
    const qsizetype at = skills.indexOf(key);
    // The integer right after the key, read from at most 100 characters: in ":12=7:15=3" skill 12
    // gives 7; a missing key gives 0.
    return at < 0 ? 0 : leadingInteger(skills.mid(at + key.size(), 100));
}

QString HostFunctions::GetDetails(const QString &kind, int id)
{
    // The kind is matched without regard to case; an item, location or creature ID that finds no
    // record gives empty text, and any other kind gives a line echoing the kind and ID.
    const QString lowered = kind.toLower();
    if (lowered == QLatin1String("item")) {
        // Items come from dmDb's tabItemInstLookup, locations and creatures from dbCreature's
        // lookup tables, so each kind needs its own global open.
        TTable *items = dmDb ? dmDb->tabItemInstLookup : nullptr;
        if (!FindById(items, id))
            return {};
        return QStringLiteral(
                   "* Item *\r\nName     : %1\r\nType     : %2\r\nSub-Type : %3\r\nWeight   : %4\r\n"
                   "Cost     : %5\r\nDesc     : %6\r\n")
                   .arg(FieldText(*items, "Name"), FieldText(*items, "TypeItem"),
                       FieldText(*items, "SubType"), FieldText(*items, "Weight"), FieldText(*items, "Cost"),
                       FieldText(*items, "Desc"))
            + VarsSuffix(*items);
    }
    if (lowered == QLatin1String("location")) {
        TTable *locations = dbCreature ? dbCreature->tabLocLookup : nullptr;
        if (!FindById(locations, id))
            return {};
        return QStringLiteral("* Location *\r\nName     : %1\r\n\r\nPlayer Notes : %2\r\n\r\nDM Notes     : "
                              "%3\r\n\r\nLog Notes    : %4\r\n\r\n")
                   .arg(FieldText(*locations, "Name"), FieldText(*locations, "PlayerNotes"),
                       FieldText(*locations, "DMnotes"), FieldText(*locations, "LogNotes"))
            + VarsSuffix(*locations);
    }
    if (lowered == QLatin1String("creature")) {
        TTable *creatures = dbCreature ? dbCreature->tabBeingLookup : nullptr;
        // A creature's details are its stored StatBlock text as it stands, with no Vars suffix.
        return FindById(creatures, id) ? FieldText(*creatures, "StatBlock") : QString();
    }
    return QStringLiteral("Requested details for:\r\n%1 (%2)\r\n").arg(kind).arg(id);
}

QString HostFunctions::TableListText(QStringList descriptions)
{
    // Empty entries go first; sorting then puts equal ones side by side before duplicates are
    // dropped.
    descriptions.removeAll(QString());
    descriptions.sort();
    descriptions.removeDuplicates();
    QString text;
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        text += QStringLiteral("::") + descriptions.at(i);
        // Each entry gets "::" in front, and a line break follows the entries at indexes 0, 10, 20
        // and so on: with 12 entries, after the first and after the eleventh.
        if (i % 10 == 0)
            text += u'\n';
    }
    return text;
}

QString HostFunctions::ListedCreatureIds()
{
    // The creature list query as it is loaded now, in its own order; empty when it is closed or
    // has no ID column.
    TDataSet *list = dmDb ? dmDb->qryBeingsView : nullptr;
    if (!list || !list->Active())
        return {};
    const TField *id = list->FindField(QStringLiteral("ID"));
    if (!id)
        return {};
    QStringList ids;
    const int rows = list->RecordCount();
    ids.reserve(rows);
    for (int row = 0; row < rows; ++row)
        ids.append(QString::number(list->FieldValueAt(row, id).toInt()));
    // Joined with commas and no spaces, for example "4,9,12".
    return ids.join(u',');
}

QString HostFunctions::FightCreatureIds()
{
    // Without a connected database the list is all there is to read.
    if (!dmDb || !dmDb->db || !dmDb->db->Connected())
        return ListedCreatureIds();
    // The list itself may still show another view: a change of view is applied on the next tick.
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(QStringLiteral("Select Count(*) From Being Where InEncounter = 1"));
    query.Open();
    // With no creature marked InEncounter = 1 there is no fight, so the listed creatures stand in.
    if (query.Fields().at(0)->AsInteger() == 0)
        return ListedCreatureIds();
    // Built with the creature list's current order, so the fight's IDs come in that order.
    const CreatureListQuery::Statement inEncounter = CreatureListQuery::statement(
        CreatureListQuery::InEncounter, dmDb->Creatures().CreatureListOrder, {});
    // The same query object is given the second statement and opened again.
    TdmDb::SetQuery(&query, inEncounter.sql, inEncounter.params);
    query.Open();
    QStringList ids;
    for (query.First(); !query.Eof(); query.Next())
        ids.append(QString::number(query.FieldByName(QStringLiteral("ID"))->AsInteger()));
    return ids.join(u',');
}

void HostFunctions::SetDateField(TField &field, const QString &timeText)
{
    // Whole milliseconds of the number, whatever its length or fraction ("1500.7" is 1 s 500 ms).
    const double number = LeadingFloat(timeText);
    // A non-finite number becomes 0, and the clamp keeps the cast within qint64.
    const qint64 whole = std::isfinite(number) ? qint64(std::floor(std::clamp(number, -1e17, 1e17))) : 0;
    // Floor division for negatives: -1 gives -1 s and 999 ms, -1000 gives -1 s and 0 ms, so the
    // milliseconds stay within 0 to 999.
    const qint64 seconds = whole >= 0 ? whole / 1000 : -((999 - whole) / 1000);
    const int milliseconds = int(whole - seconds * 1000);
    // Only whole seconds go through the local conversion; the milliseconds are put back into the
    // time below.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    const QTime time = local.time();
    // Fields keep wall-clock components under the UTC spec.
    field.SetValue(QDateTime(local.date(),
        QTime(time.hour(), time.minute(), time.second(), qBound(0, milliseconds, 999)), QTimeZone::utc()));
}

void HostFunctions::RegisterScriptFunctions(TDCScripter &engine, ScriptRunner &runner)
{
    using Function = std::function<QVariant(const Args &)>;
    // The lambdas keep this pointer, so the runner must stay alive as long as the engine can call
    // them.
    ScriptRunner *chain = &runner;
    // Each entry is a script name, the signature string handed to RegisterFunc, and the callable;
    // some names share one behaviour, such as GetDetails and GetDetail, or SetCurrentCreature and
    // gotoBeing.
    const std::initializer_list<std::tuple<const char *, const char *, Function>> catalogue {
        { "Message", "Func_i_s",
            [](const Args &a) {
                HostDialogs::Message(Text(a, 0));
                return 0;
            } },
        { "Dice", "Func_i_s",
            [roller = &engine](const Args &a) {
                const QString text = Text(a, 0);
                // Text the roller would reject becomes a script error naming Dice before anything
                // is rolled.
                if (const QString problem = DiceRoller::problem(text); !problem.isEmpty())
                    throw std::runtime_error(QStringLiteral("Dice: %1").arg(problem).toStdString());
                DiceRoller dice;
                // The roll checks the engine's stop request, so stopping the script also stops the
                // roll.
                dice.setStopCheck([roller] { return roller->StopRequested(); });
                return dice.roll(text, 0, 0);
            } },
        { "YesNo", "Func_s_i", [](const Args &a) { return YesNo(Number(a, 0)); } },
        { "SetCurrentCreature", "Func_i_i", [](const Args &a) { return GoToCreature(Number(a, 0)); } },
        { "ChooseCreature", "Func_i",
            [](const Args &) { return Placeholder(QStringLiteral("Choose creature(to implement):\n")); } },
        { "Choose", "Func_i_s_s_i",
            [](const Args &a) { return HostDialogs::Choose(Text(a, 0), Text(a, 1), Number(a, 2) != 0); } },
        { "ExecAction", "Func_i_s",
            [](const Args &a) { return Placeholder(QStringLiteral("Execute Action:") + Text(a, 0)); } },
        { "HasCondition", "Func_i_s", [chain](const Args &a) { return HasCondition(*chain, Text(a, 0)); } },
        { "HasImmunity", "Func_i_s",
            [chain](
                const Args &a) { return HasCondition(*chain, QStringLiteral("Immunity_") + Text(a, 0)); } },
        { "HasFeat", "Func_i_s", [chain](const Args &a) { return HasFeat(*chain, Text(a, 0)); } },
        { "HasSkill", "Func_i_s", [chain](const Args &a) { return HasSkill(*chain, Text(a, 0)); } },
        { "EnsureCondition", "Func_i_s_s",
            [chain](const Args &a) { return EnsureCondition(*chain, Text(a, 0), Text(a, 1)); } },
        { "EnsureImmunity", "Func_i_s_s",
            [chain](const Args &a) {
                return EnsureCondition(*chain, QStringLiteral("Immunity_") + Text(a, 0), Text(a, 1));
            } },
        { "MakeSave", "Func_i_s_i_i",
            [](const Args &a) {
                return Placeholder(QStringLiteral("makeSave (to implement):\n%1 %2 %3")
                                       .arg(Text(a, 0))
                                       .arg(Number(a, 1))
                                       .arg(Number(a, 2)));
            } },
        { "DoDamage", "Func_i",
            [](const Args &) { return Placeholder(QStringLiteral("dodamage (to implement):\n")); } },
        { "BasicAttackBonus", "Func_i_i",
            [](const Args &a) {
                const int which = Number(a, 0);
                TDataSet *creature = CurrentCreature();
                // Only 1 to 4 read a Melee_ field; anything else, or no open creature record,
                // gives 0.
                if (which < 1 || which > 4 || !creature)
                    return 0;
                return creature->FieldByName(QStringLiteral("Melee_%1").arg(which))->AsInteger();
            } },
        { "SelectTarget", "Func_i",
            [](const Args &) {
                // The target screen opens inside the refusal check; the function answers 0
                // whenever it returns.
                HostDialogs::RunRefusingWindows("SelectTarget", [] {
                    if (manager)
                        manager->ShowScreen(QStringLiteral("TformTarget"), false, true);
                });
                return 0;
            } },
        { "InputInteger", "Func_i_s_i",
            [](const Args &a) { return HostDialogs::InputInteger(Text(a, 0), Number(a, 1)); } },
        { "Confirm", "Func_i_s", [](const Args &a) { return HostDialogs::Confirm(Text(a, 0)) ? 1 : 0; } },
        { "SizeCategory", "Func_i_s", [](const Args &a) { return SizeCategory(Text(a, 0)); } },
        { "StartCheck", "Func_i_i_i",
            [](const Args &a) {
                return Placeholder(
                    QStringLiteral("startCheck (to implement):\n%1 %2").arg(Number(a, 0)).arg(Number(a, 1)));
            } },
        { "CompleteCheck", "Func_i_i_i",
            [](const Args &a) {
                return Placeholder(QStringLiteral("completeCheck (to implement):\n%1 %2")
                                       .arg(Number(a, 0))
                                       .arg(Number(a, 1)));
            } },
        // The action window takes the two texts and does nothing with them.
        { "ActionMessage", "Func_i_s_s", [](const Args &) { return 0; } },
        { "GetDetails", "Func_s_s_i", [](const Args &a) { return GetDetails(Text(a, 0), Number(a, 1)); } },
        { "GetDetail", "Func_s_s_i", [](const Args &a) { return GetDetails(Text(a, 0), Number(a, 1)); } },
        // Through the runner like every other call of the rules: nothing runs on half-loaded scripts, and
        // creature updates wait until the function is done.
        { "ExecScript", "Func_i_s",
            [chain](const Args &a) {
                QVariant dropped;
                // The method's result is dropped; the script always gets 0.
                chain->CallScriptMethod(dropped, Text(a, 0), {});
                return 0;
            } },
        { "HasType", "Func_i_s", [](const Args &) { return 0; } },
        { "AttackerHas", "Func_i_s", [](const Args &) { return 0; } },
        { "SkillBonus", "Func_i_s", [chain](const Args &a) { return SkillBonus(*chain, Text(a, 0)); } },
        { "UpdateStatBlock", "Func_i_i", [](const Args &) { return 0; } },
        { "UpdateItemStats", "Func_i", [](const Args &) { return 0; } },
        { "addCreatures", "Func_i_s",
            [](const Args &a) {
                if (creatureImport().addCreatures)
                    creatureImport().addCreatures(Text(a, 0));
                return 0;
            } },
        { "updtCreature", "Func_i",
            [](const Args &) {
                if (creatureImport().updateCreature)
                    creatureImport().updateCreature();
                return 0;
            } },
        { "updateMods", "Func_i",
            [](const Args &) {
                // Only a positive current creature ID is queued for recalculation; without game
                // data nothing happens.
                if (const int creature = dmDb ? dmDb->Creatures().CurrentCreatureId() : 0; creature > 0)
                    RecalcQueue::Program().Recalculate(creature);
                return 0;
            } },
        { "updtCreatureList", "Func_i",
            [](const Args &) {
                if (manager)
                    manager->RequestRefresh(QStringLiteral("CreatureList"), false);
                return 0;
            } },
        { "updateCreatureMods", "Func_i_i",
            [](const Args &) {
                // The runner's scope gives the caller's setting back afterwards.
                AutoBeingUpdate = true;
                // The views refresh while automatic creature updates are switched on.
                if (manager)
                    manager->RefreshViews(QString());
                AutoBeingUpdate = false;
                return 0;
            } },
        { "getDbTable", "Func_v_s",
            [](const Args &a) -> QVariant {
                // A found data set is wrapped by ScriptDataSet::Of; an unknown name gives the
                // script null, not an error.
                if (TDataSet *dataSet = QroDS::findDataSet(Text(a, 0)))
                    return QVariant::fromValue<QObject *>(ScriptDataSet::Of(dataSet));
                return TScriptValues::Null();
            } },
        { "listedCreatures", "Func_s", [](const Args &) { return ListedCreatureIds(); } },
        { "fightCreatures", "Func_s", [](const Args &) { return FightCreatureIds(); } },
        { "getDbFilter", "Func_v_s_s",
            [](const Args &a) -> QVariant {
                // The guard lives until this function returns, so it covers the dialog too.
                DenyAutoBeingUpdate suspended;
                TDataSet *dataSet = QroDS::findDataSet(Text(a, 0));
                if (!dataSet)
                    return QVariant();
                ProgramFrame &frame = ProgramFrame::Current();
                frame.SetupFilterDialog(dataSet, QStringLiteral("Search/Filter"));
                // Only a result of 1 from the filter dialog goes on; any other gives the script an
                // undefined value.
                if (frame.ShowFilterDialog(true, false) != 1)
                    return QVariant();
                const TField *field = dataSet->FindField(Text(a, 1));
                // Read after the dialog closed, from whatever record the data set then stands on;
                // an unknown field gives an undefined value.
                return field ? field->Value() : QVariant();
            } },
        { "dbTableList", "Func_s",
            [](const Args &) {
                // Built at each call: windows opened later register data sets of their own.
                QStringList descriptions;
                for (const QroDS *entry : QroDS::datasetList)
                    descriptions.append(entry->userDesc);
                return TableListText(descriptions);
            } },
        { "stateSave", "Func_i_s", [](const Args &) { return 0; } },
        { "stateLoad", "Func_i_s", [](const Args &) { return 0; } },
        { "createWindow", "Func_i_s_s",
            [](const Args &a) {
                bool made = false;
                HostDialogs::RunRefusingWindows("createWindow", [&] {
                    // 1 only when a manager exists and ShowScreen reports the screen shown; the
                    // second text is passed on to ShowScreen.
                    made = manager && manager->ShowScreen(Text(a, 0), false, false, Text(a, 1));
                });
                return made ? 1 : 0;
            } },
        { "getOption", "Func_v_s",
            [](const Args &a) { return manager ? manager->GetOption(Text(a, 0)) : QVariant(); } },
        { "setOption", "Func_i_s_v",
            [](const Args &a) {
                // The value is stored as text, and the script gets 1 even without a manager.
                if (manager)
                    manager->SetOption(Text(a, 0), a.at(1).toString());
                return 1;
            } },
        { "logMessage", "Func_i_s",
            [](const Args &a) {
                if (manager)
                    manager->LogMessage(Text(a, 0));
                return 0;
            } },
        { "damageEditor", "Func_i_s",
            [chain](const Args &a) {
                DenyAutoBeingUpdate suspended;
                QVariant damage;
                // A script that fails to run, or a result that is not a script object, gives 0 and
                // shows no editor.
                if (!chain->RunScript(Text(a, 0), &damage) || !damage.canConvert<TScriptObject>())
                    return 0;
                // Whether the damage was applied is the object's own to say.
                const TScriptObject object = damage.value<TScriptObject>();
                HostDialogs::RunRefusingWindows("damageEditor", [&] {
                    if (object.IsValid())
                        DamageEditing::Edit(object);
                });
                return 0;
            } },
        { "exeCommand", "Func_i_s",
            [](const Args &a) {
                bool ran = false;
                HostDialogs::RunRefusingWindows(
                    "exeCommand", [&] { ran = manager && manager->ExecuteCommand(Text(a, 0)); });
                // 1 only when a manager ran the command.
                return ran ? 1 : 0;
            } },
        // Work that may not open a window leaves the cursor alone, the game master's busy one too.
        { "startBusyCursor", "Func_i", [](const Args &) { return ChangeBusyCursor("startBusyCursor", 1); } },
        { "finishBusyCursor", "Func_i", [](const Args &) { return ChangeBusyCursor("finishBusyCursor", -1); } },
        { "setDateField", "Func_i_v_s",
            [](const Args &a) {
                // The first argument must be a ScriptField; anything else leaves the call without
                // effect, still answering 0.
                auto *scriptField = qobject_cast<ScriptField *>(a.value(0).value<QObject *>());
                if (TField *field = scriptField ? scriptField->Field() : nullptr)
                    SetDateField(*field, Text(a, 1));
                return 0;
            } },
        { "generateDb", "Func_s_s_s",
            [](const Args &a) { return RollGeneratorTableText(Text(a, 0), Text(a, 1)); } },
        { "generateDlg", "Func_s_s_s_s",
            [](const Args &a) {
                QString rolled;
                HostDialogs::RunRefusingWindows("generateDlg", [&] {
                    // Without a manager the script gets empty text.
                    if (manager)
                        rolled = manager->Generate(Text(a, 0), Text(a, 1), Text(a, 2));
                });
                return rolled;
            } },
        { "generateText", "Func_s_s_s",
            [](const Args &a) { return ExpandTextGenerator(Text(a, 0), Text(a, 1)); } },
        { "random", "Func_i_i", [](const Args &a) { return Random(Number(a, 0)); } },
        { "gotoBeing", "Func_i_i", [](const Args &a) { return GoToCreature(Number(a, 0)); } },
        { "setCreatureUpdated", "Func_i_i",
            [](const Args &a) {
                // Marks that ID in the program's recalculation queue as it is given, unchecked.
                RecalcQueue::Program().MarkUpdated(Number(a, 0));
                return 0;
            } },
        { "setTime", "Func_i_s",
            [](const Args &a) {
                // The text is read as a leading number, so "90 rounds" sets 90 and plain words set
                // 0; the script always gets 1.
                if (manager)
                    manager->SetGameTime(LeadingFloat(Text(a, 0)));
                return 1;
            } },
        { "getTime", "Func_v_s",
            [](const Args &) -> QVariant {
                // With no config table open the script gets 0.0, not null.
                if (!dmDb || !dmDb->tabConfig || !dmDb->tabConfig->Active())
                    return 0.0;
                return dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime"))->AsFloat();
            } },
        { "regChangeSet", "Func_i_s_s",
            [](const Args &a) {
                // 1 only when there is game data and the change set was registered.
                return dmDb && dmDb->Creatures().RegisterChangeSet(Text(a, 0), Text(a, 1)) ? 1 : 0;
            } },
    };
    for (const auto &[name, signature, function] : catalogue)
        engine.RegisterFunc(QLatin1String(name), QLatin1String(signature), function);

    // Registered as named integer constants that scripts can read, with the values shown.
    static const std::initializer_list<std::pair<const char *, int>> constants { { "EM_UNDO", 199 },
        { "EM_CANUNDO", 198 }, { "EM_EXLINEFROMCHAR", 1078 }, { "EM_LINEINDEX", 187 }, { "HELP_CONTENTS", 3 },
        { "HELP_PARTIALKEY", 261 }, { "HELP_HELPONHELP", 4 } };
    for (const auto &[name, value] : constants)
        engine.RegisterConst(QLatin1String(name), value);
    // Extensions run after the built-ins, in the order they were added.
    for (const Extension &extension : extensions())
        extension(engine);
}

void HostFunctions::InstallCreatureImport(
    std::function<void(const QString &text)> addCreatures, std::function<void()> updateCreature)
{
    // Replaces both hooks at once; an empty function turns its script function into a no-op.
    creatureImport() = { std::move(addCreatures), std::move(updateCreature) };
}

void HostFunctions::AddExtension(Extension extension)
{
    // Reaches only engines whose RegisterScriptFunctions runs after this.
    extensions().append(std::move(extension));
}
