/*
 * Builds one game database from the shipped schema, starter rows and rules, then checks its rows
 * across tables. The checks cover records that other rows name, the completeness of the core
 * rules, lists kept inside text fields against their tables, and recorded figures against the rule
 * tables. StarterRulesData creates the database once in SetUpTestSuite, and its tests only read it
 * through rows and count. StarterRulesFolder gives each test its own temporary folder and a
 * one-table StarterData. It checks how StarterRules::addTo joins rule files to that data, and how
 * NewDatabase::ensureShipped refuses a faulty rule row.
 */
#include "qordesk/core/data/StarterRules.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/data/StarterData.h"

#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One game database made from the shipped schema, starter rows and rules, shared by the checks below.
class StarterRulesData : public ::testing::Test
{
protected:
    // Runs once before the suite. If ensureShipped does not report Created, database stays null
    // and the message is kept, so each test then fails in SetUp with that message instead of
    // querying a missing file.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        const QString file = folder->filePath("game.db");
        const NewDatabase::Result result
            = NewDatabase::ensureShipped(file, TestFolders::contentFile("schema"));
        creation = result.message;
        if (result.outcome != NewDatabase::Outcome::Created)
            return;
        database = std::make_unique<TDatabase>();
        database->SetFileName(file);
        database->Open();
    }

    static void TearDownTestSuite()
    {
        // The database is released before the folder that holds its file is deleted.
        database.reset();
        folder.reset();
    }

    void SetUp() override { ASSERT_TRUE(database) << creation.toStdString(); }

    // The rows of a query, each as its values in column order.
    static QList<QVariantList> rows(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(database.get());
        query.SetSQL(sql);
        query.Open();
        QList<QVariantList> result;
        for (query.First(); !query.Eof(); query.Next()) {
            QVariantList row;
            for (int i = 0; i < query.FieldCount(); ++i)
                row.append(query.Fields().at(i)->Value());
            result.append(row);
        }
        return result;
    }

    // Takes the first column of the first row. QList::value returns a default for a missing row,
    // so an empty result reads as 0.
    static int count(const QString &sql) { return rows(sql).value(0).value(0).toInt(); }

    // Returns the "expected" object of rules/<table>.json. A file that cannot be opened gives an
    // empty object, so later figure lookups find nothing and their checks fail.
    static QJsonObject expected(const QString &table)
    {
        QFile file(QDir(TestFolders::contentFile("rules")).filePath(table + ".json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value("expected").toObject();
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline std::unique_ptr<TDatabase> database;
    static inline QString creation;
};

// A row of a detail table that names a record of a master table: detail.field must be master.key.
struct Reference
{
    const char *detail;
    const char *field;
    const char *master;
    const char *key;
    // Pasted into the SQL as written, inside parentheses.
    const char *where = nullptr; // only detail rows matching this condition name a record
};

// The modifiers rows are split by CatId into the owner categories that
// ModifierMemosMatchModifierRows also uses.
const Reference references[] = {
    { "class_skills", "Class_ID", "classes", "name" },
    { "class_skills", "skill_id", "skills", "ID" },
    { "class_feats", "Class_id", "classes", "name" },
    { "class_feats", "Feat_id", "feats", "ID" },
    { "class_features", "Class_ID", "classes", "name" },
    { "class_features", "Ab_ID", "abilities", "ID" },
    { "spell_classes", "Class_ID", "classes", "name" },
    { "spell_class_memo", "Class_ID", "spell_classes", "Class_ID" },
    { "class_spells", "Class_ID", "spell_classes", "Class_ID" },
    { "class_spells", "Spell_id", "spells", "ID" },
    { "class_spells", "Name", "spells", "Name" },
    { "race", "TypeDef", "race_type", "Name" },
    { "race", "FavouredClass", "classes", "name", "FavouredClass <> 'Any' and FavouredClass <> ''" },
    { "race_template", "ID", "race", "ID" },
    { "raceType_ab", "RaceType", "race_type", "Name" },
    { "raceType_ab", "Ab_ID", "abilities", "ID" },
    { "race_ab", "Race_id", "race", "ID" },
    { "race_ab", "Ab_ID", "abilities", "ID" },
    { "race_feats", "race_id", "race", "ID" },
    { "race_feats", "feat_id", "feats", "ID" },
    { "race_skills", "race_id", "race", "ID" },
    { "race_skills", "skill_id", "skills", "ID" },
    { "race_attacks", "IDbeing", "race", "ID" },
    { "race_attacks_weap", "AttackID", "race_attacks", "ID" },
    { "race_attacks_weap", "WeaponID", "itemrace", "ID" },
    { "itemrace", "OwnerCreatID", "race", "ID" },
    { "itemrace", "OriginItemID", "items", "ID" },
    { "items", "TypeItem", "itemTypes", "Name" },
    { "effects", "Owner", "itemTypes", "EffectGroup" },
    { "being", "race_id", "race", "ID" },
    { "being", "Id_adventure", "adventure", "ID", "Id_adventure <> 0" },
    { "being", "group_id", "groups", "ID", "group_id <> 0" },
    { "groups", "AdvID", "adventure", "ID" },
    { "maps", "Adv_ID", "adventure", "ID" },
    { "char_classes", "being_id", "being", "ID" },
    { "char_classes", "Class_ID", "classes", "name" },
    { "char_feats", "char_id", "being", "ID" },
    { "char_feats", "feat_id", "feats", "ID" },
    { "char_skills", "Creat_id", "being", "ID" },
    { "char_skills", "skill_id", "skills", "ID" },
    { "char_Abilities", "BeingID", "being", "ID" },
    { "char_Abilities", "Ab_ID", "abilities", "ID" },
    { "char_Abilities", "ClassID", "classes", "name" },
    { "itemInst", "OwnerCreatID", "being", "ID" },
    { "itemInst", "OriginItemID", "items", "ID" },
    { "creat_attacks", "IDbeing", "being", "ID" },
    { "creat_attacks_weap", "BeingID", "being", "ID" },
    { "creat_attacks_weap", "AttackID", "creat_attacks", "ID" },
    { "creat_attacks_weap", "WeaponID", "itemInst", "ID" },
    { "creat_spell_class", "Creat_id", "being", "ID" },
    { "creat_spell_class", "Class_ID", "spell_classes", "Class_ID" },
    { "spells_known", "Creat_id", "being", "ID" },
    { "spells_known", "Spell_id", "spells", "ID" },
    { "modifiers", "OwnerID", "itemInst", "ID", "CatId = 2" },
    { "modifiers", "OwnerID", "conditions", "ID", "CatId = 3" },
    { "modifiers", "OwnerID", "race", "ID", "CatId = 6" },
    { "modifiers", "OwnerID", "items", "ID", "CatId = 7" },
    { "modifiers", "OwnerID", "feats", "ID", "CatId = 8" },
    { "modifiers", "OwnerID", "abilities", "ID", "CatId = 9" },
};

} // namespace

TEST_F(StarterRulesData, EveryNamedRecordExists)
{
    for (const Reference &reference : references) {
        // The condition is joined with "and" inside its own parentheses, so it narrows the rows
        // without regrouping the rest of the where clause.
        const QString condition
            = reference.where ? QStringLiteral(" and (%1)").arg(reference.where) : QString();
        // %1 is the detail table, %2 the field, %3 the master, %4 the key and %5 the condition.
        // Null values are skipped. Example: { "being", "group_id", "groups", "ID", "group_id <> 0"
        // } lists each being's group_id that is neither null nor 0 and that no group has as its
        // ID.
        const QList<QVariantList> orphans
            = rows(QStringLiteral("select d.\"%2\" from \"%1\" d where d.\"%2\" is not null%5 and not exists "
                                  "(select 1 from \"%3\" m where m.\"%4\" = d.\"%2\")")
                       .arg(reference.detail, reference.field, reference.master, reference.key, condition));
        // The orphan values go into the failure text, naming each missing record.
        QStringList names;
        for (const QVariantList &row : orphans)
            names.append(row.value(0).toString());
        EXPECT_TRUE(orphans.isEmpty()) << reference.detail << "." << reference.field << " names no "
                                       << reference.master << ": " << names.join(", ").toStdString();
    }
}

TEST_F(StarterRulesData, CoreRulesAreComplete)
{
    // Seven character races, and each of the eleven core classes exactly once with at least one
    // class skill.
    EXPECT_EQ(count("select count(*) from race where IsCharacterRace = 1"), 7);
    const QStringList core { "Barbarian", "Bard", "Cleric", "Druid", "Fighter", "Monk", "Paladin", "Ranger",
        "Rogue", "Sorcerer", "Wizard" };
    for (const QString &name : core) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from classes where name = '%1'").arg(name)), 1)
            << name.toStdString();
        EXPECT_GT(
            count(QStringLiteral("select count(*) from class_skills where Class_ID = '%1'").arg(name)), 0)
            << name.toStdString();
    }
    // Casters have a spells-per-day row for each of the twenty levels, and spells of every level they cast.
    for (const QVariantList &caster : rows("select Class_ID from spell_classes")) {
        const QString name = caster.value(0).toString();
        EXPECT_EQ(
            count(QStringLiteral("select count(distinct Level) from spell_class_memo where Class_ID = '%1' "
                                 "and Level between 1 and 20")
                      .arg(name)),
            20)
            << name.toStdString();
        // Paladin and Ranger start at spell level 1 and the other casters at 0. Each caster needs
        // spells at each level from there through 3.
        const int lowest = (name == "Paladin" || name == "Ranger") ? 1 : 0;
        for (int level = lowest; level <= 3; ++level)
            EXPECT_GT(
                count(QStringLiteral("select count(*) from class_spells where Class_ID = '%1' and Level = %2")
                          .arg(name)
                          .arg(level)),
                0)
                << name.toStdString() << " level " << level;
    }
    // Lower bounds only, so adding rules does not break these checks.
    EXPECT_GE(count("select count(*) from skills"), 36);
    EXPECT_GE(count("select count(*) from feats"), 100);
    EXPECT_GE(count("select count(*) from conditions"), 30);
    EXPECT_GE(count("select count(*) from race where IsTemplate = 1"), 4);
}

// The class spell lists are what the program's level rebuild makes of the spells' level texts: entries
// separated by commas, the level the number in an entry, the class the text before it, and a slash naming
// two classes at the same level.
TEST_F(StarterRulesData, ClassSpellListsFollowTheLevelTexts)
{
    // Example: a Levels text "A/B 3, C 2" splits into "A/B 3" and "C 2". In the first entry the
    // digit is at index 4, so level is "3" and the class is "A/B". The slash puts "B 3" back at
    // the front of the list and leaves "A". The result is "A 3 id", "B 3 id" and "C 2 id". An
    // entry with no digit is dropped.
    QStringList fromTexts;
    for (const QVariantList &spell : rows("select ID, Levels from spells")) {
        QStringList entries = spell.value(1).toString().split(',');
        while (!entries.isEmpty()) {
            const QString entry = entries.takeFirst().trimmed();
            const qsizetype digit = entry.indexOf(QRegularExpression("\\d"));
            if (digit < 0)
                continue;
            // The level is the text from the first digit to the end of the entry, so it matches
            // the stored integer only when nothing follows the number.
            const QString level = entry.mid(digit);
            QString klass = entry.left(digit).trimmed();
            if (klass.contains('/')) {
                entries.prepend(klass.section('/', 1).trimmed() + ' ' + level);
                klass = klass.section('/', 0, 0);
            }
            fromTexts.append(
                QStringLiteral("%1 %2 %3").arg(klass.trimmed(), level).arg(spell.value(0).toInt()));
        }
    }
    QStringList stored;
    // Only active class spell rows take part.
    for (const QVariantList &row :
        rows("select Class_ID, Level, Spell_id from class_spells where Active = 1"))
        stored.append(QStringLiteral("%1 %2 %3")
                          .arg(row.value(0).toString())
                          .arg(row.value(1).toInt())
                          .arg(row.value(2).toInt()));
    fromTexts.sort();
    stored.sort();
    // The sizes are compared first, so a count mismatch shows even when the list difference is
    // long.
    EXPECT_EQ(stored.size(), fromTexts.size());
    EXPECT_EQ(stored, fromTexts);
}

// The class skills stand twice: as rows for the class editors and as the name list in the class's Vars
// that the level-up screen reads. Both must say the same.
TEST_F(StarterRulesData, ClassSkillListsAgreeWithClassSkillRows)
{
    for (const QVariantList &klass : rows("select name, Vars from classes")) {
        const QString name = klass.value(0).toString();
        const QRegularExpressionMatch match
            = QRegularExpression("^V_Class=(.*)\r$", QRegularExpression::MultilineOption)
                  .match(klass.value(1).toString());
        ASSERT_TRUE(match.hasMatch()) << name.toStdString();
        QStringList fromVars = match.captured(1).split(':', Qt::SkipEmptyParts);
        QStringList fromRows;
        // The class is matched by its name in Class_ID, and the join turns skill IDs into names.
        for (const QVariantList &skill :
            rows(QStringLiteral("select s.Name from class_skills c join skills s on "
                                "s.ID = c.skill_id where c.Class_ID = '%1'")
                     .arg(name)))
            fromRows.append(skill.value(0).toString());
        // Both lists are sorted, since neither side has a fixed order.
        fromVars.sort();
        fromRows.sort();
        EXPECT_EQ(fromVars.join(", ").toStdString(), fromRows.join(", ").toStdString()) << name.toStdString();
    }
}

// Each owner's modifier memo holds one line per row of the modifier table for that owner, and the lines
// are in the program's modifier line format.
// The enchantments dialog offers an item the effects of its type's group: every item the starter
// creatures and monster kinds carry has its type's group, and the weapons and armour find effects in it.
TEST_F(StarterRulesData, CarriedItemsHaveTheirTypesEffectsGroup)
{
    for (const char *table : { "itemInst", "itemrace" }) {
        SCOPED_TRACE(table);
        // coalesce turns a null EffectsGroup into -1, so an item with no group counts as a
        // mismatch.
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 i join itemTypes t on t.Name = i.TypeItem "
                                       "where coalesce(i.EffectsGroup, -1) <> t.EffectGroup")
                            .arg(QLatin1String(table))),
            0);
        // Weapon, armour and shield items need at least one effects row whose Owner is their
        // group.
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 i where i.TypeItem in ('Weapon', 'Armor', "
                                       "'Shield') and not exists (select 1 from effects e where e.Owner = "
                                       "i.EffectsGroup)")
                            .arg(QLatin1String(table))),
            0);
        // At least one carried item must be in group 1, so the check is not passed by empty
        // tables.
        EXPECT_GT(
            count(QStringLiteral("select count(*) from %1 where EffectsGroup = 1").arg(QLatin1String(table))),
            0);
    }
}

TEST_F(StarterRulesData, ModifierMemosMatchModifierRows)
{
    struct Owner
    {
        const char *table;
        int category;
    };
    for (const Owner &owner : { Owner { "conditions", 3 }, Owner { "race", 6 }, Owner { "items", 7 },
             Owner { "feats", 8 }, Owner { "abilities", 9 } }) {
        for (const QVariantList &row :
            rows(QStringLiteral("select ID, Modifiers from \"%1\"").arg(owner.table))) {
            // Memo lines are CRLF-separated with empty lines dropped. Their number must equal the
            // modifier rows for that owner's CatId and OwnerID.
            const QStringList lines = row.value(1).toString().split("\r\n", Qt::SkipEmptyParts);
            const int stored
                = count(QStringLiteral("select count(*) from modifiers where CatId = %1 and OwnerID = %2")
                            .arg(owner.category)
                            .arg(row.value(0).toInt()));
            EXPECT_EQ(lines.size(), stored) << owner.table << " " << row.value(0).toInt();
            for (const QString &line : lines) {
                // Each line has 18 colon-separated parts: part 0 is "D", part 3 the category and
                // part 4 the owner's ID. The other parts are not checked.
                const QStringList parts = line.split(':');
                ASSERT_EQ(parts.size(), 18) << line.toStdString();
                EXPECT_EQ(parts[0], "D");
                EXPECT_EQ(parts[3].toInt(), owner.category) << line.toStdString();
                EXPECT_EQ(parts[4].toInt(), row.value(0).toInt()) << line.toStdString();
            }
        }
    }
}

// Requirement expressions name feats by their names; items that cast a spell name it by ID and name.
TEST_F(StarterRulesData, NamesInsideTextsExist)
{
    // Captures the text between the quotes of HasFeat("..."). Each name must match exactly one
    // feat, so a duplicated feat name fails too.
    const QRegularExpression hasFeat("HasFeat\\(\"([^\"]+)\"\\)");
    for (const QVariantList &feat : rows("select name, ExprPreReq from feats where ExprPreReq is not null")) {
        auto it = hasFeat.globalMatch(feat.value(1).toString());
        while (it.hasNext()) {
            const QString needed = it.next().captured(1);
            EXPECT_EQ(count(QStringLiteral("select count(*) from feats where name = '%1'").arg(needed)), 1)
                << feat.value(0).toString().toStdString() << " needs " << needed.toStdString();
        }
    }
    const QRegularExpression spellVars(
        "^V_Spell=(.*)\r\nV_SpellID=(\\d+)\r$", QRegularExpression::MultilineOption);
    int casting = 0;
    for (const QVariantList &item : rows("select Name, Vars from items where Vars like '%V_SpellID=%'")) {
        const QRegularExpressionMatch match = spellVars.match(item.value(1).toString());
        ASSERT_TRUE(match.hasMatch()) << item.value(0).toString().toStdString();
        // An ID with no spell gives an empty name, which fails the comparison below.
        const QString spell
            = rows(QStringLiteral("select Name from spells where ID = %1").arg(match.captured(2)))
                  .value(0)
                  .value(0)
                  .toString();
        EXPECT_EQ(spell.compare(match.captured(1), Qt::CaseInsensitive), 0)
            << item.value(0).toString().toStdString();
        ++casting;
    }
    // At least one casting item must be found, so the check is not passed by an empty result.
    EXPECT_GT(casting, 0);
}

// The bestiary's recorded figures (for the rule library's recalculation) cover every creature, and the
// creatures span the challenge ratings the starter campaign needs.
TEST_F(StarterRulesData, BestiaryCreaturesHaveRecordedFigures)
{
    const QJsonObject figures = expected("being");
    // The bestiary is IDs 1001 to 1999. The figures are keyed by the ID as text.
    const QList<QVariantList> bestiary
        = rows("select ID, Name, CR from being where ID between 1001 and 1999");
    EXPECT_GE(bestiary.size(), 40);
    double lowest = 100, highest = 0;
    for (const QVariantList &creature : bestiary) {
        const QJsonObject figure = figures.value(creature.value(0).toString()).toObject();
        // Each of the nine figures must be a JSON number. A creature with no entry gets an empty
        // object and fails all nine.
        for (const char *key : { "Hp", "AC", "Touch", "FlatFooted", "Init", "BAB", "Fort", "Ref", "Will" })
            EXPECT_TRUE(figure.value(key).isDouble())
                << creature.value(1).toString().toStdString() << " " << key;
        lowest = std::min(lowest, creature.value(2).toDouble());
        highest = std::max(highest, creature.value(2).toDouble());
    }
    // The challenge ratings must reach down to 1/4 or less and up to 10 or more.
    EXPECT_LE(lowest, 0.25);
    EXPECT_GE(highest, 10);
    // Every recorded figure belongs to a creature, and its ability modifiers are those of the program's own
    // ability modifier table for the creature's scores.
    for (const QString &id : figures.keys()) {
        // Checks the other direction: each key of the figures must be a creature. With no row,
        // value(0) is an empty list and the size check fails.
        const QVariantList scores = rows(
            QStringLiteral("select Str, Dex, Con, Intel, Wis, Cha from being where ID = %1").arg(id.toInt()))
                                        .value(0);
        ASSERT_EQ(scores.size(), 6) << id.toStdString();
        const QJsonObject figure = figures.value(id).toObject();
        const char *stems[] = { "Str", "Dex", "Con", "Intel", "Wis", "Cha" };
        for (int i = 0; i < 6; ++i) {
            const QJsonValue recorded = figure.value(QStringLiteral("%1_mod").arg(stems[i]));
            // Only the modifiers that are recorded are compared.
            if (!recorded.isDouble())
                continue;
            // A score with no row in the modifier table reads as 0 through count.
            EXPECT_EQ(recorded.toInt(),
                count(QStringLiteral("select Modifier from abililty_modifier where Score = %1")
                          .arg(scores[i].toInt())))
                << id.toStdString() << " " << stems[i];
        }
    }
}

// The progressions recorded for the classes agree with the program's own base attack and save tables.
TEST_F(StarterRulesData, ClassFiguresAgreeWithTheAttackAndSaveTables)
{
    const QJsonObject figures = expected("classes");
    const QList<QVariantList> classes = rows("select name, AttackColumn, SavesGood from classes");
    ASSERT_FALSE(classes.isEmpty());
    for (const QVariantList &klass : classes) {
        const QString name = klass.value(0).toString();
        // SavesGood is a comma-separated list of save names.
        const QStringList good = klass.value(2).toString().split(',');
        for (const int level : { 1, 5, 10, 20 }) {
            const QJsonObject figure
                = figures.value(name).toObject().value(QString::number(level)).toObject();
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(name).arg(level).toStdString());
            // toInt(-1) makes a missing BAB read as -1, which no table value matches.
            EXPECT_EQ(figure.value("BAB").toInt(-1),
                count(QStringLiteral(
                    "select attack_1 from class_attack where level = %1 and attack_column = %2")
                          .arg(level)
                          .arg(klass.value(1).toInt())));
            const QVariantList bonus
                = rows(QStringLiteral("select bonus_upper, bonus_lower from class_bonus where level = %1")
                           .arg(level))
                      .value(0);
            // A good save uses bonus_upper (column 0) and any other bonus_lower. At level 1 that
            // gives 2 and 0, as class_bonus holds.
            for (const char *save : { "Fort", "Ref", "Will" })
                EXPECT_EQ(figure.value(save).toInt(-1), bonus.value(good.contains(save) ? 0 : 1).toInt())
                    << save;
        }
    }
}

namespace {

// A rules folder of its own, with the files a case writes.
class StarterRulesFolder : public ::testing::Test
{
protected:
    // Each test starts with a fresh folder and a StarterData holding one sources table with one
    // row, "Core". The tests' table and row counts start from these.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(starter.parse(R"({"format": "veldrakon-starter", "version": 1, "tables": [
            {"name": "sources", "fields": ["Source", "InUse"], "rows": [["Core", true]]}]})"));
    }

    // An ASSERT here returns only from write, not from the test.
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder;
    StarterData starter;
};

} // namespace

TEST_F(StarterRulesFolder, TablesAreAddedAndSameTablesAppended)
{
    // "source" differs from "Source" only in case, and the rows are still appended, so field lists
    // are compared without case. The "expected" key is passed over. notes.txt adds nothing and
    // causes no error.
    write("b.json", R"({"format": "veldrakon-starter", "version": 1, "tables": [
        {"name": "sources", "fields": ["source", "InUse"], "rows": [["Extra", false]]}]})");
    write("a.json", R"({"format": "veldrakon-starter", "version": 1, "expected": {"ignored": 1}, "tables": [
        {"name": "skills", "fields": ["ID", "Name"], "rows": [[1, "Climb"], [2, null]]}]})");
    write("notes.txt", "not rules");
    // An empty text means no fault.
    ASSERT_EQ(StarterRules::addTo(starter, folder.path()), QString());
    ASSERT_EQ(starter.tables().size(), 2);
    // The existing "Core" row stays first, and the added row follows it.
    EXPECT_EQ(starter.findTable("sources")->Rows.size(), 2);
    EXPECT_EQ(starter.findTable("sources")->Rows[1][0].toString(), "Extra");
    const StarterTable *skills = starter.findTable("skills");
    ASSERT_TRUE(skills);
    EXPECT_EQ(skills->Rows.size(), 2);
    EXPECT_EQ(skills->Rows[0][1].toString(), "Climb");
    // A JSON null becomes a null value.
    EXPECT_TRUE(skills->Rows[1][1].isNull());
}

TEST_F(StarterRulesFolder, AMissingFolderAddsNothing)
{
    // A missing folder is not a fault.
    EXPECT_EQ(StarterRules::addTo(starter, folder.filePath("none")), QString());
    EXPECT_EQ(starter.tables().size(), 1);
}

TEST_F(StarterRulesFolder, AFaultyFileIsNamedAndChangesNothing)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        const char *message;
    };
    const Case cases[] = {
        { "broken.json", "{\"format\": \"veldrakon-starter\"", "\"broken.json\" is malformed" },
        { "format.json", R"({"format": "other", "version": 1, "tables": []})",
            "\"format.json\" is malformed" },
        { "fields.json",
            R"({"format": "veldrakon-starter", "version": 1, "tables": [
            {"name": "sources", "fields": ["Source"], "rows": [["Other"]]}]})",
            "\"fields.json\" list the table \"sources\" with other fields" },
    };
    for (const Case &fault : cases) {
        // Each case uses its own folder holding one faulty file. All cases share starter, so after
        // each refusal it must still hold one table with one row.
        QTemporaryDir own;
        QFile file(own.filePath(fault.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fault.text);
        file.close();
        // The message names the file in quotes. A file whose table has other fields than the
        // existing one (here only Source) is refused rather than merged.
        const QString message = StarterRules::addTo(starter, own.path());
        EXPECT_TRUE(message.contains(fault.message)) << message.toStdString();
        ASSERT_EQ(starter.tables().size(), 1);
        EXPECT_EQ(starter.tables()[0].Rows.size(), 1);
    }
}

// A fault in the rules refuses the new database as a whole: nothing is created.
TEST_F(StarterRulesFolder, AFaultyRuleRowRefusesTheDatabase)
{
    // Copies the shipped schema and starter files into schema/ and puts the rules in rules/ beside
    // it, where the faulty row below is picked up.
    QDir content(folder.path());
    ASSERT_TRUE(content.mkpath("schema") && content.mkpath("rules"));
    ASSERT_TRUE(QFile::copy(QDir(TestFolders::contentFile("schema")).filePath("schema.json"),
        content.filePath("schema/schema.json")));
    ASSERT_TRUE(QFile::copy(QDir(TestFolders::contentFile("schema")).filePath("starter.json"),
        content.filePath("schema/starter.json")));
    // "two" in a whole-number ID field is what refuses the database.
    write("rules/skills.json", R"({"format": "veldrakon-starter", "version": 1, "tables": [
        {"name": "skills", "fields": ["ID", "Name"], "rows": [[1, "Climb"], ["two", "Jump"]]}]})");
    // The db folder does not exist yet, so a created file would also have created it.
    const QString file = folder.filePath("db/game.db");
    const NewDatabase::Result result = NewDatabase::ensureShipped(file, content.filePath("schema"));
    EXPECT_EQ(result.outcome, NewDatabase::Outcome::Refused);
    EXPECT_TRUE(result.message.contains("table \"skills\", row 2, field \"ID\""))
        << result.message.toStdString();
    // A refusal leaves no database file behind.
    EXPECT_FALSE(QFile::exists(file));
}

// Every creature's encounter codes are ones the encounter windows know: the sample party is the
// character party (10), which the creature list pictures and the party summary lists.
TEST_F(StarterRulesData, EncounterCodesAreKnownCodes)
{
    // coalesce counts a null code as 0.
    EXPECT_EQ(count("select count(*) from being where coalesce(PlayerEncounter, 0) not in (0, 10, 11)"), 0);
    EXPECT_EQ(count("select count(*) from being where coalesce(InEncounter, 0) not in (0, 1, 2, 3)"), 0);
    // The sample party is IDs 2001 to 2099. The second check makes sure it is not empty.
    EXPECT_EQ(count("select count(*) from being where ID between 2001 and 2099 and PlayerEncounter <> 10"), 0);
    EXPECT_GT(count("select count(*) from being where ID between 2001 and 2099"), 0);
}

// Every starter creature takes part in combat, as a creature made in the program does: the creature
// list's "Active" box shows the state the turn uses.
TEST_F(StarterRulesData, EveryCreatureTakesPartInCombat)
{
    // A null Activ counts as not taking part.
    EXPECT_EQ(count("select count(*) from being where coalesce(Activ, 0) <> 1"), 0);
}

// The sample party's class rows count the skill points their ranks were bought with, so the level-up
// screen does not offer them again.
TEST_F(StarterRulesData, ThePartysClassRowsCountTheSkillPointsSpent)
{
    // A null Skill_pts_spent reads as 0.
    const QList<QVariantList> party = rows("select being_id, Class_ID, coalesce(Skill_pts_spent, 0) from char_classes "
                                           "where being_id between 2001 and 2099");
    ASSERT_FALSE(party.isEmpty());
    for (const QVariantList &row : party) {
        int spent = 0;
        // ClassSpending holds CRLF-separated "Class=points" lines. The lines for this row's class
        // are summed over each of the creature's skills. Example: lines "Fighter=4" and "Rogue=2"
        // on a Fighter row add 4.
        for (const QVariantList &skill : rows(QStringLiteral("select ClassSpending from char_skills where Creat_id = %1")
                                                  .arg(row.value(0).toInt())))
            for (const QString &line : skill.value(0).toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                if (line.section(u'=', 0, 0) == row.value(1).toString())
                    spent += line.section(u'=', 1).toInt();
        // Requiring more than 0 keeps a class row with no spending from matching a stored 0.
        EXPECT_GT(spent, 0) << row.value(0).toInt();
        EXPECT_EQ(row.value(2).toInt(), spent) << row.value(0).toInt();
    }
}
