// The rule library inside the program: the starter creatures and classes recalculated through the
// program's own path (the recalculation queue, the creature's fields through the variable callbacks, the
// rule rows from the game database, the write-back into the creature table).

#include "StarterProgram.h"
#include "TestFolders.h"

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

    std::unique_ptr<StarterProgram> program;
};

// Each creature of the bestiary and of the sample party, as it stands in a new database, gets the figures
// recorded for it (its printed statistics block, or the figures worked out by hand).
TEST_F(ProgramRecalculationTest, TheStarterCreaturesGetTheirRecordedFigures)
{
    const QJsonObject expected = ExpectedFiguresOf(QStringLiteral("being.json"));
    ASSERT_FALSE(expected.isEmpty());
    // Stored fields by the name of the recorded figure.
    const QHash<QString, QString> storedAs { { "Hp", "Hp" }, { "AC", "AC" }, { "FlatFooted", "FlatFooted" },
        { "Init", "Init_mod" }, { "BAB", "Melee_Base" }, { "Speed", "Speed" }, { "Fort", "Fort" },
        { "Ref", "Ref" }, { "Will", "Will" }, { "Str_mod", "Str_mod" }, { "Dex_mod", "Dex_mod" },
        { "Con_mod", "Con_mod" }, { "Intel_mod", "Intel_mod" }, { "Wis_mod", "Wis_mod" },
        { "Cha_mod", "Cha_mod" } };
    // Where the printed figures leave out a rule: the Strength penalty on a sling (the kobold) or a bow
    // (the halfling), and the medium load the halfling's gear makes.
    const QSet<QString> printedDiffers { "1001:Attacks", "2003:Attacks", "2003:Speed" };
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
            program->stored("FlatFooted").toInt(), program->stored("Speed").toInt() };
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

} // namespace

namespace {

// The rule rows the library reads from the game database: names are checked, the value is bound.
TEST_F(ProgramRecalculationTest, RuleRowsCheckTheirNamesAndBindTheValue)
{
    TDCScripter &rules = program->rules();
    EXPECT_EQ(rules.Evaluate("ruleDatabase.Rows('race', 'ID', 1)[0].Name").toString(), "Human");
    EXPECT_EQ(rules.Evaluate("ruleDatabase.Rows('classes', '', null).length").toInt(), 12);
    EXPECT_EQ(rules.Evaluate("ruleDatabase.Rows('race', 'Name', \"x' or '1'='1\").length").toInt(), 0);
    EXPECT_TRUE(program->scriptErrors.empty());
    for (const char *bad : { "ruleDatabase.Rows('race; drop table race', 'ID', 1)",
             "ruleDatabase.Rows('race', 'ID = ID or 1', 1)" }) {
        program->scriptErrors.clear();
        rules.Evaluate(QString::fromUtf8(bad));
        ASSERT_EQ(program->scriptErrors.size(), 1u) << bad;
        EXPECT_TRUE(
            program->scriptErrors.front().message.contains(QRegularExpression("No (table|field) named")))
            << program->scriptErrors.front().message.toStdString();
    }
    // Rows the library keeps are read again once the table was written.
    EXPECT_EQ(rules.Evaluate("ruleRows('race', 'ID', 1)[0].Name").toString(), "Human");
    program->data().db->Execute("update race set Name = 'Humans' where ID = 1");
    EXPECT_EQ(rules.Evaluate("ruleRows('race', 'ID', 1)[0].Name").toString(), "Humans");
    EXPECT_EQ(rules.Evaluate("ruleDatabase.Rows('race', '', null).length").toInt(),
        rules.Evaluate("ruleDatabase.Rows('race', 'InSource', true).length").toInt());
}

} // namespace
