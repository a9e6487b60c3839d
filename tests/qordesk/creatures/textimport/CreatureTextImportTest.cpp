// The creature text import over a new game database with the starter rules: the creatures and rows it
// writes, what it does with names the rules do not know, and what a failed import leaves behind.

#include "qordesk/creatures/CreatureTextImport.h"

#include "platform/db/TQuery.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "tests/content/StarterProgram.h"
#include "tests/support/TestFolders.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <array>
#include <gtest/gtest.h>

namespace {

class CreatureTextImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
        // As a start with personal data does: new records are numbered from the user's base.
        program->data().SetIdBase(300000);
        CreatureTextImport::Install(nullptr);
    }

    void TearDown() override
    {
        for (const TScriptError &error : program->scriptErrors)
            ADD_FAILURE() << "script error: " << error.message.toStdString() << " at line " << error.line;
    }

    // The first value of a query; the values are bound.
    QVariant Select(const QString &sql, const QVariantMap &params = {})
    {
        TQuery query;
        TdmDb::SetQuery(&query, sql, params);
        query.SetDatabase(program->data().db);
        query.Open();
        return query.Eof() ? QVariant() : query.Fields().at(0)->Value();
    }
    int Count(const char *table) { return Select(QStringLiteral("select count(*) from ") + table).toInt(); }
    // The newest creature of that name; 0 when there is none.
    int CreatureNamed(const QString &name)
    {
        return Select("select ID from being where Name = :name order by ID desc", { { "name", name } })
            .toInt();
    }
    QVariant Stored(int id, const char *field)
    {
        return Select(QStringLiteral("select \"%1\" from being where ID = :id").arg(QLatin1String(field)),
            { { "id", id } });
    }

    std::unique_ptr<StarterProgram> program;
};

// "+5" or "-1" after the label, as a statistics block prints it.
int Figure(const QString &text, const QString &label)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(R"(\s*([-+]?\d+))"))
              .match(text);
    EXPECT_TRUE(match.hasMatch()) << label.toStdString();
    return match.captured(1).toInt();
}

// Ten monsters of the starter bestiary, written out as text: each becomes a creature whose recalculated
// figures are the block's own.
TEST_F(CreatureTextImportTest, BestiaryBlocksGiveCreaturesWithTheBlocksFigures)
{
    const QDir blocks(
        TestFolders::sourceFolder() + QStringLiteral("/tests/qordesk/creatures/textimport/bestiary"));
    const QStringList files = blocks.entryList({ QStringLiteral("*.txt") }, QDir::Files);
    ASSERT_EQ(files.size(), 10);
    const int creaturesBefore = Count("being");
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        QFile source(blocks.filePath(file));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        const QString header = text.section(u'\n', 0, 0);
        CreatureTextImport::AddCreatures(text);
        const int id = CreatureNamed(header.section(u',', 0, 0));
        ASSERT_GT(id, 0);

        const std::pair<const char *, const char *> figures[] = { { "HP", "Hp" }, { "AC", "AC" },
            { "Init", "Init_mod" }, { "BAB", "Melee_Base" },
            { "Spd", "Speed" }, { "Fort", "Fort" }, { "Ref", "Ref" }, { "Will", "Will" } };
        for (const auto &[label, field] : figures)
            EXPECT_EQ(Stored(id, field).toInt(), Figure(header, QLatin1String(label))) << label;
        const QString statBlock = Stored(id, "StatBlock").toString();
        EXPECT_EQ(Figure(statBlock, "touch"), Figure(header, "touch"));
        EXPECT_EQ(Figure(statBlock, "flat-footed"), Figure(header, "flat-footed"));
        EXPECT_EQ(Figure(statBlock, "Grp"), Figure(header, "Grp"));
        const QStringList abilities { "Str", "Dex", "Con", "Int", "Wis", "Cha" };
        const QStringList modifiers { "Str_mod", "Dex_mod", "Con_mod", "Intel_mod", "Wis_mod", "Cha_mod" };
        for (qsizetype a = 0; a < abilities.size(); ++a) {
            const int score = Figure(header, abilities[a] + u' ');
            EXPECT_EQ(
                Stored(id, modifiers[a].toLatin1().constData()).toInt(), int(std::floor((score - 10) / 2.0)))
                << abilities[a].toStdString();
        }
        const QString cr = header.section(QStringLiteral("CR "), 1).section(u';', 0, 0);
        const double rating = cr.contains(u'/')
            ? cr.section(u'/', 0, 0).toDouble() / cr.section(u'/', 1).toDouble()
            : cr.toDouble();
        EXPECT_DOUBLE_EQ(Stored(id, "CR").toDouble(), rating);

        // Each skill's total as the block prints it.
        const QVariant totals = program->rules().Evaluate(
            QStringLiteral("var d = global.Creatures.records[%1].derived, s = {};\n"
                           "for (var n in d.skills) s[n] = d.skills[n].total;\nJSON.stringify(s)")
                .arg(id));
        const QJsonObject derived = QJsonDocument::fromJson(totals.toString().toUtf8()).object();
        const QString skills = text.section(QStringLiteral("Skills and Feats:"), 1).section(u';', 0, 0);
        for (const QString &item : skills.trimmed().split(u',', Qt::SkipEmptyParts)) {
            const QString name = item.section(u'(', 0, 0).section(QRegularExpression("[-+]"), 0, 0).trimmed();
            EXPECT_EQ(derived.value(name).toInt(-99), Figure(item, name)) << name.toStdString();
        }
    }
    EXPECT_EQ(Count("being"), creaturesBefore + 10);
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
}

// The samples the program ships name only races, classes, skills, feats and spells of the starter rules.
TEST_F(CreatureTextImportTest, TheShippedSamplesImportWithoutANotice)
{
    const QDir content(TestFolders::sourceFolder() + QStringLiteral("/content"));
    const std::pair<const char *, int> samples[] = { { "VantoNPCsample.txt", 3 }, { "popupSimple.txt", 1 },
        { "popupSimpleMulti.txt", 3 }, { "popupFull.txt", 1 }, { "popupFullMulti.txt", 3 } };
    for (const auto &[file, creatures] : samples) {
        SCOPED_TRACE(file);
        QFile sample(content.filePath(QLatin1String(file)));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        const int before = Count("being");
        CreatureTextImport::AddCreatures(QString::fromUtf8(sample.readAll()));
        EXPECT_EQ(Count("being"), before + creatures);
        EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
        program->messages.clear();
    }
}

// Every kind of record a block writes, with the names the rules do not know reported and left out.
TEST_F(CreatureTextImportTest, ABlockWritesTheCreatureWithItsClassesSkillsFeatsAndKnownSpells)
{
    CreatureTextImport::AddCreatures(QStringLiteral(
        "Mira Vell, Female Elf (grey) Wizard3/Fighter1: CR 1/2; Size M; HP 14; Spd 30ft; AC 12; AL CG; "
        "Str 8, Dex 14, Con 10, Int 17, Wis 12, Cha 11.\r\n"
        "Languages Spoken: Common, Elven.\r\n"
        "Skills and Feats: Concentration +6 (6 Ranks), Knowledge (arcana) +9 (6 Ranks), Juggling +2 (1 "
        "Ranks); Scribe Scroll, [Weapon Focus (longsword)], Napping.\r\n"
        "Wizard Spells Known: 0- Detect Magic, Light. 1st- Magic Missile, Zap.\r\n"
        "Primary Motivation: Knowledge.\r\n"));
    const int id = CreatureNamed("Mira Vell");
    ASSERT_GT(id, 0);
    EXPECT_EQ(Stored(id, "Gender").toString(), "F");
    EXPECT_EQ(Stored(id, "SubRace").toString(), "Grey");
    EXPECT_EQ(Stored(id, "race_id").toInt(), 3);
    EXPECT_EQ(Stored(id, "Alignment").toString(), "CG");
    EXPECT_EQ(Stored(id, "Intel_base").toInt(), 17);
    EXPECT_EQ(Stored(id, "Hp").toInt(), 14);
    EXPECT_EQ(Stored(id, "Languages").toString(), "Common, Elven");
    EXPECT_TRUE(Stored(id, "Notes").toString().contains("\r\nPrimary Motivation: Knowledge\r\n"));

    const QVariantMap creature { { "id", id } };
    EXPECT_EQ(Select("select group_concat(Class_ID || ':' || Level || ':' || level_base, ' ') from "
                     "(select * from char_classes where being_id = :id order by Class_ID)",
                  creature)
                  .toString(),
        "Fighter:1:1 Wizard:3:3");
    EXPECT_EQ(
        Select("select group_concat(s.Name || ':' || coalesce(c.SubType, '') || ':' || c.RanksFull, ' ') "
               "from char_skills c join skills s on s.ID = c.skill_id where c.Creat_id = :id",
            creature)
            .toString(),
        "Concentration::6.0 Knowledge (arcana)::6.0");
    EXPECT_EQ(Select("select group_concat(f.name || ':' || coalesce(c.SubType, ''), ' ') from char_feats c "
                     "join feats f on f.ID = c.feat_id where c.char_id = :id",
                  creature)
                  .toString(),
        "Scribe Scroll: Weapon Focus:Longsword");
    EXPECT_EQ(
        Select("select group_concat(Class_ID, ' ') from creat_spell_class where Creat_id = :id", creature)
            .toString(),
        "Wiz");
    EXPECT_EQ(Select("select group_concat(s.Name || ':' || k.Level || ':' || k.Num, ' ') from spells_known k "
                     "join spells s on s.ID = k.Spell_id where k.Creat_id = :id and k.Class_ID = 'Wiz'",
                  creature)
                  .toString(),
        "Detect Magic:0:0 Light:0:0 Magic Missile:1:0");
    // The figures the program works out from what it imported differ from the block's, and it says so.
    // All of it in one message.
    EXPECT_EQ(program->messages,
        QStringList { "Mira Vell: couldn't find the skills Juggling; the feats Napping; the spells Zap.\n"
                      "Mira Vell was imported with CR 4 (the block gives 0.5)." });
}

// A commoner of the first level is a CR 1/2 creature, as the block says: it is stored so, with nothing
// to report.
TEST_F(CreatureTextImportTest, AFirstLevelCommonerKeepsTheHalfChallengeRatingOfItsBlock)
{
    CreatureTextImport::AddCreatures(QStringLiteral(
        "Tam Orrin, Male Human Commoner1: CR 1/2; Size M; HP 4; Spd 30ft; AC 10; AL N; "
        "Str 11, Dex 10, Con 12, Int 9, Wis 10, Cha 10.\r\n"));
    const int id = CreatureNamed("Tam Orrin");
    ASSERT_GT(id, 0);
    EXPECT_DOUBLE_EQ(Stored(id, "CR").toDouble(), 0.5);
    EXPECT_TRUE(program->messages.isEmpty()) << program->messages.join(u'\n').toStdString();
}

// A block prints scores with its race's adjustments in them: the creature shows the block's scores, and
// its bases are the scores without the adjustments the rules add again.
TEST_F(CreatureTextImportTest, TheBlocksScoresIncludeTheRacesAdjustments)
{
    const struct
    {
        const char *block;
        std::array<int, 6> scores, bases;
        int fort;
    } cases[] = {
        { "Grusk, Male Half-Orc Fighter1: CR 1; Size M; HP 12; Spd 30ft; AC 10; AL CN; "
          "Str 17, Dex 10, Con 14, Int 8, Wis 10, Cha 6.",
            { 17, 10, 14, 8, 10, 6 }, { 15, 10, 14, 10, 10, 8 }, 4 },
        { "Thora, Female Dwarf Fighter1: CR 1; Size M; HP 13; Spd 20ft; AC 10; AL LG; "
          "Str 14, Dex 10, Con 16, Int 10, Wis 12, Cha 8.",
            { 14, 10, 16, 10, 12, 8 }, { 14, 10, 14, 10, 12, 10 }, 5 },
        { "Pell, Male Human Fighter1: CR 1; Size M; HP 11; Spd 30ft; AC 10; AL N; "
          "Str 13, Dex 10, Con 12, Int 10, Wis 10, Cha 9.",
            { 13, 10, 12, 10, 10, 9 }, { 13, 10, 12, 10, 10, 9 }, 3 },
    };
    const char *const scoreFields[6] = { "Str", "Dex", "Con", "Intel", "Wis", "Cha" };
    const char *const baseFields[6]
        = { "Str_base", "Dex_base", "Con_base", "Intel_base", "Wis_base", "Cha_base" };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.block);
        CreatureTextImport::AddCreatures(QLatin1String(c.block));
        const int id = CreatureNamed(QString::fromLatin1(c.block).section(u',', 0, 0));
        ASSERT_GT(id, 0);
        std::array<int, 6> scores {}, bases {};
        for (int a = 0; a < 6; ++a) {
            scores[a] = Stored(id, scoreFields[a]).toInt();
            bases[a] = Stored(id, baseFields[a]).toInt();
        }
        EXPECT_EQ(scores, c.scores);
        EXPECT_EQ(bases, c.bases);
        EXPECT_EQ(Stored(id, "Fort").toInt(), c.fort);
    }
}

// Names match the rules in any case; the possessions become the creature's items (coins its gold), so its
// armour class comes out as the block's. What the catalogue lacks is reported, and so is an armour class
// that the imported gear does not give.
TEST_F(CreatureTextImportTest, NamesMatchInAnyCaseAndPossessionsBecomeItems)
{
    CreatureTextImport::AddCreatures(QStringLiteral(
        "Tarn, Male Human Wizard1: CR 1; Size M; HP 6; Spd 20ft; AC 17; AL LN; "
        "Str 15, Dex 12, Con 14, Int 13, Wis 10, Cha 8.\r\n"
        "Skills and Feats: concentration +6 (4 Ranks), move silently +1 (1 Ranks); power attack.\r\n"
        "Wizard Spells Known: 0- detect magic, LIGHT.\r\n"
        "Possessions: Scale mail, heavy steel shield, longsword, 3 javelins, 2 potions of cure light wounds "
        "(in a pouch), lucky coin, 25 gp, 5 sp.\r\n"
        "------\r\n"
        "Bare, Male Human Wizard1: CR 1; Size M; HP 6; Spd 30ft; AC 17; AL LN; "
        "Str 15, Dex 12, Con 14, Int 13, Wis 10, Cha 8.\r\n"));
    const int id = CreatureNamed("Tarn");
    ASSERT_GT(id, 0);
    const QVariantMap creature { { "id", id } };
    EXPECT_EQ(Select("select group_concat(Name, ', ') from (select s.Name from char_skills c join skills s "
                     "on s.ID = c.skill_id where c.Creat_id = :id order by s.Name)",
                  creature)
                  .toString(),
        "Concentration, Move Silently");
    EXPECT_EQ(Select("select group_concat(f.name, ', ') from char_feats c join feats f on f.ID = c.feat_id "
                     "where c.char_id = :id",
                  creature)
                  .toString(),
        "Power Attack");
    EXPECT_EQ(Select("select count(*) from spells_known where Creat_id = :id", creature).toInt(), 2);
    EXPECT_EQ(Select("select group_concat(Name || ':' || Qty || ':' || isActive, ', ') from "
                     "(select * from itemInst where OwnerCreatID = :id order by Name)",
                  creature)
                  .toString(),
        "Heavy steel shield:1:E, Javelin:3:E, Longsword:1:E, Potion of cure light wounds:2:C, Scale mail:1:E");
    EXPECT_DOUBLE_EQ(Stored(id, "Gold").toDouble(), 25.5);
    EXPECT_EQ(Stored(id, "AC").toInt(), 17);
    EXPECT_EQ(program->messages,
        QStringList { "Tarn: couldn't find the possessions lucky coin (add them by hand).\n"
                      "Bare was imported with AC 11 (the block gives 17)." });
}

// Hit points the creature's dice cannot come to are noted as the armour class is; figures that come out as
// the block's are not.
TEST_F(CreatureTextImportTest, HitPointsOtherThanTheBlocksAreNoted)
{
    CreatureTextImport::AddCreatures(
        QStringLiteral("Frail, Male Human Fighter1: CR 1; Size M; HP 2; Spd 30ft; AC 10; AL N; "
                       "Str 10, Dex 10, Con 18, Int 10, Wis 10, Cha 10.\r\n"
                       "------\r\n"
                       "Sound, Male Human Fighter1: CR 1; Size M; HP 8; Spd 30ft; AC 10; AL N; "
                       "Str 10, Dex 10, Con 10, Int 10, Wis 10, Cha 10.\r\n"));
    const int frail = CreatureNamed("Frail");
    ASSERT_GT(frail, 0);
    const int stored = Stored(frail, "Hp").toInt();
    ASSERT_NE(stored, 2);
    EXPECT_EQ(Stored(CreatureNamed("Sound"), "Hp").toInt(), 8);
    EXPECT_EQ(program->messages.join(u'|'),
        QStringLiteral("Frail was imported with HP %1 (the block gives 2).").arg(stored))
        << program->messages.join(u'|').toStdString();
}

// A block whose race the rules lack is reported and writes nothing; the blocks around it are imported.
TEST_F(CreatureTextImportTest, ABlockWithAnUnknownRaceWritesNothing)
{
    const char *tables[]
        = { "being", "char_classes", "char_skills", "char_feats", "creat_spell_class", "spells_known" };
    std::vector<int> before;
    for (const char *table : tables)
        before.push_back(Count(table));
    CreatureTextImport::AddCreatures(QStringLiteral(
        "Nobody, Male Gnomeling Fighter2: CR 1\nSkills and Feats: Climb +5 (4 Ranks); Power Attack\n"
        "Wizard Spells Known: 0- Light\n------\nSomebody, Male Human Fighter1: CR 1\n"));
    EXPECT_EQ(program->messages, QStringList { "Nobody: not imported, its race \"Gnomeling\" was not found." });
    EXPECT_EQ(CreatureNamed("Nobody"), 0);
    EXPECT_GT(CreatureNamed("Somebody"), 0);
    before[0] += 1;
    before[1] += 1;
    for (size_t t = 0; t < std::size(tables); ++t)
        EXPECT_EQ(Count(tables[t]), before[t]) << tables[t];
}

// A text naming many names the rules lack asks nothing per name: one message tells them all, shortened to
// what a window can show, and the creatures are imported without them.
TEST_F(CreatureTextImportTest, ManyUnknownNamesAreToldInOneShortMessage)
{
    QString text;
    for (int creature = 1; creature <= 60; ++creature) {
        QStringList skills, feats;
        for (int i = 1; i <= 50; ++i) {
            skills << QStringLiteral("Skill%1 +1 (1 Ranks)").arg(i);
            feats << QStringLiteral("Feat%1").arg(i);
        }
        text += QStringLiteral("Grunt %1, Male Human Fighter1: CR 1\nSkills and Feats: %2; %3\n------\n")
                    .arg(creature)
                    .arg(skills.join(QStringLiteral(", ")), feats.join(QStringLiteral(", ")));
    }
    CreatureTextImport::AddCreatures(text);
    ASSERT_EQ(program->messages.size(), 1);
    const QString message = program->messages.first();
    EXPECT_TRUE(message.startsWith("Grunt 1: couldn't find the skills Skill1, Skill2, ")) << message.left(200).toStdString();
    EXPECT_TRUE(message.contains("Skill20 and 30 more; the feats Feat1, ")) << message.left(400).toStdString();
    EXPECT_TRUE(message.contains(QRegularExpression("\n\\.\\.\\. and \\d+ more\\.$"))) << message.right(200).toStdString();
    EXPECT_LT(message.size(), 20000);
    EXPECT_GT(CreatureNamed("Grunt 60"), 0);
}

// A pasted block of a few megabytes with hundreds of thousands of unknown skills is read in one pass: run
// from a script, as the import window runs it, it ends well within the program's script limit and the
// creature is stored whole.
TEST_F(CreatureTextImportTest, AHugeBlockOfUnknownSkillsImportsWithinTheScriptLimit)
{
    ASSERT_EQ(program->rules().TimeLimit(), ScriptHost::defaultTimeLimitMs);
#if defined(__SANITIZE_ADDRESS__) // the sanitizer's build runs about ten times slower
    constexpr int unknown = 30000;
#else
    constexpr int unknown = 300000;
#endif
    QString text = QStringLiteral("Huge, Male Human Fighter1: CR 1\r\nSkills and Feats: ");
    for (int i = 0; i < unknown; ++i)
        text += QStringLiteral("Qs%1 +1 (1 Ranks), ").arg(i);
    text += QStringLiteral("Climb +1 (1 Ranks); Power Attack\r\n");
    ASSERT_GT(text.size(), unknown * 20);
    scriptHost->Variables().SetExternString(text);
    EXPECT_TRUE(manager->RunScript(QStringLiteral("addCreatures( externString )")));
    const int id = CreatureNamed("Huge");
    ASSERT_GT(id, 0);
    EXPECT_EQ(Select("select count(*) from char_feats where char_id = :id", { { "id", id } }).toInt(), 1);
    EXPECT_EQ(Select("select count(*) from char_skills where Creat_id = :id", { { "id", id } }).toInt(), 1);
    ASSERT_EQ(program->messages.size(), 1);
    EXPECT_TRUE(program->messages.first().contains(QStringLiteral("and %1 more").arg(unknown - 20)))
        << program->messages.first().left(300).toStdString();
}

// A block with a line the import cannot read is named and left out, and the blocks after it come in.
TEST_F(CreatureTextImportTest, ABlockWithAnUnreadableChallengeRatingIsLeftOutAndTheRestImported)
{
    const int creatures = Count("being");
    const int skills = Count("char_skills");
    CreatureTextImport::AddCreatures(QStringLiteral(
        "First, Male Human Fighter1: CR 1\n------\nSecond, Male Human Fighter1: CR lots\n"
        "Skills and Feats: Climb +5 (4 Ranks); Power Attack\n------\nThird, Male Dwarf Fighter1: CR 1\n"));
    EXPECT_EQ(Count("being"), creatures + 2);
    EXPECT_GT(CreatureNamed("First"), 0);
    EXPECT_EQ(CreatureNamed("Second"), 0);
    EXPECT_GT(CreatureNamed("Third"), 0);
    EXPECT_EQ(Count("char_skills"), skills);
    EXPECT_EQ(CreatureTextImport::LastOutcome().imported, 2);
    EXPECT_EQ(CreatureTextImport::LastOutcome().notImported, 1);
    ASSERT_EQ(program->messages.size(), 1);
    EXPECT_TRUE(program->messages.first().contains(
        "Second (line 3) was not imported: The challenge rating \"lots\" is neither a whole number nor a "
        "fraction."))
        << program->messages.first().toStdString();
}

// Each block is told before it is imported, with its number and the number of blocks; the game master's
// stop ends the import before that block and the outcome says how many creatures were stored.
TEST_F(CreatureTextImportTest, TheImportToldEachBlockAndStoppedThereKeepsWhatItStored)
{
    const int creatures = Count("being");
    QStringList told;
    CreatureTextImport::SetProgress([&told](int block, int blocks) {
        told.append(QStringLiteral("%1 of %2").arg(block).arg(blocks));
        return block < 3;
    });
    const auto noProgress = qScopeGuard([] { CreatureTextImport::SetProgress({}); });
    CreatureTextImport::AddCreatures(
        QStringLiteral("First, Male Human Fighter1: CR 1\n------\nSecond, Male Human Fighter1: CR 1\n------\n"
                       "Third, Male Dwarf Fighter1: CR 1\n------\nFourth, Male Dwarf Fighter1: CR 1\n"));
    // Block 0: the blocks are done, before the import says what it found.
    EXPECT_EQ(told, QStringList({ "1 of 4", "2 of 4", "3 of 4", "0 of 4" }));
    EXPECT_EQ(Count("being"), creatures + 2);
    EXPECT_EQ(CreatureNamed("Third"), 0);
    const CreatureTextImport::Outcome &outcome = CreatureTextImport::LastOutcome();
    EXPECT_EQ(outcome.imported, 2);
    EXPECT_TRUE(outcome.stoppedByUser);
    EXPECT_EQ(CreatureTextImport::OutcomeText(),
        "Import stopped before Third (line 5): stored 2 of 4 creature(s).");
    EXPECT_FALSE(BulkCreatureAdd);
}

// A creature whose rule script is stopped by the script limits ends the import there: the blocks after it
// are not imported, and the outcome names it and counts what was stored rather than reading as a failed
// import of everything.
TEST_F(CreatureTextImportTest, ACreatureWhoseRuleScriptIsStoppedEndsTheImportThere)
{
    const int creatures = Count("being");
    program->rules().SetTimeLimit(300);
    const auto limitBack
        = qScopeGuard([this] { program->rules().SetTimeLimit(ScriptHost::defaultTimeLimitMs); });
    ASSERT_TRUE(manager->RunScript(QStringLiteral(
        "var blocksLeft = 2; g_reAddCreature = function() { if (--blocksLeft == 0) for (;;) {} };")));
    scriptHost->Variables().SetExternString(QStringLiteral(
        "First, Male Human Fighter1: CR 1\r\n------\r\nSecond, Male Human Fighter1: CR 1\r\n------\r\n"
        "Third, Male Dwarf Fighter1: CR 1\r\n"));
    EXPECT_FALSE(manager->RunScript(QStringLiteral("addCreatures( externString )")));
    ASSERT_EQ(program->scriptErrors.size(), 1);
    EXPECT_EQ(program->scriptErrors.front().message, "Script stopped: it ran longer than 300 ms");
    program->scriptErrors.clear();
    EXPECT_EQ(Count("being"), creatures + 2);
    EXPECT_EQ(CreatureNamed("Third"), 0);
    EXPECT_FALSE(CreatureTextImport::LastOutcome().stoppedByUser);
    EXPECT_EQ(
        CreatureTextImport::OutcomeText(), "Import stopped at Second (line 3): stored 2 of 3 creature(s).");
}

// A stop asked of the expression console while it ran nothing is for its own next run: it does not end an
// import the rule engine runs.
TEST_F(CreatureTextImportTest, AStopLeftOnTheIdleConsoleDoesNotEndTheImport)
{
    scriptHost->script.Stop();
    ASSERT_TRUE(scriptHost->script.StopRequested());
    scriptHost->Variables().SetExternString(QStringLiteral(
        "First, Male Human Fighter1: CR 1\r\n------\r\nSecond, Male Human Fighter1: CR 1\r\n"));
    EXPECT_TRUE(manager->RunScript(QStringLiteral("addCreatures( externString )")));
    EXPECT_GT(CreatureNamed("Second"), 0);
    EXPECT_EQ(CreatureTextImport::OutcomeText(), "Import Completed.");
}

// A write that fails ends the import: what came before stays, the creature being written leaves no
// record or row, nothing stays in edit state, and the import's settings are put back.
TEST_F(CreatureTextImportTest, AFailedImportLeavesNoHalfImportedCreature)
{
    TdmDb &data = program->data();
    TTable *being = data.tabBeing;
    TDataSource *master = being->MasterSource();
    const QString featIndex = data.tabFeats->IndexFieldNames();
    const QString skillIndex = data.tabSkills->IndexFieldNames();
    const int listView = data.Creatures().CreatureListView;
    manager->SetOption("StatblockUpdate", false);
    struct Case
    {
        const char *why;
        const char *failing;
        const char *error;
    };
    const Case cases[] = {
        { "a class named twice breaks the class table's key", "Second, Male Human Fighter1/Fighter2: CR 1",
            "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const int creatures = Count("being");
        const int classes = Count("char_classes");
        const int skills = Count("char_skills");
        const QString text = QStringLiteral("First, Male Human Fighter1: CR 1\n------\n")
            + QLatin1String(c.failing)
            + QStringLiteral(
                "\nSkills and Feats: Climb +5 (4 Ranks); Power Attack\n------\nThird, Dwarf: CR 1\n");
        try {
            CreatureTextImport::AddCreatures(text);
            ADD_FAILURE() << "the import reports the failure";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QLatin1String(c.error))) << e.what();
        }
        EXPECT_EQ(Count("being"), creatures + 1) << "the first block stays, the rest is not imported";
        EXPECT_EQ(Select("select count(*) from being where Name in ('Second', 'Third')").toInt(), 0);
        EXPECT_EQ(Count("char_classes"), classes + 1);
        EXPECT_EQ(Count("char_skills"), skills);
        EXPECT_EQ(being->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(being->MasterSource(), master);
        EXPECT_EQ(data.tabFeats->IndexFieldNames(), featIndex);
        EXPECT_EQ(data.tabSkills->IndexFieldNames(), skillIndex);
        EXPECT_EQ(data.Creatures().CreatureListView, listView);
        EXPECT_FALSE(BulkCreatureAdd);
        EXPECT_FALSE(manager->GetOption("StatblockUpdate").toBool());
        being->Refresh();
        for (const char *name : { "Second", "Third" })
            EXPECT_FALSE(being->Locate("Name", QLatin1String(name))) << "no undone record in view";
    }
}

// The scripts reach the import by its host functions, with the text handed over as externString.
TEST_F(CreatureTextImportTest, ScriptsImportThroughAddCreatures)
{
    scriptHost->Variables().SetExternString(
        QStringLiteral("Ragna, Female Human Barbarian2: CR 2; HP 20\r\n"));
    EXPECT_TRUE(manager->RunScript(QStringLiteral("addCreatures( externString )")));
    const int id = CreatureNamed("Ragna");
    ASSERT_GT(id, 0);
    EXPECT_EQ(Stored(id, "Hp").toInt(), 20);
    // A creature without hit points of its own gets them rolled.
    scriptHost->Variables().SetExternString(QStringLiteral("Roll, Male Human Fighter3: CR 3\r\n"));
    EXPECT_TRUE(manager->RunScript(QStringLiteral("addCreatures( externString )")));
    EXPECT_GE(Stored(CreatureNamed("Roll"), "Hp_base").toInt(), 3);
    // A block left out is no script error: the import goes on and says which it left out.
    scriptHost->Variables().SetExternString(QStringLiteral("Broken, Human: CR x\r\n"));
    EXPECT_TRUE(manager->RunScript(QStringLiteral("addCreatures( externString )")));
    EXPECT_EQ(CreatureNamed("Broken"), 0);
    ASSERT_FALSE(program->messages.isEmpty());
    EXPECT_TRUE(program->messages.last().contains("challenge rating"))
        << program->messages.last().toStdString();
}

} // namespace
