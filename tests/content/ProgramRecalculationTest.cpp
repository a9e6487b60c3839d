// The rule library inside the program: the starter creatures and classes recalculated through the
// program's own path (the recalculation queue, the creature's fields through the variable callbacks, the
// rule rows from the game database, the write-back into the creature table).

#include "SampleCreatures.h"
#include "StarterProgram.h"
#include "TestFolders.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/records/ModifierCollector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QJsonObject ExpectedFiguresOf(const QString &file)
{
    QFile json(TestFolders::sourceFolder() + QStringLiteral("/content/rules/") + file);
    if (!json.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("expected")).toObject();
}

std::string Text(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).toStdString();
}

QJsonValue JsonOf(const QVariant &stored)
{
    return stored.isValid() ? QJsonValue::fromVariant(stored) : QJsonValue(QJsonValue::Null);
}

class ProgramRecalculationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
    }

    // The figures a statistics block shows that have no field of their own: touch AC and grapple from
    // the stored block, the attack options and skill totals from the creature's record in the rule engine.
    QJsonObject ShownFigures(int id)
    {
        QJsonObject shown;
        const QString block = program->stored(QStringLiteral("StatBlock")).toString();
        const auto touch = QRegularExpression(QStringLiteral("touch (-?\\d+),")).match(block);
        shown.insert("Touch", touch.hasMatch() ? QJsonValue(touch.captured(1).toInt()) : QJsonValue());
        const auto flat = QRegularExpression(QStringLiteral("flat-footed (-?\\d+)")).match(block);
        shown.insert("FlatFooted", flat.hasMatch() ? QJsonValue(flat.captured(1).toInt()) : QJsonValue());
        const auto grapple = QRegularExpression(QStringLiteral("Grp ([-+]\\d+|-)")).match(block);
        if (grapple.hasMatch())
            shown.insert("Grapple",
                grapple.captured(1) == u'-' ? QJsonValue(QJsonValue::Null)
                                            : QJsonValue(grapple.captured(1).toInt()));
        const QVariant attacks = program->rules().Evaluate(QStringLiteral(
            "JSON.stringify(global.Creatures.records[%1].derived.attackRoutines.map(function (r) {\n"
            "    return r.map(function (a) {\n"
            "        return a.name + ' ' + a.attacks.map(function (n) { return (n >= 0 ? '+' : '') + n; "
            "}).join('/') + ' (' + a.damage + ')'; }); }))")
                                                               .arg(id));
        shown.insert("Attacks", QJsonDocument::fromJson(attacks.toString().toUtf8()).array());
        const QVariant skills = program->rules().Evaluate(
            QStringLiteral("var d = global.Creatures.records[%1].derived, s = {};\n"
                           "for (var n in d.skills) s[n] = d.skills[n].total;\nJSON.stringify(s)")
                .arg(id));
        shown.insert("Skills", QJsonDocument::fromJson(skills.toString().toUtf8()).object());
        return shown;
    }

    // A figure the rules worked out for the creature ("load", "capacity.light"), as text.
    std::string derivedFigure(int id, const char *what)
    {
        return program->rules()
            .Evaluate(QStringLiteral("String(global.Creatures.records[%1].derived.%2)")
                          .arg(id)
                          .arg(QLatin1String(what)))
            .toString()
            .toStdString();
    }

    std::unique_ptr<StarterProgram> program;
};

// Each creature of the bestiary and of the sample party, as it stands in a new database, gets the figures
// recorded for it (its printed statistics block, or the figures worked out by hand).
TEST_F(ProgramRecalculationTest, TheStarterCreaturesGetTheirRecordedFigures)
{
    const QJsonObject expected = ExpectedFiguresOf(QStringLiteral("being.json"));
    ASSERT_FALSE(expected.isEmpty());
    // Stored fields by the name of the recorded figure.
    const QHash<QString, QString> storedAs { { "Hp", "Hp" }, { "AC", "AC" },
        { "Init", "Init_mod" }, { "BAB", "Melee_Base" }, { "Speed", "Speed" }, { "Fort", "Fort" },
        { "Ref", "Ref" }, { "Will", "Will" }, { "Str_mod", "Str_mod" }, { "Dex_mod", "Dex_mod" },
        { "Con_mod", "Con_mod" }, { "Intel_mod", "Intel_mod" }, { "Wis_mod", "Wis_mod" },
        { "Cha_mod", "Cha_mod" }, { "CR", "CR" } };
    // Where the printed figures leave out a rule: the Strength penalty on a sling (the kobold) or a bow
    // (the halfling).
    const QSet<QString> printedDiffers { "1001:Attacks", "2003:Attacks" };
    for (auto creature = expected.begin(); creature != expected.end(); ++creature) {
        const int id = creature.key().toInt();
        ASSERT_TRUE(program->recalculate(id)) << id;
        const std::string name
            = program->stored("Name").toString().toStdString() + " (" + std::to_string(id) + ")";
        const QJsonObject shown = ShownFigures(id);
        const QJsonObject printed = creature.value().toObject();
        for (auto figure = printed.begin(); figure != printed.end(); ++figure) {
            if (printedDiffers.contains(creature.key() + u':' + figure.key()))
                continue;
            const QJsonValue derived = storedAs.contains(figure.key())
                ? JsonOf(program->stored(storedAs.value(figure.key())))
                : shown.value(figure.key());
            EXPECT_EQ(Text(derived), Text(figure.value())) << name << ": " << figure.key().toStdString();
        }
    }
    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line
                      << " in " << error.fileName.toStdString() << ": " << error.sourceLine.toStdString();
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
}

// A game master's edits of the current creature's rows mark the steps they concern; the queue's pass over
// those steps alone brings the figures up to date: a condition taken on and removed, armour taken off.
TEST_F(ProgramRecalculationTest, EditsOfTheCreaturesRowsRecalculateTheStepsTheyMark)
{
    const int fighter = 2001; // human fighter 1: chainmail (+5, max Dex +2), heavy shield, Dex 13
    ASSERT_TRUE(program->recalculate(fighter));
    TdmDb &data = program->data();
    const auto figures = [&] {
        return std::vector<int> { program->stored("Fort").toInt(), program->stored("Ref").toInt(),
            program->stored("Will").toInt(), program->stored("AC").toInt(),
            ShownFigures(fighter).value("FlatFooted").toInt(), program->stored("Speed").toInt() };
    };
    const std::vector<int> before = figures();
    const auto flush = [&] {
        EXPECT_NE(program->queue().Flags(fighter), 0u) << "the edit marks steps";
        program->queue().Recalculate(fighter);
        data.tabBeing->Refresh();
    };

    data.tabBeingCond->Append();
    data.tabBeingCond->FieldByName("Name")->SetAsString("Shaken");
    data.tabBeingCond->FieldByName("Active")->SetValue(true);
    data.tabBeingCond->Post();
    flush();
    EXPECT_EQ(program->stored("CondSummary").toString(), "Shaken");
    std::vector<int> shaken = before;
    for (int save = 0; save < 3; ++save)
        shaken[save] -= 2;
    EXPECT_EQ(figures(), shaken);

    data.tabBeingCond->Delete();
    flush();
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(program->stored("CondSummary").toString(), "");

    // The skill rows' totals, Climb's among them, count the armour check penalty of what is worn.
    const auto climb = [&] {
        TQuery query;
        query.SetDatabase(data.db);
        query.SetSQL(QStringLiteral("select c.FullBonus from char_skills c join skills s on s.ID = c.skill_id "
                                    "where c.Creat_id = 2001 and s.Name = 'Climb'"));
        query.Open();
        return query.Fields().first()->AsInteger();
    };
    const int climbArmoured = climb();
    ASSERT_TRUE(data.tabItemInst->Locate("Name", QStringLiteral("Chainmail")));
    data.tabItemInst->Edit();
    data.tabItemInst->FieldByName("isActive")->SetAsString("C");
    data.tabItemInst->Post();
    flush();
    // Without armour: 5 less, and the speed of a human again; carried, it still weighs.
    std::vector<int> unarmoured = before;
    unarmoured[3] -= 5;
    unarmoured[4] -= 5;
    unarmoured[5] = 30;
    EXPECT_EQ(figures(), unarmoured);
    EXPECT_EQ(climb(), climbArmoured + 5) << "the chainmail's penalty goes with it, without a full pass";

    // While the game master edits the record, the figures go into his edit and nothing is posted for him.
    data.tabBeing->Edit();
    data.tabBeing->FieldByName("Str_base")->SetAsInteger(18);
    program->recalculateCurrent(fighter);
    EXPECT_EQ(data.tabBeing->State(), TDataSetState::dsEdit);
    EXPECT_EQ(program->stored("Str_mod").toInt(), 4);
    data.tabBeing->Cancel();
    data.tabBeing->Refresh();
    EXPECT_NE(program->stored("Str_base").toInt(), 18);
    EXPECT_NE(program->stored("Str_mod").toInt(), 4);

    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line;
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
}

// Class levels list the features they give among the creature's special abilities, and a level taken away
// takes its features along; the game master's own rows stay. The features' modifier lines count once
// whether the rows are there or not. Human monk, Dex 12 (+1), Wis 14 (+2), unarmoured, carrying nothing:
// AC 10 + 1 + 2, +1 from 5th level; speed 30, +10 from 3rd level (monk table, PHB p. 40).
TEST_F(ProgramRecalculationTest, ClassLevelsWriteAndTakeBackTheirFeatureRows)
{
    TdmDb &data = program->data();
    data.tabBeing->Append();
    data.tabBeing->FieldByName("Name")->SetAsString("Brother Ansel");
    data.tabBeing->FieldByName("race_id")->SetAsInteger(1);
    data.tabBeing->FieldByName("IsPureCharacter")->SetValue(true);
    for (const auto &[ability, score] : { std::pair { "Str_base", 12 }, { "Dex_base", 12 }, { "Con_base", 12 },
             { "Intel_base", 10 }, { "Wis_base", 14 }, { "Cha_base", 10 } })
        data.tabBeing->FieldByName(QLatin1String(ability))->SetAsInteger(score);
    data.tabBeing->Post();
    const int monk = data.tabBeing->FieldByName("ID")->AsInteger();
    ASSERT_TRUE(program->makeCurrent(monk));
    // A row the game master gave the creature himself.
    TDataSet *abilities = program->context->CreatureData().tabCreatAbilities;
    abilities->Append();
    abilities->FieldByName("Ab_ID")->SetAsInteger(73); // Evasion
    abilities->FieldByName("From")->SetAsString("Chosen");
    abilities->Post();

    const auto featureRows = [&] {
        TQuery query;
        query.SetDatabase(data.db);
        query.SetSQL(QStringLiteral("select c.\"From\", c.ClassID, c.ClassLevel, a.Name from char_Abilities c "
                                    "join abilities a on a.ID = c.Ab_ID where c.BeingID = %1 "
                                    "order by c.\"From\", c.ClassLevel, c.Ab_ID")
                         .arg(monk));
        query.Open();
        QStringList rows;
        for (; !query.Eof(); query.Next())
            rows.append(QStringLiteral("%1 %2 %3 %4")
                            .arg(query.Fields()[0]->AsString(), query.Fields()[1]->AsString(),
                                query.Fields()[2]->AsString(), query.Fields()[3]->AsString()));
        return rows;
    };
    const QStringList chosen { "Chosen   Evasion" };
    const QStringList level1 { "Class Monk 1 AC bonus (Wisdom)", "Class Monk 1 Flurry of blows",
        "Class Monk 1 Unarmed strike (monk)", "Class Monk 1 Bonus feat (monk)", "Class Monk 1 Unarmed damage 1d6",
        "Class Monk 1 Flurry of blows -2" };
    const QStringList level3 = level1
        + QStringList { "Class Monk 2 Bonus feat (monk)", "Class Monk 2 Evasion", "Class Monk 3 Still mind",
              "Class Monk 3 Fast movement +10 ft. (monk)" };
    // A feature that grows lists only the figure it has reached.
    QStringList level5 = level3;
    level5.removeAll(QStringLiteral("Class Monk 1 Unarmed damage 1d6"));
    level5.removeAll(QStringLiteral("Class Monk 1 Flurry of blows -2"));
    level5 += QStringList { "Class Monk 4 Ki strike (magic)", "Class Monk 4 Slow fall 20 ft.",
              "Class Monk 4 Unarmed damage 1d8", "Class Monk 5 Purity of body", "Class Monk 5 AC bonus +1 (monk)",
              "Class Monk 5 Flurry of blows -1" };
    struct Step
    {
        int level; // 0: the class row is deleted
        QStringList rows;
        int ac, speed;
    };
    const Step steps[] = { { 3, level3, 13, 40 }, { 5, level5, 14, 40 }, { 5, level5, 14, 40 },
        { 1, level1, 13, 30 }, { 0, {}, 11, 30 } };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.level);
        if (step.level && data.tabCharClasses->IsEmpty()) {
            data.tabCharClasses->Append();
            data.tabCharClasses->FieldByName("Class_ID")->SetAsString("Monk");
        } else if (step.level) {
            data.tabCharClasses->Edit();
        } else {
            data.tabCharClasses->Delete();
        }
        if (step.level) {
            data.tabCharClasses->FieldByName("Level")->SetAsInteger(step.level);
            data.tabCharClasses->Post();
        }
        program->recalculateCurrent(monk);
        data.tabBeing->Refresh();
        EXPECT_EQ(featureRows().join(u'\n').toStdString(), (chosen + step.rows).join(u'\n').toStdString());
        EXPECT_EQ(program->stored("AC").toInt(), step.ac);
        EXPECT_EQ(program->stored("Speed").toInt(), step.speed);
    }
    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line;
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
}

// A character of each core class at levels 1, 5, 10 and 20, made through the data module as a game
// master's edits make it (the creature, then its class row), and recalculated without a script error.
TEST_F(ProgramRecalculationTest, ACharacterOfEachClassIsMadeThroughTheDataModuleAndRecalculated)
{
    const QJsonObject expected = ExpectedFiguresOf(QStringLiteral("classes.json"));
    ASSERT_FALSE(expected.isEmpty());
    TdmDb &data = program->data();
    // Key abilities of 19 (+4): one bonus spell of each level 1 to 4.
    const int bonusSpells[10] = { 0, 1, 1, 1, 1, 0, 0, 0, 0, 0 };
    for (auto cls = expected.begin(); cls != expected.end(); ++cls) {
        const QJsonObject levels = cls.value().toObject();
        for (auto level = levels.begin(); level != levels.end(); ++level) {
            const std::string where = cls.key().toStdString() + " " + level.key().toStdString();
            data.tabBeing->Append();
            data.tabBeing->FieldByName("Name")->SetAsString(cls.key() + u' ' + level.key());
            data.tabBeing->FieldByName("race_id")->SetAsInteger(1);
            data.tabBeing->FieldByName("IsPureCharacter")->SetValue(true);
            for (const char *ability : { "Str_base", "Dex_base", "Con_base" })
                data.tabBeing->FieldByName(QLatin1String(ability))->SetAsInteger(12);
            for (const char *ability : { "Intel_base", "Wis_base", "Cha_base" })
                data.tabBeing->FieldByName(QLatin1String(ability))->SetAsInteger(19);
            data.tabBeing->Post();
            const int id = data.tabBeing->FieldByName("ID")->AsInteger();
            // A new creature takes an ID of the user's window, above the starter rows'.
            ASSERT_GE(id, 100000) << where;
            ASSERT_TRUE(program->makeCurrent(id)) << where;
            data.tabCharClasses->Append();
            data.tabCharClasses->FieldByName("Class_ID")->SetAsString(cls.key());
            data.tabCharClasses->FieldByName("Level")->SetAsInteger(level.key().toInt());
            data.tabCharClasses->Post();
            ASSERT_TRUE(program->recalculate(id)) << where;

            const QJsonObject want = level.value().toObject();
            EXPECT_EQ(program->stored("Level").toInt(), level.key().toInt()) << where;
            EXPECT_EQ(program->stored("ClassDesc").toString(), cls.key() + u' ' + level.key()) << where;
            EXPECT_EQ(program->stored("Melee_Base").toInt(), want["BAB"].toInt()) << where;
            for (const char *save : { "Fort", "Ref", "Will" })
                EXPECT_EQ(program->stored(QLatin1String(save) + QStringLiteral("_base")).toInt(),
                    want[QLatin1String(save)].toInt())
                    << where << " " << save;
            EXPECT_GT(program->stored("Hp").toInt(), 0) << where;
            EXPECT_EQ(program->stored("Str_mod").toInt(), 1) << where;

            // Spells per day as the spell summary gives them: the base ones, the bonus spells of the key
            // ability and a cleric's domain slot, up to the highest level cast ("-" for none of a level);
            // paladins and rangers cast at half their level.
            const QJsonArray base = want["SpellsPerDay"].toArray();
            QStringList counts;
            const int domain = cls.key() == "Cleric" ? 1 : 0;
            for (int l = 0; l < base.size(); ++l)
                counts.append(base[l].toInt() < 0
                        ? QStringLiteral("-")
                        : QString::number(base[l].toInt() + bonusSpells[l] + (l > 0 ? domain : 0)));
            while (!counts.isEmpty() && counts.last() == u'-')
                counts.removeLast();
            const bool half = cls.key() == "Paladin" || cls.key() == "Ranger";
            const QString summary = program->stored("SpellSummary").toString();
            if (counts.isEmpty())
                EXPECT_TRUE(summary.isEmpty()) << where << ": " << summary.toStdString();
            else
                EXPECT_EQ(summary,
                    QStringLiteral("%1 (caster level %2): %3")
                        .arg(cls.key())
                        .arg(half ? level.key().toInt() / 2 : level.key().toInt())
                        .arg(counts.join(u'/')))
                    << where;
        }
    }
    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line
                      << " in " << error.fileName.toStdString() << ": " << error.sourceLine.toStdString();
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
}

// The current creature's skill rows hold their total bonus for the sheet and the reports: Tharn (Str 16,
// Dex 13, Cha 8) in chainmail and a heavy steel shield (armour check -7), 4 ranks in each.
TEST_F(ProgramRecalculationTest, SkillRowsOfTheCurrentCreatureGetTheirTotalBonus)
{
    ASSERT_TRUE(program->makeCurrent(2001));
    ASSERT_TRUE(program->recalculate(2001));
    const auto storedTotals = [&] {
        const QJsonArray rows = QJsonDocument::fromJson(
            program->rules()
                .Evaluate(QStringLiteral("JSON.stringify(ruleDatabase.Rows('char_skills', 'Creat_id', 2001).map("
                                         "function (r) { return [skillRow(r.skill_id).Name, r.FullBonus]; }))"))
                .toString()
                .toUtf8())
                                    .array();
        QMap<QString, int> totals;
        for (const QJsonValue row : rows)
            totals.insert(row[0].toString(), row[1].toInt(-99));
        return totals;
    };
    const QMap<QString, int> byHand { { "Climb", 0 }, { "Intimidate", 3 }, { "Ride", 5 } };
    EXPECT_EQ(storedTotals(), byHand);
    // The totals follow each edit of Strength (Climb), the rules' own writes of the rows included, and
    // a write of the rows by anyone else (Ride's ranks) counts at the next pass.
    struct Step
    {
        int strength;
        const char *sql;
        QMap<QString, int> totals;
    };
    const Step steps[] = {
        { 18, nullptr, { { "Climb", 1 }, { "Intimidate", 3 }, { "Ride", 5 } } },
        { 16, nullptr, byHand },
        { 18, "update char_skills set Ranks = Ranks + 2, RanksFull = coalesce(RanksFull, Ranks) + 2 "
              "where Creat_id = 2001 and skill_id = "
              "(select ID from skills where Name = 'Ride')",
            { { "Climb", 1 }, { "Intimidate", 3 }, { "Ride", 7 } } },
        { 20, nullptr, { { "Climb", 2 }, { "Intimidate", 3 }, { "Ride", 7 } } },
    };
    TdmDb &data = program->data();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.strength);
        if (step.sql)
            data.db->Execute(QLatin1String(step.sql));
        data.tabBeing->Edit();
        data.tabBeing->FieldByName("Str_base")->SetAsInteger(step.strength);
        data.tabBeing->Post();
        program->recalculateCurrent(2001);
        EXPECT_EQ(storedTotals(), step.totals);
    }
    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line << ": "
                      << error.sourceLine.toStdString();
}

// What the library makes of rule rows is kept while their tables are not written: a write through a data
// set of one table counts at the next recalculation.
TEST_F(ProgramRecalculationTest, ARowWrittenBetweenRecalculationsCounts)
{
    // Each part of a creature's rule input read again after a write of a table it was made from.
    struct Case
    {
        const char *table, *keyFields;
        QVariantList key;
        const char *field;
        QVariant value;
        int creature;
        const char *figure;
        QVariant before, after;
    };
    const Case cases[] = {
        // The chainmail taken off.
        { "itemInst", "OwnerCreatID;TypeItem", { 2001, "Armor" }, "isActive", "C", 2001, "AC", 18, 13 },
        { "spell_class_memo", "Class_ID;Level", { "Wizard", 1 }, "Memoriz_1", 2, 2004, "SpellSummary",
            "Wizard (caster level 1): 3/2", "Wizard (caster level 1): 3/3" },
        { "race", "ID", { 1 }, "Dex_adj", "2", 2001, "Dex", 13, 15 },
        // Cleave given a line of +1 to Will saves.
        { "feats", "ID", { 12 }, "Modifiers", "D:1:1:8:12:Will:5:1:true:Add:true:Cleave:true:::untyped::", 2001,
            "Will", 1, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(program->recalculate(c.creature));
        EXPECT_EQ(program->stored(QLatin1String(c.figure)).toString(), c.before.toString());
        TTable rows;
        rows.SetDatabase(program->data().db);
        rows.SetTableName(QLatin1String(c.table));
        rows.Open();
        ASSERT_TRUE(rows.Locate(QLatin1String(c.keyFields), c.key.size() == 1 ? c.key[0] : QVariant(c.key)));
        rows.Edit();
        rows.FieldByName(QLatin1String(c.field))->SetValue(c.value);
        rows.Post();
        ASSERT_TRUE(program->recalculate(c.creature));
        EXPECT_EQ(program->stored(QLatin1String(c.figure)).toString(), c.after.toString());
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The ability scores dialog's "Levels" and "Other" rows count in the scores, and full recalculations keep
// them, and so does the next run: Tharn's Strength 16 with +1 from levels and +1 from elsewhere is 18
// (modifier +4).
TEST_F(ProgramRecalculationTest, AbilityAdjustmentsOfTheScoresDialogCountAndStay)
{
    ASSERT_TRUE(program->makeCurrent(2001));
    ASSERT_TRUE(program->recalculate(2001));
    ASSERT_EQ(program->stored("Str_mod").toInt(), 3);
    program->rules().Evaluate(QStringLiteral(
        "var c = global.Creatures.getRecord(2001); c.setVar('V_Keep_AbilityLevels', '1:*:0:0:0:0');"
        "c.setVar('V_Keep_AbilityOther', '1:0:0:0:0:0'); c.updateToDb(true);"));
    ASSERT_TRUE(program->recalculate(2001));
    EXPECT_EQ(program->stored("Str_mod").toInt(), 4);
    EXPECT_EQ(program->stored("Dex_mod").toInt(), 1);
    // A full pass clears the variables the rules derive, never these.
    ASSERT_TRUE(program->recalculate(2001));
    EXPECT_EQ(program->stored("Str_mod").toInt(), 4);
    // They are kept in the creature's Vars, so the next run (a new record) still counts them.
    EXPECT_TRUE(
        program->stored("Vars").toString().contains(QLatin1String("V_Keep_AbilityLevels=1:*:0:0:0:0")))
        << program->stored("Vars").toString().toStdString();
    program->rules().Evaluate(QStringLiteral("global.Creatures.records = {};"));
    ASSERT_TRUE(program->recalculate(2001));
    EXPECT_EQ(program->stored("Str_mod").toInt(), 4);
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The creature's age category and racial templates change its scores, and the ability scores dialog's
// "Templates" and "Age" rows show by how much: aging takes 1, 2 and 3 more from the physical abilities and
// gives 1 more to the mental ones, step by step; a zombie gets Str +2 and Dex -2, loses Con and Int, and has
// Wis 10 and Cha 1 whatever they were.
TEST_F(ProgramRecalculationTest, AgeAndTemplatesAdjustTheScores)
{
    TdmDb &data = program->data();
    const QStringList abilities { "Str", "Dex", "Con", "Intel", "Wis", "Cha" };
    const auto scores = [&] {
        QStringList figures;
        for (const QString &ability : abilities)
            figures << program->stored(ability).toString();
        return figures;
    };
    ASSERT_TRUE(program->makeCurrent(2001));
    ASSERT_TRUE(program->recalculate(2001));
    const QStringList adult = scores();
    const auto shifted = [&](std::initializer_list<int> by) {
        QStringList figures;
        int i = 0;
        for (int change : by) {
            figures << QString::number(adult[i].toInt() + change);
            ++i;
        }
        return figures;
    };
    struct Case
    {
        int age;
        const char *templates;
        QStringList scores;
        const char *templateRow;
        const char *ageRow;
    };
    const Case cases[] = {
        { 1, "", shifted({ -1, -1, -1, 1, 1, 1 }), "0:0:0:0:0:0", "-1:-1:-1:1:1:1" },
        { 3, "", shifted({ -6, -6, -6, 3, 3, 3 }), "0:0:0:0:0:0", "-6:-6:-6:3:3:3" },
        { 2, "Celestial", shifted({ -3, -3, -3, 2, 2, 2 }), "0:0:0:0:0:0", "-3:-3:-3:2:2:2" },
        { 0, "Zombie\r\nSkeleton", { QString::number(adult[0].toInt() + 2), adult[1], "", "", "10", "1" },
            "2:0:*none:*none:*10:*1", "0:0:0:0:0:0" },
        { 0, "Human", adult, "0:0:0:0:0:0", "0:0:0:0:0:0" }, // not a template
        { 0, "", adult, "0:0:0:0:0:0", "0:0:0:0:0:0" },
    };
    for (const Case &c : cases) {
        const std::string where = std::to_string(c.age) + " " + c.templates;
        data.tabBeing->Edit();
        data.tabBeing->FieldByName("AgeCategory")->SetAsInteger(c.age);
        data.tabBeing->FieldByName("Templates")->SetAsString(QLatin1String(c.templates));
        data.tabBeing->Post();
        program->queue().Recalculate(2001); // the steps the edit marked

        EXPECT_EQ(scores(), c.scores) << where;
        const QString table = program->rules().Evaluate(QStringLiteral("g_updateAbilityRolls()")).toString();
        EXPECT_TRUE(
            table.contains(QLatin1String("V_AbilityTemplates=") + QLatin1String(c.templateRow) + "\r\n"))
            << where << table.toStdString();
        EXPECT_TRUE(table.contains(QLatin1String("V_AbilityAge=") + QLatin1String(c.ageRow) + "\r\n"))
            << where << table.toStdString();
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// A celestial or fiendish creature has the qualities of its template at its hit dice (d20): resistance 5 (10 at
// 8+ HD) to acid, cold and electricity (celestial) or cold and fire (fiendish), damage reduction 5/magic at 4-11
// HD and 10/magic at 12+, spell resistance HD + 5, a smite of +HD damage. Its statistics block lists them after
// its race's own qualities, and damage meets them; the log says what a resistance took off. Its Int is at
// least 3.
TEST_F(ProgramRecalculationTest, ATemplatesQualitiesFollowTheHitDiceIntoTheStatBlockAndAgainstDamage)
{
    TdmDb &data = program->data();
    const struct
    {
        int id;
        const char *templates, *qualities;
        int acid, cold, slashing, magicSlashing; // taken of 8 points
        const char *coldSaid; // what the log says of the cold
        int intelligence; // at least 3 under the template
    } cases[] = {
        { 1005, "", nullptr, 8, 8, 8, 8, "takes 8 points, now", 8 }, // gnoll, 2 HD
        { 1005, "Celestial",
            "SQ Darkvision 60 ft., Resistance to acid, cold and electricity 5, Spell resistance 7, Smite evil 1/day (+2 damage)",
            3, 3, 8, 8, "takes 3 points (resistance to cold 5: 8 becomes 3), now", 8 },
        { 1009, "Celestial", // ogre, 4 HD
            "SQ Darkvision 60 ft., Low-light vision, Resistance to acid, cold and electricity 5, Damage reduction 5/magic, "
            "Spell resistance 9, Smite evil 1/day (+4 damage)",
            3, 3, 3, 8, "takes 3 points (resistance to cold 5: 8 becomes 3), now", 6 },
        { 1021, "Fiendish", // dire lion, 8 HD, Int 2
            "SQ Low-light vision, Scent, Pounce, Improved grab, Rake, Resistance to cold and fire 10, Damage reduction "
            "5/magic, Spell resistance 13, Smite good 1/day (+8 damage)",
            8, 0, 3, 8, "(resistance to cold 10: 8 becomes 0), now", 3 },
        { 1022, "Celestial", // dire bear, 12 HD, Int 2
            "SQ Low-light vision, Scent, Improved grab, Resistance to acid, cold and electricity 10, Damage reduction "
            "10/magic, Spell resistance 17, Smite evil 1/day (+12 damage)",
            0, 0, 0, 8, "(resistance to cold 10: 8 becomes 0), now", 3 },
        { 1022, "", nullptr, 8, 8, 8, 8, "takes 8 points, now", 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.templates);
        ASSERT_TRUE(program->makeCurrent(c.id));
        data.tabBeing->Edit();
        data.tabBeing->FieldByName("Templates")->SetAsString(QLatin1String(c.templates));
        data.tabBeing->Post();
        program->recalculateCurrent(c.id);
        const QStringList lines = program->stored(QStringLiteral("StatBlock")).toString().split(QStringLiteral("\r\n"));
        const QStringList qualities = lines.filter(QRegularExpression(QStringLiteral("^SQ ")));
        EXPECT_EQ(qualities, c.qualities ? QStringList { QLatin1String(c.qualities) } : QStringList());
        const struct
        {
            const char *type;
            int enchantment, taken;
        } blows[] = { { "Acid", 0, c.acid }, { "Cold", 0, c.cold }, { "Slashing", 0, c.slashing },
            { "Slashing", 1, c.magicSlashing } };
        for (const auto &blow : blows) {
            SCOPED_TRACE(std::string(blow.type) + " +" + std::to_string(blow.enchantment));
            const QVariant taken = program->rules().Evaluate(
                QStringLiteral("var d = new damage_create(%1, 'Hit'); d.enchantment = %2; d.addPart(8, 'Hp', '%3'); "
                               "d.adjust(); d.parts[0].num")
                    .arg(c.id)
                    .arg(blow.enchantment)
                    .arg(QLatin1String(blow.type)));
            EXPECT_EQ(taken.toInt(), blow.taken);
        }
        EXPECT_EQ(program->stored(QStringLiteral("Intel")).toInt(), c.intelligence);
        const QString said = program->rules()
                                 .Evaluate(QStringLiteral("var d = new damage_create(%1, 'Hit'); d.addPart(8, 'Hp', 'Cold'); "
                                                          "d.adjust(); d.summary(10, '', [])")
                                         .arg(c.id))
                                 .toString();
        EXPECT_TRUE(said.contains(QLatin1String(c.coldSaid))) << said.toStdString();
    }
    EXPECT_TRUE(program->scriptErrors.empty()) << program->scriptErrors.front().message.toStdString();
}

// The level a creature's experience points reach, as the level-up screen compares it with the creature's
// level, recalculated after an edit of the points: the experience table (1,000 points for 2nd level, 3,000
// for 3rd, then 1,000 more for each level than the last step), less the race's level adjustment.
TEST_F(ProgramRecalculationTest, TheLevelEarnedFollowsTheExperienceTable)
{
    TdmDb &data = program->data();
    ASSERT_TRUE(program->makeCurrent(2001)); // a human: no level adjustment
    for (const auto &[xp, level] : { std::pair { 0, 1 }, { 999, 1 }, { 1000, 2 }, { 2999, 2 }, { 3000, 3 },
             { 45000, 10 }, { 189999, 19 }, { 190000, 20 } }) {
        data.tabBeing->Edit();
        data.tabBeing->FieldByName("Xp")->SetAsInteger(xp);
        data.tabBeing->Post();
        program->queue().Recalculate(2001); // the steps the edit marked

        EXPECT_EQ(program->stored("LevelEarned").toInt(), level) << xp;
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// A caster's spell class row holds its spells per day ("Max Per Day") at the caster's level in the class:
// the class's table, the bonus spells of a high key ability and a cleric's domain slot, none of a level
// the ability is too low for.
TEST_F(ProgramRecalculationTest, MaxPerDayOfASpellClassIncludesTheBonusSpellsOfTheKeyAbility)
{
    TdmDb &data = program->data();
    struct Case
    {
        int creature; // 2002 dwarf cleric, 2004 elf wizard
        const char *ability;
        int score;
        int level;
        std::vector<int> maxPerDay; // spell levels 0 up; the rest 0
    };
    const Case cases[] = {
        { 2004, "Intel_base", 16, 1, { 3, 2 } }, // +3: one bonus 1st-level spell
        { 2004, "Intel_base", 20, 1, { 3, 3 } }, // +5: two
        { 2004, "Intel_base", 10, 1, { 3, 0 } }, // too low for 1st-level spells
        { 2004, "Intel_base", 18, 5, { 4, 4, 3, 2 } },
        { 2004, "Intel_base", 12, 5, { 4, 4, 2, 0 } }, // 3rd-level spells need 13
        { 2002, "Wis_base", 15, 1, { 3, 3 } },         // base 1, bonus 1, domain 1
        { 2002, "Wis_base", 13, 3, { 4, 4, 2 } },
        { 2002, "Wis_base", 11, 3, { 4, 3, 0 } },
    };
    const auto maxPerDay = [&](int creature, const QString &classId) {
        std::vector<int> figures;
        const QJsonArray rows = QJsonDocument::fromJson(
            program->rules()
                .Evaluate(
                    QStringLiteral("JSON.stringify(ruleDatabase.Rows('creat_spell_class', 'Creat_id', %1))")
                        .arg(creature))
                .toString()
                .toUtf8())
                                    .array();
        for (const QJsonValue row : rows)
            if (row["Class_ID"].toString() == classId) {
                for (int l = 0; l < 10; ++l)
                    figures.push_back(row[QStringLiteral("Memoriz_%1").arg(l)].toInt());
                figures.push_back(row["Class_Level"].toInt());
            }
        return figures;
    };
    for (const Case &c : cases) {
        const std::string where = std::to_string(c.creature) + " " + c.ability + " " + std::to_string(c.score)
            + " level " + std::to_string(c.level);
        ASSERT_TRUE(program->makeCurrent(c.creature)) << where;
        data.tabBeing->Edit();
        data.tabBeing->FieldByName(QLatin1String(c.ability))->SetAsInteger(c.score);
        data.tabBeing->Post();
        data.tabCharClasses->Edit();
        data.tabCharClasses->FieldByName("Level")->SetAsInteger(c.level);
        data.tabCharClasses->Post();
        ASSERT_TRUE(program->recalculate(c.creature)) << where;
        std::vector<int> want = c.maxPerDay;
        want.resize(10, 0);
        want.push_back(c.level);
        EXPECT_EQ(maxPerDay(c.creature, c.creature == 2002 ? "Cleric" : "Wizard"), want) << where;
    }

    // A spell class the creature has no levels in casts at the level of its row; one the rules have no
    // spell table for keeps what was typed.
    TDataSet *spellClasses = program->context->CreatureData().tabCreatSpellClass;
    ASSERT_TRUE(program->makeCurrent(2004));
    for (const auto &[classId, level, typed] :
        { std::tuple { "Sorcerer", 4, 0 }, std::tuple { "Fighter", 2, 5 } }) {
        spellClasses->Append();
        spellClasses->FieldByName("Class_ID")->SetAsString(QLatin1String(classId));
        spellClasses->FieldByName("Class_Level")->SetAsInteger(level);
        spellClasses->FieldByName("Memoriz_0")->SetAsInteger(typed);
        spellClasses->Post();
    }
    data.tabBeing->Edit();
    data.tabBeing->FieldByName("Cha_base")->SetAsInteger(14);
    data.tabBeing->Post();
    ASSERT_TRUE(program->recalculate(2004));
    EXPECT_EQ(maxPerDay(2004, "Sorcerer"), (std::vector<int> { 6, 7, 4, 0, 0, 0, 0, 0, 0, 0, 4 }));
    EXPECT_EQ(maxPerDay(2004, "Fighter"), (std::vector<int> { 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 }));

    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line;
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
}

// A sample creature of the rule library's plain input stored as the game database holds a creature: a race
// row of its own (size, speed, racial dice and their type, ability adjustments, modifier lines), the
// creature, item instances with the item's figures in their Vars, attack routines, and its class, feat,
// skill and condition rows naming the starter rules' classes, feats, skills and conditions.
class SampleCreatureRows
{
public:
    explicit SampleCreatureRows(StarterProgram &program)
        : m_program(program)
    {
    }

    // Stores the creature under the ID given (also its race's); its item instances take IDs from id * 20.
    void Store(const QJsonObject &c, int id)
    {
        const QJsonObject race = c["race"].toObject();
        const QJsonObject abilities = c["abilities"].toObject();
        static const QHash<QString, QString> sizes { { "S", "Small" }, { "M", "Medium" }, { "L", "Large" } };
        QStringList noAbilities, raceModifiers;
        for (const char *stem : { "Str", "Dex", "Con", "Intel", "Wis", "Cha" })
            if (abilities.contains(QLatin1String(stem)) && abilities[QLatin1String(stem)].isNull())
                noAbilities.append(QStringLiteral("V_No%1=1\r\n").arg(QString::fromLatin1(stem).left(3)));
        for (const QJsonValue m : race["modifiers"].toArray())
            raceModifiers.append(Line(6, id, m.toObject(), race["name"].toString()));
        const int dice = race["hitDice"].toInt();
        insert("race",
            { { "ID", id }, { "Name", race["name"].toString() + QStringLiteral(" (sample %1)").arg(id) },
                { "TypeDef", dice ? TypeOf(race) : QStringLiteral("Humanoid") },
                { "Size_base", sizes.value(race["size"].toString(), QStringLiteral("Medium")) },
                { "Speed_base", race["speed"].toInt(30) }, { "ac_base", race["naturalArmour"].toInt() },
                { "hd", dice ? QStringLiteral("%1d%2").arg(dice).arg(race["hitDie"].toInt()) : QString() },
                { "Level", dice }, { "SavesGood", race["goodSaves"].toString() },
                { "CR", race["cr"].toDouble() }, { "ChallengeRating", race["cr"].toDouble() },
                { "Str_adj", Adjustment(race, "Str") }, { "Dex_adj", Adjustment(race, "Dex") },
                { "Con_adj", Adjustment(race, "Con") }, { "Intel_adj", Adjustment(race, "Intel") },
                { "Wis_adj", Adjustment(race, "Wis") }, { "Cha_adj", Adjustment(race, "Cha") },
                { "Modifiers", raceModifiers.join(QString()) }, { "Vars", noAbilities.join(QString()) },
                { "IsCharacterRace", dice == 0 }, { "InSource", true } });
        QVariantMap being { { "ID", id }, { "Name", c["name"].toString() }, { "race_id", id },
            { "IsPureCharacter", !c["classes"].toArray().isEmpty() }, { "Id_adventure", 0 } };
        for (const char *stem : { "Str", "Dex", "Con", "Intel", "Wis", "Cha" })
            being.insert(
                QLatin1String(stem) + QStringLiteral("_base"), abilities[QLatin1String(stem)].toInt(10));
        const QJsonArray items = c["items"].toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QJsonObject item = items[i].toObject();
            if (item["hand"].toString() == u"off")
                being.insert("OffHand_item", id * 20 + int(i));
            StoreItem(item, id * 20 + int(i), id);
        }
        insert("being", being);
        for (const QJsonValue k : c["classes"].toArray())
            insert("char_classes",
                { { "being_id", id }, { "Class_ID", k["name"].toString() },
                    { "Level", k["level"].toInt() } });
        const QJsonArray routines = c["attackRoutines"].toArray();
        for (qsizetype r = 0; r < routines.size(); ++r) {
            const int attack = id * 20 + int(r);
            insert("creat_attacks", { { "ID", attack }, { "IDbeing", id }, { "Desc", "Full attack" } });
            for (const QJsonValue w : routines[r].toArray())
                insert("creat_attacks_weap",
                    { { "BeingID", id }, { "AttackID", attack }, { "WeaponID", id * 20 + w["item"].toInt() },
                        { "OffHand", w["secondary"].toBool() }, { "NumRepeat", w["numRepeat"].toInt(1) } });
        }
        for (const QJsonValue f : c["feats"].toArray())
            insert("char_feats",
                { { "char_id", id }, { "feat_id", IdOf("feats", "name", f["name"].toString()) },
                    { "SubType", f["subType"].toString() }, { "Active", true }, { "RepeatNo", 1 } });
        for (const QJsonValue k : c["skills"].toArray()) {
            // "Perform (string instruments)": the skill Perform taken for a subject.
            const auto subject = QRegularExpression(QStringLiteral("^(Craft|Perform|Profession) \\((.*)\\)$"))
                                     .match(k["name"].toString());
            insert("char_skills",
                { { "Creat_id", id },
                    { "skill_id",
                        IdOf("skills", "Name",
                            subject.hasMatch() ? subject.captured(1) : k["name"].toString()) },
                    { "SubType", subject.hasMatch() ? subject.captured(2) : QString() },
                    { "Ranks", k["ranks"].toInt() }, { "RanksFull", k["ranks"].toDouble() } });
        }
        for (const QJsonValue k : c["conditions"].toArray())
            insert("beingConditions",
                { { "BeingID", id }, { "Name", k["name"].toString() }, { "Active", true },
                    { "RoundsLeft", k["roundsLeft"].toInt() } });
    }

private:
    void StoreItem(const QJsonObject &item, int itemId, int owner)
    {
        if (item.contains("catalogue")) {
            StoreCatalogueItem(item, itemId, owner);
            return;
        }
        const QString type = item["type"].toString().toLower();
        QStringList vars;
        const auto var = [&vars](const char *name, const QString &value) {
            vars.append(QLatin1String(name) + u'=' + value + QStringLiteral("\r\n"));
        };
        QString typeItem = QStringLiteral("Gear"), subType;
        if (type == u"weapon") {
            typeItem = QStringLiteral("Weapon");
            subType = item["natural"].toBool() ? QStringLiteral("Natural Weapons") : QString();
            var("V_DamagePhysical", item["damage"].toString());
            var("V_CritRange", QString::number(item["critRange"].toInt(20)));
            var("V_CritMult", QStringLiteral("x%1").arg(item["critMult"].toInt(2)));
            var("V_WeapType", item["ranged"].toBool() ? QStringLiteral("Ranged") : QStringLiteral("Melee"));
            var("V_Hands",
                item["light"].toBool()           ? QStringLiteral("Light")
                    : item["twoHanded"].toBool() ? QStringLiteral("Two-Handed")
                                                 : QStringLiteral("One-Handed"));
            var("V_WeaponGroup", item["name"].toString());
            if (item["composite"].toBool())
                var("V_StrRating", QString::number(item["strRating"].toInt()));
            if (item.contains("attackAbility"))
                var("V_AttackAbility", item["attackAbility"].toString());
        } else if (type == u"armour" || type == u"armor" || type == u"shield") {
            typeItem = type == u"shield" ? QStringLiteral("Shield") : QStringLiteral("Armor");
            subType = type == u"shield" ? QStringLiteral("Shield") : item["armourType"].toString();
            var("V_ArmorBonus",
                QString::number(item[type == u"shield" ? "shieldBonus" : "armourBonus"].toInt()));
            var("V_MaxDex", QString::number(item["maxDex"].toInt(99)));
            var("V_ArmorCheck", QString::number(item["checkPenalty"].toInt()));
        }
        QStringList modifiers;
        for (const QJsonValue m : item["modifiers"].toArray())
            modifiers.append(Line(2, itemId, m.toObject(), item["name"].toString()));
        insert("itemInst",
            { { "ID", itemId }, { "OwnerCreatID", owner }, { "Name", item["name"].toString() },
                { "TypeItem", typeItem }, { "SubType", subType }, { "IsWeapon", type == u"weapon" },
                { "isActive", item["equipped"].toBool() ? "E" : "C" }, { "Qty", 1 },
                { "weight", item["weight"].toDouble() }, { "Vars", vars.join(QString()) },
                { "Modifiers", modifiers.join(QString()) } });
    }

    // An item of the starter catalogue as the creature carries it ("E" when equipped), its Vars changed
    // where the sample says.
    void StoreCatalogueItem(const QJsonObject &item, int itemId, int owner)
    {
        QJsonObject row;
        for (const QJsonValue candidate : Rows("items"))
            if (candidate["Name"].toString() == item["catalogue"].toString())
                row = candidate.toObject();
        ASSERT_FALSE(row.isEmpty()) << "no item " << item["catalogue"].toString().toStdString();
        QString vars = row["Vars"].toString();
        const QJsonObject changed = item["vars"].toObject();
        for (auto it = changed.begin(); it != changed.end(); ++it)
            vars += it.key() + u'=' + it.value().toString() + QStringLiteral("\r\n");
        insert("itemInst",
            { { "ID", itemId }, { "OwnerCreatID", owner }, { "OriginItemID", row["ID"].toInt() },
                { "Name", row["Name"].toString() }, { "TypeItem", row["TypeItem"].toString() },
                { "SubType", row["SubType"].toString() }, { "IsWeapon", row["IsWeapon"].toBool() },
                { "isActive", item["equipped"].toBool() ? "E" : "C" }, { "Qty", 1 },
                { "weight", row["Weight"].toDouble() }, { "Vars", vars },
                { "Modifiers", row["Modifiers"].toString() } });
    }

    // A modifier line of the owner's Modifiers memo.
    static QString Line(int category, int owner, const QJsonObject &m, const QString &reason)
    {
        static const QHash<QString, QString> attributes { { "Init", "Init_mod" }, { "Thrown", "V_Thrown" } };
        QString attribute = m["target"].toString();
        if (attribute.startsWith(QLatin1String("Skill:")))
            attribute = QStringLiteral("V_Skill_") + attribute.mid(6);
        attribute = attributes.value(attribute, attribute);
        const QString value = m.contains("expr") ? m["expr"].toString() : QString::number(m["value"].toInt());
        return QStringList { "D", "1", "1", QString::number(category), QString::number(owner), attribute, "5",
            value, "true", "Add", "true", reason, "false", "", "",
            m["type"].toString(QStringLiteral("untyped")), "", "" }
                   .join(u':')
            + QStringLiteral("\r\n");
    }

    static QString Adjustment(const QJsonObject &race, const char *stem)
    {
        return QString::number(race["abilityAdj"].toObject()[QLatin1String(stem)].toInt());
    }

    // The starter rules' creature type with the race's hit die and attack column.
    QString TypeOf(const QJsonObject &race) const
    {
        for (const QJsonValue type : Rows("race_type"))
            if (type["HD"].toString() == QStringLiteral("d%1").arg(race["hitDie"].toInt())
                && type["AttackColumn"].toInt() == race["attackColumn"].toInt())
                return type["Name"].toString();
        return QString();
    }

    int IdOf(const QString &table, const QString &field, const QString &name) const
    {
        for (const QJsonValue row : Rows(table))
            if (row[field].toString() == name)
                return row["ID"].toInt();
        ADD_FAILURE() << "no " << table.toStdString() << " row " << name.toStdString();
        return 0;
    }

    QJsonArray Rows(const QString &table) const
    {
        return QJsonDocument::fromJson(
            m_program.rules()
                .Evaluate(QStringLiteral("JSON.stringify(ruleDatabase.Rows('%1', '', null))").arg(table))
                .toString()
                .toUtf8())
            .array();
    }

    void insert(const QString &table, const QVariantMap &values)
    {
        TTable rows;
        rows.SetDatabase(m_program.data().db);
        rows.SetTableName(table);
        rows.Open();
        rows.Append();
        for (auto it = values.begin(); it != values.end(); ++it)
            rows.FieldByName(it.key())->SetValue(it.value());
        rows.Post();
    }

    StarterProgram &m_program;
};

// The hand-worked sample creatures through the program's own path: stored as a game database holds them and
// recalculated by the queue, they get the figures worked out for them on plain objects. The starter rules'
// definitions differ from a sample's own in a few figures, listed with the reason.
// Stores each sample from `first` on (IDs from `id`), recalculates it through the queue and compares the
// figures; `differs` gives the figure by "sample:path" where the starter rules rightly differ.
void CheckSamples(StarterProgram &program, const SampleCreature *begin, const SampleCreature *end, int id,
    const QHash<QString, QString> &differs)
{
    SampleCreatureRows rows(program);
    for (const SampleCreature *sample = begin; sample != end; ++sample, ++id) {
        const QJsonObject creature = QJsonDocument::fromJson(
            program.rules()
                .Evaluate(QStringLiteral("JSON.stringify(%1)").arg(QString::fromUtf8(sample->creature)))
                .toString()
                .toUtf8())
                                         .object();
        ASSERT_FALSE(creature.isEmpty()) << sample->name;
        rows.Store(creature, id);
        ASSERT_TRUE(program.recalculate(id)) << sample->name;
        const QJsonObject derived = QJsonDocument::fromJson(
            program.rules()
                .Evaluate(QStringLiteral("JSON.stringify(global.Creatures.records[%1].derived)").arg(id))
                .toString()
                .toUtf8())
                                        .object();
        ASSERT_FALSE(derived.isEmpty()) << sample->name;
        const QJsonObject expected = QJsonDocument::fromJson(sample->expected).object();
        ASSERT_FALSE(expected.isEmpty()) << "the expected figures of " << sample->name << " do not parse";
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QString key = QLatin1String(sample->name) + u':' + it.key();
            const std::string want = differs.contains(key)
                ? QStringLiteral("[%1]").arg(differs.value(key)).toStdString()
                : Text(it.value());
            EXPECT_EQ(Text(At(derived, it.key())), want) << sample->name << ": " << it.key().toStdString();
        }
    }
    for (const TScriptError &error : program.scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line;
    EXPECT_TRUE(program.messages.isEmpty()) << program.messages.join(u'\n').toStdString();
}

TEST_F(ProgramRecalculationTest, TheSampleCreaturesGetTheirHandWorkedFiguresThroughTheProgram)
{
    const QHash<QString, QString> differs {
        // The starter fighter's bonus feats (levels 1, 2, 4 and 6) count with the three general ones.
        { "HumanFighter6:featsAllowed", "7" },
        // Jump is a rogue's class skill in the starter classes: (5 + 3) ranks at most.
        { "HalflingRogue3Wizard2Shaken:skills.Jump.max", "8" },
        // The starter cleric has a domain slot of each spell level from 1.
        { "FatiguedClericUnderHeavyLoad:spells.Cleric.perDay", "[5,5,4,3,null,null,null,null,null,null]" },
    };
    CheckSamples(*program, std::begin(sampleCreatures), std::end(sampleCreatures), 9001, differs);
}

// Characters of the starter classes with starter catalogue items, each figure worked out by hand: class
// features with modifier lines, magic armour, bracers, a composite bow's rating, finesse with a rapier,
// Improved Critical, a crossbow's single shot, a Small character's gear, unarmed strike and thrown bonus.
TEST_F(ProgramRecalculationTest, TheStarterCharactersGetTheirHandWorkedFiguresThroughTheProgram)
{
    CheckSamples(*program, std::begin(starterCharacters), std::end(starterCharacters), 9101, {});
}

} // namespace

namespace {

// The rule rows the library reads from the game database: names are checked, the value is bound.
TEST_F(ProgramRecalculationTest, RuleRowsCheckTheirNamesAndBindTheValue)
{
    TDCScripter &rules = program->rules();
    EXPECT_EQ(rules.Evaluate("ruleDatabase.Rows('race', 'ID', 1)[0].Name").toString(), "Human");
    EXPECT_EQ(rules.Evaluate("ruleDatabase.Rows('classes', '', null).length").toInt(), 12);
    EXPECT_EQ(rules.Evaluate("ruleDatabase.Rows('race', 'Name', \"x' or '1'='1\").length").toInt(), 0);
    EXPECT_EQ(rules.Evaluate("ruleDatabase.Values('being', 'ID').length").toInt(),
        rules.Evaluate("ruleDatabase.Rows('being', '', null).length").toInt());
    EXPECT_TRUE(rules.Evaluate("ruleDatabase.Values('being', 'ID').indexOf(2001) >= 0").toBool());
    EXPECT_TRUE(program->scriptErrors.empty());
    for (const char *bad : { "ruleDatabase.Rows('race; drop table race', 'ID', 1)",
             "ruleDatabase.Rows('race', 'ID = ID or 1', 1)", "ruleDatabase.Values('being', 'ID from race --')",
             "ruleDatabase.Values('being', '')" }) {
        program->scriptErrors.clear();
        rules.Evaluate(QString::fromUtf8(bad));
        ASSERT_EQ(program->scriptErrors.size(), 1u) << bad;
        EXPECT_TRUE(
            program->scriptErrors.front().message.contains(QRegularExpression("No (table|field) named")))
            << program->scriptErrors.front().message.toStdString();
    }
    // Rows the library keeps are read again once the table was written.
    EXPECT_EQ(rules.Evaluate("ruleRows('race', 'ID', 1)[0].Name").toString(), "Human");
    const QString counts = QStringLiteral(
        "JSON.stringify([ruleDatabase.ChangeCounts(['race', 'feats']), ruleDatabase.ChangeCount('race'), "
        "ruleDatabase.ChangeCount('feats')])");
    const QString before = rules.Evaluate(counts).toString();
    program->data().db->Execute("update race set Name = 'Humans' where ID = 1");
    EXPECT_EQ(rules.Evaluate("ruleRows('race', 'ID', 1)[0].Name").toString(), "Humans");
    // The counters of several tables at once are each table's own.
    const QJsonArray after = QJsonDocument::fromJson(rules.Evaluate(counts).toString().toUtf8()).array();
    EXPECT_NE(rules.Evaluate(counts).toString(), before);
    EXPECT_EQ(after[0].toArray(), (QJsonArray { after[1], after[2] }));
    EXPECT_EQ(rules.Evaluate("ruleDatabase.Rows('race', '', null).length").toInt(),
        rules.Evaluate("ruleDatabase.Rows('race', 'InSource', true).length").toInt());
}

} // namespace

// Fields read and written several at a time are what the scripts read and write name by name.
TEST_F(ProgramRecalculationTest, FieldsReadAndWrittenTogetherAreTheFieldsByName)
{
    ASSERT_TRUE(program->makeCurrent(2001));
    TDCScripter &rules = program->rules();
    const QString names = QStringLiteral(
        "['Name', 'Str_base', 'Hp_damage', 'IsPureCharacter', 'Templates', 'ItemsWt', 'NoSuchField']");
    EXPECT_EQ(rules.Evaluate(QStringLiteral("JSON.stringify(Host.readAll(%1))").arg(names)).toString(),
        rules.Evaluate(QStringLiteral("JSON.stringify(%1.map(Host.read))").arg(names)).toString());
    EXPECT_EQ(rules.Evaluate(QStringLiteral("Host.readAll(%1)[6] === undefined").arg(names)).toBool(), true);
    // A user variable the scripts give stands in for the field, in both.
    rules.Evaluate("var keptHook = g_getUserVariable; "
                   "g_getUserVariable = function (name) { return name === 'Templates' ? 'Zombie' : ''; };");
    EXPECT_EQ(rules.Evaluate(QStringLiteral("JSON.stringify(Host.readAll(%1))").arg(names)).toString(),
        rules.Evaluate(QStringLiteral("JSON.stringify(%1.map(Host.read))").arg(names)).toString());
    EXPECT_EQ(rules.Evaluate(QStringLiteral("Host.readAll(%1)[4]").arg(names)).toString(), "Zombie");
    rules.Evaluate("g_getUserVariable = keptHook;");

    TDataSet *being = program->data().tabBeing;
    being->Edit();
    rules.Evaluate("Host.writeAll(['Str_base', 'ItemsWt', 'Templates', 'NoSuchField'], [17, 2.5, null, 1])");
    EXPECT_TRUE(program->scriptErrors.empty());
    EXPECT_EQ(program->stored("Str_base"), QVariant(17));
    EXPECT_DOUBLE_EQ(program->stored("ItemsWt").toDouble(), 2.5);
    EXPECT_FALSE(program->stored("Templates").isValid());
    // An unknown name is left alone: no script global hides the program's names from then on.
    EXPECT_EQ(rules.Evaluate("typeof NoSuchField === 'undefined' && !('NoSuchField' in scriptGlobalObject)")
                  .toBool(),
        true);
    being->Cancel();
}

// A challenge rating the game master types for a creature whose CR the rules take from its kind (the ogre, CR 3; a
// goblin warrior 1, CR 1/3) is his: it stays through later posts, full recalculations and a restart, kept in the
// creature's Vars; cleared, the kind's comes back. A character's CR is worked out from its class levels (Tharn,
// fighter 1: CR 1) and stays the rules' own.
TEST_F(ProgramRecalculationTest, ATypedChallengeRatingStaysWhereTheRulesTakeTheKinds)
{
    const struct
    {
        int id;
        double typed, kept;
        const char *entry;
    } cases[] = { { 1009, 5, 5, "V_Keep_CR=5\r\n" }, { 1002, 0.5, 0.5, "V_Keep_CR=0.5\r\n" }, { 2001, 5, 1, nullptr } };
    const auto post = [&](int id, const char *field, const QVariant &value) {
        TDataSet *being = program->data().tabBeing;
        being->Edit();
        if (value.isNull())
            being->FieldByName(QLatin1String(field))->Clear();
        else
            being->FieldByName(QLatin1String(field))->SetValue(value);
        being->Post();
        program->queue().Recalculate(id); // the steps the edit marked
        being->Refresh();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(program->recalculate(c.id));
        post(c.id, "CR", c.typed);
        EXPECT_DOUBLE_EQ(program->stored("CR").toDouble(), c.kept) << "as posted";
        post(c.id, "Alignment", QStringLiteral("N"));
        EXPECT_DOUBLE_EQ(program->stored("CR").toDouble(), c.kept) << "after the next post";
        ASSERT_TRUE(program->recalculate(c.id));
        EXPECT_DOUBLE_EQ(program->stored("CR").toDouble(), c.kept) << "after a full recalculation";
        const QString vars = program->stored("Vars").toString();
        EXPECT_EQ(vars.contains(QLatin1String("V_Keep_CR=")), c.entry != nullptr) << vars.toStdString();
        if (c.entry) {
            EXPECT_TRUE(vars.contains(QLatin1String(c.entry))) << vars.toStdString();
        }
    }
    program->restart();
    ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
    // Typed before the new run worked the character out, the CR is the rules' at once.
    ASSERT_TRUE(program->makeCurrent(2001));
    post(2001, "CR", 7);
    EXPECT_DOUBLE_EQ(program->stored("CR").toDouble(), 1) << "typed after a restart";
    for (const auto &c : cases) {
        ASSERT_TRUE(program->recalculate(c.id));
        EXPECT_DOUBLE_EQ(program->stored("CR").toDouble(), c.kept) << c.id << " after a restart";
    }

    ASSERT_TRUE(program->makeCurrent(1009));
    post(1009, "CR", QVariant());
    EXPECT_DOUBLE_EQ(program->stored("CR").toDouble(), 3) << "cleared: the kind's";
    ASSERT_TRUE(program->recalculate(1009));
    EXPECT_DOUBLE_EQ(program->stored("CR").toDouble(), 3);
    EXPECT_FALSE(program->stored("Vars").toString().contains(QLatin1String("V_Keep_CR=")));
    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line;
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
}

// An initiative bonus the game master types (the roll entry's "Bonuses", the creature's sheet) stays: through
// the roll entry's store and initiative pass, later posts, a full recalculation, a changed Dexterity (the part
// of it that is his comes on top of the rules') and a restart. Typed back to the rules' bonus, it is theirs.
TEST_F(ProgramRecalculationTest, ATypedInitiativeBonusStaysAndCounts)
{
    const int tharn = 2001;
    const auto post = [&](const char *field, const QVariant &value) {
        TDataSet *being = program->data().tabBeing;
        being->Edit();
        being->FieldByName(QLatin1String(field))->SetValue(value);
        being->Post();
        program->queue().Recalculate(tharn);
        being->Refresh();
    };
    const auto bonus = [&] { return program->stored("Init_mod").toInt(); };
    ASSERT_TRUE(program->recalculate(tharn));
    const int rules = bonus();

    post("Init_mod", rules + 4);
    EXPECT_EQ(bonus(), rules + 4) << "as posted";
    // The roll entry: the roll stored through the rules and the initiative worked out with the bonus typed.
    program->rules().Evaluate(QStringLiteral("var c = global.Creatures.getRecord(%1);\n"
                                             "c.setVar( \"Init_Roll\", 12 );\ng_UpdateInitiative( 0, false );")
                                  .arg(tharn));
    program->data().tabBeing->Refresh();
    EXPECT_EQ(bonus(), rules + 4) << "after the roll entry";
    EXPECT_EQ(program->stored("Init_Result").toInt(), 12 + rules + 4);
    post("Alignment", QStringLiteral("N"));
    EXPECT_EQ(bonus(), rules + 4) << "after the next post";
    ASSERT_TRUE(program->recalculate(tharn));
    EXPECT_EQ(bonus(), rules + 4) << "after a full recalculation";
    EXPECT_TRUE(program->stored("Vars").toString().contains(QLatin1String("V_Keep_Init=4\r\n")))
        << program->stored("Vars").toString().toStdString();
    // Two more points of Dexterity: one more on the rules' part.
    post("Dex_base", program->stored("Dex_base").toInt() + 2);
    ASSERT_TRUE(program->recalculate(tharn));
    EXPECT_EQ(bonus(), rules + 5) << "after a changed Dexterity";

    program->restart();
    ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
    ASSERT_TRUE(program->recalculate(tharn));
    EXPECT_EQ(bonus(), rules + 5) << "after a restart";
    post("Init_mod", rules + 1);
    EXPECT_EQ(bonus(), rules + 1) << "typed back to the rules' own";
    ASSERT_TRUE(program->recalculate(tharn));
    EXPECT_EQ(bonus(), rules + 1);
    EXPECT_FALSE(program->stored("Vars").toString().contains(QLatin1String("V_Keep_Init=")));
    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line;
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
}

// A character's first level gives four times the skill points, in the class it took first: Pip, a rogue
// (8 + 2 for Intelligence, four times: 40) who takes a level of cleric (2 + 2) has 44, not the 26 he would
// have were the cleric's level his first because its name comes first.
TEST_F(ProgramRecalculationTest, TheFirstLevelsSkillPointsGoToTheClassTakenFirst)
{
    const int pip = 2003;
    ASSERT_TRUE(program->recalculate(pip));
    ASSERT_EQ(program->stored("Skill_pts_earned").toInt(), 40);
    TdmDb &data = program->data();
    data.tabCharClasses->Append();
    data.tabCharClasses->FieldByName("being_id")->SetAsInteger(pip);
    data.tabCharClasses->FieldByName("Class_ID")->SetAsString(QStringLiteral("Cleric"));
    data.tabCharClasses->FieldByName("Level")->SetAsInteger(1);
    data.tabCharClasses->Post();
    ASSERT_TRUE(program->recalculate(pip));
    EXPECT_EQ(program->stored("Skill_pts_earned").toInt(), 44);
    EXPECT_TRUE(program->scriptErrors.empty());
}

// A weapon given a size of its own (the item window's Set Size) deals the damage set for it, whoever wields
// it: Pip, a Small halfling, with his short sword made Large for 1d8.
TEST_F(ProgramRecalculationTest, AWeaponSetToASizeOfItsOwnDealsItsDamageInSmallHands)
{
    const int pip = 2003;
    ASSERT_TRUE(program->recalculate(pip));
    ASSERT_TRUE(program->stored("StatBlock").toString().contains(QLatin1String("Short sword +4 (1d4")))
        << program->stored("StatBlock").toString().toStdString();
    TdmDb &data = program->data();
    ASSERT_TRUE(data.tabItemInst->Locate("Name", QStringLiteral("Short sword")));
    data.tabItemInst->Edit();
    QString vars = data.tabItemInst->FieldByName("Vars")->AsString();
    vars.replace(QLatin1String("V_DamagePhysical=1d6"), QLatin1String("V_DamagePhysical=1d8"));
    data.tabItemInst->FieldByName("Vars")->SetAsString(vars + QStringLiteral("\r\nV_Size=L"));
    data.tabItemInst->Post();
    ASSERT_TRUE(program->recalculate(pip));
    EXPECT_TRUE(program->stored("StatBlock").toString().contains(QLatin1String("(1d8")))
        << program->stored("StatBlock").toString().toStdString();
    EXPECT_TRUE(program->scriptErrors.empty());
}

// A pass of the rules while the game master's edit of the creature stands (the add-creature wizard keeps
// its record open) writes the rules' bonus into that edit; posted with a changed Dexterity, that figure
// is the rules' old one, not a bonus he typed, and is not kept.
TEST_F(ProgramRecalculationTest, TheRulesBonusWrittenIntoAnOpenEditIsNotTakenForATypedOne)
{
    const int tharn = 2001;
    TDataSet *being = program->data().tabBeing;
    const auto bonus = [&] { return program->stored("Init_mod").toInt(); };
    ASSERT_TRUE(program->recalculate(tharn));
    ASSERT_EQ(program->stored("Dex_base").toInt(), 13);
    const int atThirteen = bonus();

    being->Edit();
    being->FieldByName(QStringLiteral("Dex_base"))->SetValue(3);
    being->Post();
    being->Edit();
    program->queue().Recalculate(tharn); // the program's pass, the record still open
    EXPECT_EQ(being->FieldByName(QStringLiteral("Init_mod"))->AsInteger(), atThirteen - 5) << "Dex 3: -4";
    being->FieldByName(QStringLiteral("Dex_base"))->SetValue(14);
    being->Post();
    program->queue().Recalculate(tharn);
    being->Refresh();
    EXPECT_EQ(bonus(), atThirteen + 1) << "Dex 14: +2";
    EXPECT_FALSE(program->stored("Vars").toString().contains(QLatin1String("V_Keep_Init=")))
        << program->stored("Vars").toString().toStdString();
    ASSERT_TRUE(program->recalculate(tharn));
    EXPECT_EQ(bonus(), atThirteen + 1) << "after a full recalculation";
    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line;
}

// A class's class skills are those its V_Class names, which the Class Skills window writes and the level-up
// screen reads: Ride taken out of a fighter's class skills leaves Tharn (Fighter 1) the cross-class maximum
// of 2 ranks, and put back the class skill's 4.
TEST_F(ProgramRecalculationTest, TheClassSkillsAreThoseTheClassVarsName)
{
    const int tharn = 2001;
    const auto ride = [&](const char *what) {
        return program->rules()
            .Evaluate(QStringLiteral("global.Creatures.records[%1].derived.skills.Ride.%2").arg(tharn).arg(what))
            .toDouble();
    };
    ASSERT_TRUE(program->recalculate(tharn));
    ASSERT_EQ(ride("max"), 4);
    TQuery query;
    query.SetDatabase(program->data().db);
    query.SetSQL(QStringLiteral("update classes set Vars = replace(Vars, ':Ride:', ':') where name = 'Fighter'"));
    query.ExecSQL();
    ASSERT_TRUE(program->recalculate(tharn));
    EXPECT_EQ(ride("max"), 2);
    EXPECT_EQ(ride("classSkill"), 0);
    query.SetSQL(QStringLiteral("update classes set Vars = replace(Vars, 'V_Class=:', 'V_Class=:Ride:') "
                                "where name = 'Fighter'"));
    query.ExecSQL();
    ASSERT_TRUE(program->recalculate(tharn));
    EXPECT_EQ(ride("max"), 4);
    EXPECT_TRUE(program->scriptErrors.empty());
}

// A wolf carries as a quadruped (its race says so): 60 lb. is a light load for Strength 13 on four legs
// (75 lb.), so it keeps its 50 ft.; on two legs it would be a medium load.
TEST_F(ProgramRecalculationTest, AQuadrupedsRaceGivesItsCarryingCapacity)
{
    const int wolf = 1010;
    TQuery query;
    query.SetDatabase(program->data().db);
    query.SetSQL(
        QStringLiteral("insert into itemInst (ID, OwnerCreatID, Name, TypeItem, isActive, Qty, weight) "
                       "values (99001, :owner, 'Saddlebags of grain', 'Gear', 'E', 1, 60)"));
    query.ParamByName(QStringLiteral("owner")).SetValue(wolf);
    query.ExecSQL();
    ASSERT_TRUE(program->recalculate(wolf));
    EXPECT_EQ(derivedFigure(wolf, "capacity.light"), "75");
    EXPECT_EQ(derivedFigure(wolf, "load"), "light");
    EXPECT_EQ(program->stored(QStringLiteral("Speed")).toInt(), 50);
    EXPECT_TRUE(program->scriptErrors.empty());
}

// A goblin made an ogre (Large, Str 21, 40 ft.) carries as a Large creature: its chainmail (80 lb. made for
// it) is well within its light load of 306 lb. Worn, the chainmail is medium armour and slows it to 30 ft.,
// as it slows any 40 ft. creature; carried in a pack, it leaves the ogre its 40 ft.
TEST_F(ProgramRecalculationTest, AnOgreInChainmailIsSlowedByTheArmourNotByItsLoad)
{
    const int goblin = 2103;
    ASSERT_TRUE(program->makeCurrent(goblin));
    TdmDb &data = program->data();
    data.tabBeing->Edit();
    data.tabBeing->FieldByName(QStringLiteral("race_id"))->SetAsInteger(109);
    data.tabBeing->Post();
    TQuery query;
    query.SetDatabase(data.db);
    query.SetSQL(QStringLiteral("delete from itemInst where OwnerCreatID = :owner"));
    query.ParamByName(QStringLiteral("owner")).SetValue(goblin);
    query.ExecSQL();
    const struct
    {
        const char *isActive;
        int speed;
    } cases[] = { { "E", 30 }, { "C", 40 } };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.isActive);
        query.SetSQL(QStringLiteral("delete from itemInst where ID = 99002"));
        query.ExecSQL();
        query.SetSQL(
            QStringLiteral("insert into itemInst (ID, OwnerCreatID, Name, TypeItem, SubType, isActive, Qty, "
                           "weight, Vars) select 99002, :owner, Name, TypeItem, SubType, :worn, 1, Weight, "
                           "Vars from items where Name = 'Chainmail'"));
        query.ParamByName(QStringLiteral("owner")).SetValue(goblin);
        query.ParamByName(QStringLiteral("worn")).SetValue(QLatin1String(row.isActive));
        query.ExecSQL();
        ASSERT_TRUE(program->recalculate(goblin));
        EXPECT_EQ(program->stored(QStringLiteral("size")).toString().toStdString(), "Large");
        EXPECT_EQ(program->stored(QStringLiteral("Str")).toInt(), 21);
        EXPECT_EQ(derivedFigure(goblin, "carried"), "80");
        EXPECT_EQ(derivedFigure(goblin, "capacity.light"), "306");
        EXPECT_EQ(derivedFigure(goblin, "load"), "light");
        EXPECT_EQ(program->stored(QStringLiteral("Speed")).toInt(), row.speed);
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// A weapon effect that adds damage to every hit shows it on the attack line and the stat block, and the damage
// of a hit rolls it as a part of its own, once also on a critical hit: Tharn's longsword made +1 flaming.
TEST_F(ProgramRecalculationTest, AFlamingWeaponAddsItsFireToTheAttackLineAndTheDamageOfAHit)
{
    const int tharn = 2001;
    TdmDb &data = program->data();
    ASSERT_TRUE(data.tabItemInst->Locate("ID", 10120));
    data.tabItemInst->Edit();
    data.tabItemInst->FieldByName("Name")->SetAsString(QStringLiteral("+1 Longsword (Flaming)"));
    data.tabItemInst->FieldByName("Vars")->SetAsString(
        data.tabItemInst->FieldByName("Vars")->AsString() + QStringLiteral("V_Enchantment=1\r\nV_Masterwork=1\r\n"));
    data.tabItemInst->FieldByName("Effects")->SetAsString(QStringLiteral("E:1:1:0\n1:4:Flaming\n"));
    data.tabItemInst->Post();
    ASSERT_TRUE(program->recalculate(tharn));
    const QString block = program->stored("StatBlock").toString();
    EXPECT_TRUE(block.contains(QLatin1String("+1 Longsword (Flaming) +6 (1d8+4 plus 1d6 fire, 19-20/x2)")))
        << block.toStdString();
    EXPECT_EQ(program->rules()
                  .Evaluate(QStringLiteral("D20.attackDamageText(global.Creatures.records[%1].derived.attacks[0], 25)")
                                .arg(tharn))
                  .toString(),
        "1d8+4 plus 1d6 fire");

    // The attack row as the sheet keeps it, read back for a critical hit: the sword's dice doubled, the fire once.
    const QVariant parts = program->rules().Evaluate(QStringLiteral(
        "var extra = D20.attackDamageParts('1d8+4 plus 1d6 fire');\n"
        "var d = g_damageForHit({ target: 2002, weapon: 'Sword', damage: extra.damage, damageType: 'Slashing',\n"
        "    extraDamage: extra.extra, critical: true, multiplier: 2 }, 'Tharn');\n"
        "JSON.stringify(d.parts.map(function (p) { return [p.type, p.numExpr, p.notes, p.num]; }))"));
    const QJsonArray rows = QJsonDocument::fromJson(parts.toString().toUtf8()).array();
    ASSERT_EQ(rows.size(), 2) << parts.toString().toStdString();
    EXPECT_EQ(rows[0].toArray()[0].toString(), "Slashing");
    EXPECT_EQ(rows[0].toArray()[2].toString(), "critical x2");
    EXPECT_GE(rows[0].toArray()[3].toInt(), 10);
    EXPECT_EQ(rows[1].toArray()[0].toString(), "Fire");
    EXPECT_EQ(rows[1].toArray()[1].toString(), "1d6");
    EXPECT_GE(rows[1].toArray()[3].toInt(), 1);
    EXPECT_LE(rows[1].toArray()[3].toInt(), 6);
    // The shorter form a long attack line is kept in reads back the same.
    EXPECT_EQ(program->rules()
                  .Evaluate(QStringLiteral("JSON.stringify(D20.attackDamageParts('2d6+13+1d6 electricity'))"))
                  .toString(),
        R"({"damage":"2d6+13","extra":[{"dice":"1d6","type":"Electricity"}]})");
    EXPECT_TRUE(program->scriptErrors.empty());
}

// A statistics block's first line names the classes between the name and the size; a creature of no class
// (a wolf) has no empty class part.
TEST_F(ProgramRecalculationTest, AStatBlocksFirstLineNamesTheClassesOnlyWhenThereAreAny)
{
    const struct
    {
        int id;
        const char *firstLine;
    } cases[] = {
        { 2001, "Tharn Ironhand: Fighter 1; Medium" },
        { 2103, "Goblin 1: Warrior 1; Small" },
        { 2101, "Wolf 1: Medium" },
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(program->recalculate(c.id)) << c.id;
        const QString block = program->stored("StatBlock").toString();
        EXPECT_EQ(block.section(QStringLiteral("\r\n"), 0, 0), QLatin1String(c.firstLine)) << block.toStdString();
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The program started again knows the creature only by its fields: an edit that runs only some steps still
// writes a whole statistics block.
TEST_F(ProgramRecalculationTest, AStatBlockWrittenAfterARestartNamesTheClasses)
{
    ASSERT_TRUE(program->recalculate(2001));
    ASSERT_TRUE(program->stored("StatBlock").toString().startsWith("Tharn Ironhand: Fighter 1; Medium"));
    program->rules().Evaluate("delete global.Creatures.records[2001];");
    TDataSet *being = program->data().tabBeing;
    being->Edit();
    being->FieldByName("Str_base")->SetAsInteger(18);
    being->Post();
    program->queue().Recalculate(2001);
    being->Refresh();
    EXPECT_EQ(program->stored("Str_mod").toInt(), 4);
    const QString block = program->stored("StatBlock").toString();
    EXPECT_TRUE(block.startsWith("Tharn Ironhand: Fighter 1; Medium")) << block.toStdString();
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The modifier list's "Update" collects a creature's race lines in a run that has not computed the creature:
// Aelis keeps her elven Listen, Search and Spot lines, the first time and every time after.
TEST_F(ProgramRecalculationTest, ModifierUpdateKeepsTheRaceLinesBeforeAnyRecalculation)
{
    constexpr int aelis = 2004;
    ASSERT_TRUE(program->recalculate(aelis));
    program->restart();
    ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
    ASSERT_TRUE(program->makeCurrent(aelis));
    ModifierCollector collector;
    for (int update = 1; update <= 2; ++update) {
        SCOPED_TRACE(update);
        collector.Collect(QStringLiteral("BEING"), false, QStringLiteral(":ALL:"), program->data().tabBeing);
        program->data().tabBeing->Refresh();
        const QString lines = program->stored(QStringLiteral("Modifiers")).toString();
        for (const char *skill : { ":V_Skill_Listen:", ":V_Skill_Search:", ":V_Skill_Spot:" })
            EXPECT_TRUE(lines.contains(QLatin1String(skill))) << skill << "\n" << lines.toStdString();
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// What the level-up screen asks of a creature's feats, classes and skills holds in a run that has not
// recalculated it yet: Tharn (fighter 1, Str 16, Power Attack) may take Cleave, not Weapon Specialization.
TEST_F(ProgramRecalculationTest, FeatRequirementsHoldAfterARestart)
{
    ASSERT_TRUE(program->makeCurrent(2001));
    const auto requirement = [&](const char *feat) {
        return program->rules()
            .Evaluate(QStringLiteral("ruleRow('feats', 'name', '%1').ExprPreReq").arg(QLatin1String(feat)))
            .toString();
    };
    ASSERT_EQ(requirement("Cleave"), "Str >= 13 && HasFeat(\"Power Attack\")");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "after a recalculation" : "before any recalculation");
        // As after a restart: no record of the creature, none of the variables the rules derive.
        program->rules().Evaluate("global.Creatures.records = {};");
        if (run) {
            ASSERT_TRUE(program->recalculate(2001));
        }
        EXPECT_TRUE(program->rules().Evaluate(requirement("Cleave")).toBool());
        EXPECT_FALSE(program->rules().Evaluate(requirement("Weapon Specialization")).toBool());
        EXPECT_EQ(program->rules().Evaluate("V_ClassLevel_Fighter").toInt(), 1);
        EXPECT_EQ(program->rules().Evaluate("V_Ranks_Climb").toInt(), 4);
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}

// The entries the program runs behind "SubClasses", after a text import and after the creature list was
// built again each bring the rules' records up to date with the rows.
TEST_F(ProgramRecalculationTest, TheEntriesBehindButtonsAndImportsFollowTheRows)
{
    TDataSet *being = program->data().tabBeing;
    ASSERT_TRUE(program->recalculate(2004)); // Aelis, wizard 1 (Int 16): 3/2 spells
    // A class row edited where the edit marks nothing: "SubClasses" makes the class figures again.
    program->data().db->Execute("update char_classes set Level = 3 where being_id = 2004");
    program->rules().Evaluate("g_setSubClasses();");
    being->Refresh();
    EXPECT_EQ(program->stored("Level").toInt(), 3);
    EXPECT_EQ(program->stored("SpellSummary").toString(), "Wizard (caster level 3): 4/3/2");

    // A creature imported under an ID whose record described another creature gets its own figures.
    ASSERT_TRUE(program->makeCurrent(2001));
    program->rules().Evaluate("global.Creatures.records[2001] = global.Creatures.records[2004];");
    program->data().db->Execute("update being set Str_base = 18 where ID = 2001");
    being->Refresh();
    program->rules().Evaluate("g_reAddCreature();");
    being->Refresh();
    EXPECT_EQ(program->stored("Str_mod").toInt(), 4);
    const QString block = program->stored("StatBlock").toString();
    EXPECT_TRUE(block.startsWith("Tharn Ironhand: Fighter 1")) << block.toStdString();
    EXPECT_EQ(program->rules().Evaluate("global.Creatures.records[2001].ID").toInt(), 2001);

    // A deleted creature's record goes with the list's rebuild; the others stay.
    ASSERT_TRUE(program->recalculate(2101));
    program->data().db->Execute("delete from being where ID = 2101");
    program->rules().Evaluate("g_UpdateCreatureList();");
    EXPECT_FALSE(program->rules().Evaluate("2101 in global.Creatures.records").toBool());
    EXPECT_TRUE(program->rules().Evaluate("2001 in global.Creatures.records").toBool());
    for (const TScriptError &error : program->scriptErrors)
        ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line;
}

// A monster kind's warriors (kobold, goblin, orc, hobgoblin warrior 1) keep the average of their die when
// the option asks for averages, as their statistics blocks do; characters take their first die in full.
TEST_F(ProgramRecalculationTest, AverageHitPointsTakeNoFullDieForAMonsterKindsWarriors)
{
    program->rules().Evaluate("global.Options.AverageHitPoints = true;");
    for (const auto &[id, hp] :
        { std::pair { 1001, 4 }, { 1002, 5 }, { 1003, 5 }, { 1004, 6 }, { 2001, 12 } }) {
        ASSERT_TRUE(program->recalculate(id));
        EXPECT_EQ(program->stored("Hp").toInt(), hp) << id;
    }
    EXPECT_TRUE(program->scriptErrors.empty());
}
