// The encounter on the starter campaign: who is in it on which side, the experience award, and
// creatures made from rows, stored in the game database.

#include "StarterProgram.h"
#include "TestFolders.h"

#include "platform/db/TQuery.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/CreatureTextImport.h"
#include "qordesk/encounters/CreatureRows.h"
#include "qordesk/encounters/EncounterParties.h"
#include "qordesk/encounters/ExperienceAward.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Tests for encounter handling on the starter campaign. Each test gets a fresh StarterProgram,
// drives EncounterParties, ExperienceAward and CreatureRows, and then checks what they stored. The
// checks read the `being` table through their own SQL rather than trusting the answers the API
// gives back. In the stored columns, InEncounter goes 1 when active, 2 when defeated and 3 once
// the experience for it is paid. PlayerEncounter holds 10 for the players' side, 11 for the
// opponents' side and 0 once removed. The experience tests depend on call order: opponents are
// defeated first, then Calculate, then Apply, which marks them processed.
constexpr int tharn = 2001, wolf1 = 2101, wolf2 = 2102, goblin1 = 2103;
// The members of group 1 in ascending ID order; tharn is its first member. Tests compare sorted ID
// lists against this.
const QList<int> party { 2001, 2002, 2003, 2004 };

class EncounterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
    }
    TdmDb &db() { return program->data(); }

    // A stored field of one creature; -1 when there is no such creature.
    double field(int id, const char *name)
    {
        TQuery query;
        query.SetDatabase(db().db);
        // The column name is spliced into the SQL text, so it must be a real column of `being`.
        // The result comes back as a double, so integer expectations compare by value.
        query.SetSQL(QStringLiteral("select %1 from being where ID = %2").arg(QLatin1String(name)).arg(id));
        query.Open();
        return query.Eof() ? -1 : query.Fields().at(0)->AsFloat();
    }
    QString text(int id, const char *name)
    {
        TQuery query;
        query.SetDatabase(db().db);
        query.SetSQL(QStringLiteral("select %1 from being where ID = %2").arg(QLatin1String(name)).arg(id));
        query.Open();
        // Gives an empty string, not -1, when the creature is missing.
        return query.Eof() ? QString() : query.Fields().at(0)->AsString();
    }
    QList<int> ids(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(db().db);
        query.SetSQL(sql);
        query.Open();
        QList<int> found;
        // The SQL must yield a column named ID. The list is sorted so that comparisons do not
        // depend on the order the database returns rows in.
        for (query.First(); !query.Eof(); query.Next())
            found.append(query.FieldByName(QStringLiteral("ID"))->AsInteger());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Runs the same query the program uses to list a side, so these checks match what the program
    // would show.
    QList<int> side(bool players) { return ids(EncounterParties::PartyQuery(players)); }
    void setField(int id, const char *name, const QVariant &value)
    {
        // The column name is spliced into the text; the value and the ID are bound as the named
        // parameters v and id.
        db().ExecSQL(QStringLiteral("update being set %1 = :v where ID = :id").arg(QLatin1String(name)),
            { { QStringLiteral("v"), value }, { QStringLiteral("id"), id } });
    }

    std::unique_ptr<StarterProgram> program;
};

TEST_F(EncounterTest, GroupsAndCreaturesGoOnTheirSidesAndComeOffAgain)
{
    // The party's group on the players' side, the wolves' group and one goblin against them.
    EXPECT_EQ(EncounterParties::Add(db(), { 1 }, EncounterParty::Players, true), 4);
    // With true, the IDs are groups and the return is the number of creatures added: group 1
    // brings 4 and group 2 brings its 2 wolves. With false, as in the next line, the IDs are
    // single creatures.
    EXPECT_EQ(EncounterParties::Add(db(), { 2 }, EncounterParty::Opponents, true), 2);
    EncounterParties::Add(db(), { goblin1 }, EncounterParty::Opponents, false);
    EXPECT_EQ(side(true), party);
    EXPECT_EQ(side(false), (QList<int> { wolf1, wolf2, goblin1 }));
    // Adding one already in it makes it active again and moves it.
    EncounterParties::SetStatus(db(), wolf1, 2);
    EncounterParties::Add(db(), { wolf1 }, EncounterParty::Players, false);
    // Status 2 is undone (back to 1) and the side changes from 11 to 10.
    EXPECT_EQ(field(wolf1, "InEncounter"), 1);
    EXPECT_EQ(field(wolf1, "PlayerEncounter"), 10);
    // The unknown ID 999999 is not counted, so the return is 1.
    EXPECT_EQ(EncounterParties::Remove(db(), { wolf1, 999999 }), 1);
    EXPECT_EQ(field(wolf1, "PlayerEncounter"), 0);

    // "Not Present" drops it from the lists and keeps its side; a status out of range writes nothing.
    EXPECT_TRUE(EncounterParties::SetStatus(db(), goblin1, 0));
    EXPECT_EQ(field(goblin1, "PlayerEncounter"), 11);
    EXPECT_FALSE(EncounterParties::SetStatus(db(), wolf2, 4));
    EXPECT_FALSE(EncounterParties::SetStatus(db(), 999999, 2));
    // The refused status 4 leaves wolf2's InEncounter at 1.
    EXPECT_EQ(field(wolf2, "InEncounter"), 1);

    // The opponents' "All" clears everyone in the encounter not on the players' side, party 0 included.
    setField(goblin1, "InEncounter", 1);
    setField(goblin1, "PlayerEncounter", 0);
    // wolf1 is gone and goblin1 was set to status 0, so before these field writes the opponents'
    // list held only wolf2. A creature with party 0 counts as not on the players' side.
    EXPECT_EQ(side(false), (QList<int> { wolf2, goblin1 }));
    // Clear(false) returns the number cleared and leaves the players alone; Clear(true) then takes
    // all 4 of the party.
    EXPECT_EQ(EncounterParties::Clear(db(), false), 2);
    EXPECT_TRUE(side(false).isEmpty());
    EXPECT_EQ(side(true), party);
    EXPECT_EQ(EncounterParties::Clear(db(), true), 4);
    EXPECT_TRUE(side(true).isEmpty());
}

TEST_F(EncounterTest, ActiveAndFlatFootedToggle)
{
    setField(tharn, "Activ", 2);
    setField(tharn, "FlatFooted", 0);
    EXPECT_TRUE(EncounterParties::ToggleActive(db(), tharn));
    // Activ starts at 2 so the test shows that the toggle maps any value other than 1 to 1, and 1
    // to 0.
    EXPECT_EQ(field(tharn, "Activ"), 1); // any value but 1 becomes 1
    EncounterParties::ToggleActive(db(), tharn);
    EXPECT_EQ(field(tharn, "Activ"), 0);
    EncounterParties::ToggleFlatFooted(db(), tharn);
    EXPECT_EQ(field(tharn, "FlatFooted"), 1);
    // A missing creature returns false.
    EXPECT_FALSE(EncounterParties::ToggleActive(db(), 999999));
}

TEST_F(EncounterTest, SourcesListTheirCandidatesWithBoundValues)
{
    struct Case
    {
        EncounterParties::SourceMode mode;
        int group;
        QList<int> expected; // the IDs listed, or empty to check only that it runs
    };
    using Mode = EncounterParties::SourceMode;
    const Case cases[] = {
        { Mode::AdventureGroups, 0, { 1, 2, 3, 4, 5 } },
        { Mode::OneGroup, 2, { wolf1, wolf2 } },
        { Mode::AllGroups, 0, { 1, 2, 3, 4, 5 } },
    };
    for (const Case &c : cases) {
        // Source returns the SQL together with a map of parameters. Each parameter is bound by
        // name before Open, and the rows carry a lowercase "id" column.
        const auto statement = EncounterParties::Source(db(), c.mode, c.group);
        TQuery query;
        query.SetDatabase(db().db);
        query.SetSQL(statement.sql);
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
            query.ParamByName(it.key()).SetValue(it.value());
        query.Open();
        QList<int> found;
        for (query.First(); !query.Eof(); query.Next())
            found.append(query.FieldByName(QStringLiteral("id"))->AsInteger());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected) << int(c.mode);
    }
    // The current map lists the party and the wolves standing on it.
    const auto map = EncounterParties::Source(db(), Mode::CurrentMap);
    TQuery query;
    query.SetDatabase(db().db);
    query.SetSQL(map.sql);
    // Only the "adventure" parameter is bound for CurrentMap. At least 6 rows are expected: the
    // four party members and the two wolves.
    query.ParamByName(QStringLiteral("adventure")).SetValue(map.params.value(QStringLiteral("adventure")));
    query.Open();
    EXPECT_GE(query.RecordCount(), 6);
}

TEST_F(EncounterTest, TheXpTableFollowsItsRowsAndColumns)
{
    struct Case
    {
        double cr;
        int level;
        double xp;
    } const cases[] = { { 3, 1, 666 }, { 5.5, 5, 333 }, { 1, 2, 444 }, { 0.5, 0, 1333 }, { 25, 0, 6666 },
        { 19, 24, 333 }, { 3, -2, 1333 } };
    // The cases cover a fractional CR (0.5, 5.5), party levels of 0, -2 and 24, and CR 25, each
    // with the value the table must return.
    for (const Case &c : cases)
        EXPECT_EQ(XPTable::Lookup(c.cr, c.level), c.xp) << c.cr << " " << c.level;
}

TEST_F(EncounterTest, CalculateSharesTheDefeatedOpponentsExperienceAndApplyPaysIt)
{
    EncounterParties::Add(db(), { 1 }, EncounterParty::Players, true);
    EncounterParties::Add(db(), { 2, 3 }, EncounterParty::Opponents, true);
    EncounterParties::SetStatus(db(), wolf1, 2);
    EncounterParties::SetStatus(db(), wolf2, 2);
    // Status 3 marks a creature already processed, so only the two wolves at status 2 count.
    EncounterParties::SetStatus(db(), goblin1, 3); // already paid for: counts nothing

    // The rule library's award: a CR 1 wolf gives a level 1 party 300, shared by four.
    const ExperienceShare share = ExperienceAward::Calculate(db(), QStringLiteral("0"), QStringLiteral("1.0"));
    // Two wolves at 300 each make 600, split among the 4 players in the encounter: 150 each.
    EXPECT_EQ(share.players, 4);
    EXPECT_EQ(share.partyLevel, 1);
    EXPECT_EQ(share.total, 600);
    EXPECT_EQ(share.perMember, 150);

    // Bonus and multiplier: 1.5 x (100 + 1000) / 3 players with a table that gives 500 a creature.
    const auto flat = [](double, int) { return 500.0; };
    EncounterParties::Remove(db(), { 2004 });
    // With 2004 removed, 3 players remain. The table gives 2 x 500 = 1000, and the bonus " 100xp"
    // is read as 100. So 1.5 x (100 + 1000) / 3 = 550.
    const ExperienceShare bonus = ExperienceAward::Calculate(db(), QStringLiteral(" 100xp"), QStringLiteral("1.5"), flat);
    EXPECT_EQ(bonus.total, 1000);
    EXPECT_EQ(bonus.perMember, 550);
    // A bonus and multiplier that cannot be read give a share of 0.
    EXPECT_EQ(ExperienceAward::Calculate(db(), QStringLiteral("x"), QStringLiteral("y"), flat).perMember, 0);

    // An award that is not a whole number above 0 changes nothing.
    for (const char *refused : { "", "0", "-5", "abc" }) {
        // Each refused amount must leave both the opponents' statuses and the players' Xp
        // unchanged.
        const auto outcome = ExperienceAward::Apply(db(), QLatin1String(refused));
        EXPECT_FALSE(outcome.refusal.isEmpty()) << refused;
        EXPECT_EQ(field(wolf1, "InEncounter"), 2) << refused;
        EXPECT_EQ(field(tharn, "Xp"), 0) << refused;
    }
    const auto paid = ExperienceAward::Apply(db(), QStringLiteral("150"));
    EXPECT_TRUE(paid.refusal.isEmpty());
    // paid counts the 3 players still in the encounter and processed counts the 2 wolves, which
    // move from 2 to 3. goblin1 stays at 3 and is not processed again.
    EXPECT_EQ(paid.paid, 3);
    EXPECT_EQ(paid.processed, 2);
    EXPECT_EQ(field(tharn, "Xp"), 150);
    EXPECT_EQ(field(2004, "Xp"), 0); // no longer in the encounter
    EXPECT_EQ(field(wolf1, "InEncounter"), 3);
    EXPECT_EQ(field(goblin1, "InEncounter"), 3);
    // Calculating again counts only opponents defeated since.
    EXPECT_EQ(ExperienceAward::Calculate(db(), QStringLiteral("0"), QStringLiteral("1")).total, 0);
}

// A killed opponent still marked active is paid for: at -10 hit points or with an active "Dead"
// condition. A dying one is not defeated yet.
TEST_F(EncounterTest, DeadOpponentsCountAsDefeatedWithoutTheirStatusSetByHand)
{
    EncounterParties::Add(db(), { 1 }, EncounterParty::Players, true);
    EncounterParties::Add(db(), { 2 }, EncounterParty::Opponents, true);
    EncounterParties::Add(db(), { goblin1 }, EncounterParty::Opponents, false);
    // -12 is at or below -10, so the wolf counts as dead even though its status is still 1.
    setField(wolf1, "Hp", -12);
    // An active condition named Dead marks wolf2 as defeated with no change to its hit points.
    db().ExecSQL(QStringLiteral("insert into beingConditions (BeingID, Src, SrcID, Active, Name) "
                                "values (:id, 'Spell', 1, 1, 'Dead')"),
        { { QStringLiteral("id"), wolf2 } });
    // -3 is dying but not dead, so goblin1 stays active and unpaid.
    setField(goblin1, "Hp", -3);

    const ExperienceShare share = ExperienceAward::Calculate(db(), QStringLiteral("0"), QStringLiteral("1"));
    EXPECT_EQ(share.total, 600); // the two wolves, 300 each
    const auto paid = ExperienceAward::Apply(db(), QString::number(share.perMember));
    EXPECT_TRUE(paid.refusal.isEmpty());
    EXPECT_EQ(paid.processed, 2);
    EXPECT_EQ(field(wolf1, "InEncounter"), 3);
    EXPECT_EQ(field(wolf2, "InEncounter"), 3);
    EXPECT_EQ(field(goblin1, "InEncounter"), 1);
    // Paid once: the dead are processed now.
    EXPECT_EQ(ExperienceAward::Calculate(db(), QStringLiteral("0"), QStringLiteral("1")).total, 0);
}

TEST_F(EncounterTest, WithoutPlayersThereIsNoShareAndNoAward)
{
    EncounterParties::Add(db(), { 2 }, EncounterParty::Opponents, true);
    EncounterParties::SetStatus(db(), wolf1, 2);
    const ExperienceShare share = ExperienceAward::Calculate(db(), QStringLiteral("100"), QStringLiteral("1"));
    EXPECT_EQ(share.players, 0);
    EXPECT_EQ(share.partyLevel, 0);
    EXPECT_EQ(share.perMember, 0);
    // The opponents' award is still totalled, but with no players there is no level and nothing to
    // share.
    EXPECT_GT(share.total, 0);
    const auto outcome = ExperienceAward::Apply(db(), QStringLiteral("100"));
    EXPECT_FALSE(outcome.refusal.isEmpty());
    // Apply is refused, so the defeated wolf is not marked processed and could still be paid
    // later.
    EXPECT_EQ(field(wolf1, "InEncounter"), 2);
}

TEST_F(EncounterTest, RowsBecomeHeadersNumberedAcrossRows)
{
    // The fields read as count, race, then two optional parts shown after the race, then the name,
    // then the race ID. The name "(race and number)" matches whatever its letter case, as the last
    // row shows.
    const QList<CreatureRow> rows { { "2", "Orc, Grey", "", "", "(race and number)", 103 },
        { "1", "Human", "Northern", "Fighter1", "Bran", 1 }, { "3", "Human", "", "", "Guard, captain", 1 },
        { "1", "Wolf", "", "", "(RACE and Number)", 110 } };
    // Numbering runs across all rows: the Orcs take 1 and 2, Bran takes 3 without showing it, the
    // Guards get 4 to 6 and the Wolf gets 7. Only the text before a comma is used, so "Orc, Grey"
    // names "Orc" and "Guard, captain" names "Guard". Headers are joined by a dashed line.
    EXPECT_EQ(CreatureRows::HeaderText(rows),
        "Orc (1), male Orc, Grey \n---------\nOrc (2), male Orc, Grey \n---------\n"
        "Bran, male Human (Northern) Fighter1\n---------\nGuard (4), male Human \n---------\n"
        "Guard (5), male Human \n---------\nGuard (6), male Human \n---------\nWolf (7), male Wolf ");
}

TEST_F(EncounterTest, BadRowsAreRefusedAndNothingIsMade)
{
    // The refusal cases must add no rows to `being`.
    const int before = ids(QStringLiteral("select ID from being")).size();
    struct Case
    {
        QList<CreatureRow> rows;
        const char *refusal;
    } const cases[] = {
        { {}, "You need to add entries first" },
        { { { "0", "Wolf", "", "", "(race and number)", 110 } }, "Every row asks for 0 creatures" },
        { { { "-1", "Wolf", "", "", "(race and number)", 110 } }, "Row 1: the number of creatures \"-1\"" },
        { { { "2.5", "Wolf", "", "", "(race and number)", 110 } }, "Row 1: the number of creatures \"2.5\"" },
        // Far more than an encounter needs held the program for minutes.
        { { { "100000", "Wolf", "", "", "(race and number)", 110 } },
            "Row 1 asks for 100000 creatures; at most 1000 are made at once." },
        { { { "1", "Wolf", "", "", "x", 110 }, { "1000000", "Wolf", "", "", "x", 110 } },
            "Row 2 asks for 1000000 creatures; at most 1000" },
        { { { "99999999999999999999", "Wolf", "", "", "x", 110 } }, "Row 1 asks for 99999999999999999999 creatures" },
        { { { "600", "Wolf", "", "", "(race and number)", 110 }, { "401", "Wolf", "", "", "x", 110 } },
            "The rows ask for 1001 creatures" },
    };
    // Only the start of each message is checked, so longer explanations after it still pass. The
    // last case refuses because 600 + 401 = 1001 is over the limit, although each row alone is
    // within it.
    for (const Case &c : cases)
        EXPECT_TRUE(CreatureRows::Create(db(), c.rows, 1, 11).message.startsWith(QLatin1String(c.refusal)))
            << c.refusal;
    EXPECT_EQ(ids(QStringLiteral("select ID from being")).size(), before);
}

TEST_F(EncounterTest, DoItMakesTheCreaturesInTheChosenStatusAndSide)
{
    // Every test that makes creatures installs this with nullptr before calling Create.
    CreatureTextImport::Install(nullptr);
    const QList<CreatureRow> rows { { "3", "Wolf", "", "", "(race and number)", 110 } };
    // Status 1 and the opponents' side, with an empty message meaning success.
    ASSERT_EQ(CreatureRows::Create(db(), rows, 1, EncounterParty::Opponents).message, QString());
    const QList<int> wolves = ids(QStringLiteral("select ID from being where Name like 'Wolf (%'"));
    ASSERT_EQ(wolves.size(), 3);
    for (int id : wolves) {
        EXPECT_EQ(field(id, "InEncounter"), 1);
        EXPECT_EQ(field(id, "PlayerEncounter"), 11);
        // The CR comes from the wolf race, since the row gives none.
        EXPECT_EQ(field(id, "CR"), 1);
    }
    // Create also records the chosen side and status as the program's defaults.
    EXPECT_EQ(manager->GetOption(QStringLiteral("OptDefaultEncounterParty")).toInt(), 11);
    EXPECT_EQ(manager->GetOption(QStringLiteral("OptDefaultEncounterStatus")).toInt(), 1);
    // Out of the encounter when so chosen.
    ASSERT_EQ(CreatureRows::Create(db(), { { "1", "Wolf", "", "", "Lone wolf", 110 } }, 0, 0).message, QString());
    const QList<int> lone = ids(QStringLiteral("select ID from being where Name = 'Lone wolf'"));
    ASSERT_EQ(lone.size(), 1);
    EXPECT_EQ(field(lone.front(), "InEncounter"), 0);
    EXPECT_EQ(field(lone.front(), "PlayerEncounter"), 0);
}

// A row for no creature is passed over, whatever its race; the other rows are made and numbered.
TEST_F(EncounterTest, RowWithNoCreatureIsPassedOver)
{
    CreatureTextImport::Install(nullptr);
    // The unknown race ID 987654 is not checked because the row asks for no creature.
    const QList<CreatureRow> rows { { "0", "Gone", "", "", "(race and number)", 987654 },
        { "2", "Wolf", "", "", "(race and number)", 110 } };
    ASSERT_EQ(CreatureRows::Create(db(), rows, 1, EncounterParty::Opponents).message, QString());
    // The zero row takes no numbers, so the wolves are still 1 and 2.
    EXPECT_EQ(ids(QStringLiteral("select ID from being where Name in ('Wolf (1)', 'Wolf (2)')")).size(), 2);
    EXPECT_TRUE(ids(QStringLiteral("select ID from being where Name like 'Gone%'")).isEmpty());
}

// A row whose race is gone (no race of its name) is left out and named; the other rows are made.
TEST_F(EncounterTest, RowsWhoseRaceIsGoneAreLeftOutAndNamedTheOthersMade)
{
    CreatureTextImport::Install(nullptr);
    // "Renamed" carries the wolf's ID 110 but is still refused, so the race is looked up by its
    // name and not its ID.
    const QList<CreatureRow> rows { { "2", "Wolf", "", "", "(race and number)", 110 },
        { "1", "Gone", "", "", "x", 987654 }, { "1", "Wolf", "", "", "Lone wolf", 110 },
        { "3", "Renamed", "", "", "y", 110 } };
    const CreatureRows::Outcome outcome = CreatureRows::Create(db(), rows, 1, EncounterParty::Opponents);
    // The three wolves from rows 1 and 3 are made. The message numbers the refused rows by their
    // place in the list, counting from 1.
    EXPECT_EQ(outcome.made, 3);
    EXPECT_EQ(outcome.message,
        "Not made:\nRow 2: the race \"Gone\" is no longer in the race table.\n"
        "Row 4: the race \"Renamed\" is no longer in the race table.");
    EXPECT_EQ(ids(QStringLiteral("select ID from being where Name in ('Wolf (1)', 'Wolf (2)', 'Lone wolf')")).size(), 3);
    EXPECT_TRUE(ids(QStringLiteral("select ID from being where Name in ('x', 'y') or Name like 'y (%'")).isEmpty());

    // With no row left, nothing is made and the rows are named all the same.
    const int before = ids(QStringLiteral("select ID from being")).size();
    // The same row on its own is now row 1 of its list.
    const CreatureRows::Outcome none = CreatureRows::Create(db(), { rows.at(1) }, 1, EncounterParty::Opponents);
    EXPECT_EQ(none.made, 0);
    EXPECT_EQ(none.message, "Not made:\nRow 1: the race \"Gone\" is no longer in the race table.");
    EXPECT_EQ(ids(QStringLiteral("select ID from being")).size(), before);
}

// Rows name no size or speed: each creature takes its race's, which its size modifiers and its movement
// need.
TEST_F(EncounterTest, CreaturesMadeFromRowsTakeTheirRacesSizeAndSpeed)
{
    CreatureTextImport::Install(nullptr);
    struct Case
    {
        const char *race;
        int raceId;
        const char *size;
        int speed;
    } const cases[] = {
        { "Human", 1, "Medium", 30 },
        { "Dwarf", 2, "Medium", 20 },
        { "Halfling", 7, "Small", 20 },
        { "Wolf", 110, "Medium", 50 },
    };
    for (const Case &c : cases) {
        const QString name = QStringLiteral("Rolled %1").arg(QLatin1String(c.race));
        // With status 0 and side 0 the creature stays out of the encounter; only its size and
        // speed are checked.
        ASSERT_EQ(CreatureRows::Create(db(), { { "1", c.race, "", "", name, c.raceId } }, 0, 0).message, QString())
            << c.race;
        const QList<int> made = ids(QStringLiteral("select ID from being where Name = '%1'").arg(name));
        ASSERT_EQ(made.size(), 1) << c.race;
        EXPECT_EQ(text(made.front(), "Size"), QLatin1String(c.size)) << c.race;
        // The base speed and the current speed must both match the race, as no modifiers apply.
        EXPECT_EQ(field(made.front(), "Speed_base"), c.speed) << c.race;
        EXPECT_EQ(field(made.front(), "Speed"), c.speed) << c.race;
    }
}

} // namespace
