// The data sets of both data modules carry the settings the game relies on: table, user description,
// master link, index, record-ID counter, filter and description field, and the data sources over them.

#include "GameDatabaseFixture.h"

#include "platform/db/TDataSource.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qorparts/data/QorDataSource.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"

#include <QRegularExpression>

namespace {

// The game data module's data sets as the game defines them, column by column: component, table,
// user description, master link, index ("index x" for a named one), record ID, further settings.
struct ExpectedDataSet
{
    const char *component, *table, *userDesc, *master, *index, *recordId, *further;
};

// Order matters: GameDataSetsStandInTheGamesOrder compares this list with gameData->DataSets()
// position by position, so a new data set goes here at the same place it has in the module. Rows
// whose table is "(SQL)" are queries, and their master and index columns are never checked.
const ExpectedDataSet gameDataSets[] = {
    { "tabChar", "character", "Character", "dsBeing on ID", "ID", "-", "-" },
    { "qryBeingsView", "(SQL)", "CreatureList", "-", "-", "ID (no counter)", "desc LkName" },
    { "tabRace", "race", "Race", "-", "name", "ID from idRace",
        "filter \"inSource = true\" on; filter fields Name" },
    { "tabMaps", "maps", "Maps", "dsAdventure on ID", "Adv_ID", "Map_ID from idBeing", "-" },
    { "tabGroup", "groups", "Group", "dsConfig on CurrentAdventure", "index adventure", "ID from idBeing",
        "-" },
    { "tabFeats", "feats", "Feats", "-", "Name", "ID from idFeat",
        "filter \"inSource = true\" on; filter fields Name" },
    { "tabClasses", "classes", "CreatureClassDetails", "dsCharClasses on Class_ID", "name", "-",
        "filter \"inSource = true\" on" },
    { "tabSkills", "skills", "Skills", "-", "name", "ID from idSkill",
        "filter \"inSource = true\" on; filter fields Name" },
    { "tabCreat_Skills", "char_skills.DB", "CreatureSkills", "dsBeing on ID", "Creat_id;skill_id;SubType",
        "-", "-" },
    { "tabCharClasses", "char_classes", "CreatureClasses", "dsBeing on ID", "being_id;Class_ID", "-", "-" },
    { "tabMapsLookup", "maps", "MapsLookup", "(fields ID, no source)", "map", "-", "-" },
    { "tabBeing", "being", "Creature", "dsConfig on CurrentCreature", "ID", "ID from idBeing", "-" },
    { "tabRaceModifier", "race_modifier", "RaceModifier", "dsRace on ID", "race_id", "-", "-" },
    { "tabModifierType", "modifier_type", "ModifierType", "-", "-", "-", "-" },
    { "tabClassModifier", "class_modifiers", "ClassModifier", "dsClasses on name", "Class_ID", "-", "-" },
    { "tabSkillClassAllow", "skill_class_allow", "SkillsClassAllow", "dsSkills on ID", "skill_id", "-", "-" },
    { "tabAbilityModifier", "abililty_modifier.DB", "AbilityModifier", "-", "-", "-", "-" },
    { "tabActionPri", "actionPri.DB", "ActionPrimary", "-", "-", "-", "-" },
    { "tabActions", "actionSec.DB", "Actions", "-", "ID", "-", "-" },
    { "tabSpells", "spells.DB", "Spells", "-", "Name", "ID from idSpell",
        "filter \"inSource = true\" on; filter fields Name, TypeSp" },
    { "tabConditions", "conditions.db", "Conditions", "-", "Name", "ID from idCondition", "-" },
    { "tabBeingCond", "beingConditions.DB", "CreatureConditions", "dsBeing on ID", "BeingID",
        "SrcID from idCondition", "-" },
    { "tabBeingFields", "being_fields.DB", "CreatureFields", "-", "-", "-", "-" },
    { "tabFightStyle", "fight_style.db", "FightStyle", "-", "-", "-", "-" },
    { "tabClassFeatures", "class_features.DB", "ClassFeatures", "dsClasses on name", "Class_ID",
        "ID from idClassMisc", "-" },
    { "tabMapGroups", "groups.DB", "MapGroups", "dsMaps on Map_ID", "index maps", "-", "-" },
    { "tabGroupBeings", "being.DB", "GroupCreatures", "dsGroup on ID", "group_id", "-", "-" },
    { "tabItems", "items.DB", "Items", "dsItemTypes on Name", "TypeItem;Name;ID", "ID from idItem",
        "desc Name; filter fields Name, TypeItem" },
    { "tabItemTypes", "itemTypes.DB", "ItemTypes", "-", "Order;Name", "-", "-" },
    { "tabItemInst", "itemInst.DB", "CreatureItems", "dsBeing on ID", "index o_creature", "ID from idBeing",
        "desc Name; filter fields Name" },
    { "tabCreat_Attacks", "creat_attacks.DB", "CreatureAttacks", "dsBeing on ID", "IDbeing", "ID from idItem",
        "-" },
    { "tabCreat_AttackWeap", "creat_attacks_weap.DB", "CreatureAttackWeapons",
        "dsCreat_Attacks on IDbeing;ID", "BeingID;AttackID", "-", "-" },
    { "tabCreatAttackItemWeap", "itemInst.DB", "CreatureWeapons", "dsBeing on ID", "OwnerCreatID",
        "ID from idBeing", "desc Name; filter \"IsWeapon\" on" },
    { "tabCreatAttackItemShield", "itemInst.DB", "CreatureShields", "dsBeing on ID", "OwnerCreatID",
        "ID from idBeing", "desc Name; filter \"TypeItem = 'Shield'\" on" },
    { "tabSkillLookup", "skills.DB", "SkillsLookup", "-", "ID", "-", "-" },
    { "tabCreat_Feats", "char_feats.DB", "CreatureFeats", "dsBeing on ID", "char_id;feat_id;SubType", "-",
        "-" },
    { "tabFeatLookup", "feats.DB", "FeatsLookup", "(fields feat_id, no source)", "-", "-", "-" },
    { "tabItemsLookup", "items.DB", "ItemsLookup", "(fields TypeItem;Name;OriginItemID, no source)", "ID",
        "ID from idItem", "desc Name" },
    { "tabClassSpells", "class_spells.DB", "ClassSpells", "dsSpellClasses on Class_ID",
        "Class_ID;Level;Name;Spell_id", "-", "-" },
    { "tabClassSpellLookup", "spells.DB", "ClassSpellsLookup", "dsClassSpells on Spell_id", "ID",
        "ID from idSpell", "-" },
    { "tabSpellClassMemo", "spell_class_memo.DB", "SpellClassMemorize",
        "dbCreature.dsCreatSpellClass on Class_ID;Class_Level", "Class_ID;Level", "-", "-" },
    { "tabClassSkills", "class_skills.DB", "CreatureClassSkills", "dsClasses on name", "class_id;skill_id",
        "-", "-" },
    { "tabClassFeats", "class_feats.db", "CreatureClassFeats", "dsClasses on name",
        "Class_id;Feat_id;SubType", "-", "-" },
    { "tabRaceSkills", "race_skills.DB", "RaceSkills", "dsRace on ID", "Race_id", "-", "-" },
    { "tabRaceAb", "race_ab.DB", "RaceAbilities", "dsRace on ID", "Race_id", "-", "-" },
    { "tabMapLoc", "map_loc.db", "MapLocations", "dsMaps on Map_ID", "MapID;Name", "ID from idBeing",
        "desc Name" },
    { "tabMapItems", "itemmaps.DB", "MapItems", "dsMapLoc on ID", "index o_creature", "ID from idMapItem",
        "desc Name" },
    { "tabAdventure", "adventure.db", "Adventures", "dsConfig on CurrentAdventure", "ID", "ID from idBeing",
        "-" },
    { "tabDef", "tabDef.DB", "Definitions", "-", "ProgName", "-", "-" },
    { "DefinitionsDrag", "tabDrag.db", "DefnDrag", "dsDef on TabName", "Src", "-", "-" },
    { "tabClassAttacks", "class_attack.DB", "CreatureClassInfo", "(fields Level;AttackColumn, no source)",
        "level;attack_column", "-", "-" },
    { "tabItemInstLookup", "itemInst.DB", "ItemInstanceLookup", "-", "ID", "ID from idBeing", "desc Name" },
    { "tabConfig", "config", "Configuration", "-", "-", "-", "-" },
    { "tabScripts", "scripts.db", "Scripts", "-", "Name", "-", "-" },
    { "qryGen", "(SQL)", "-", "-", "-", "-", "-" },
    { "tabSrc", "sources.DB", "Sources", "-", "Source", "-", "-" },
    { "tabKnow", "Knowledge.DB", "Encyclopaedia", "-", "Adventure;Parent;Order;Entry", "-",
        "filter \"(inSource = true) AND (adventure = 0)\" on" },
    { "tabPlayers", "players.db", "Players", "-", "-", "ID from idRace", "-" },
    { "tabRaceType", "race_type.DB", "RaceTypesLookup", "-", "Name", "-", "-" },
    { "tabRaceTemplate", "race_template.db", "RaceTemplates", "-", "name", "ID from idRace", "-" },
    { "tabRaceAdv", "race_advance.DB", "RaceAdvance", "dsRace on ID", "Race_id", "ID from idRace", "-" },
    { "tabClassLevel", "class_bonus.DB", "ClassDetails", "(fields ID, no source)", "Level", "-", "-" },
    { "tabGenData", "gen_data.DB", "ClassLevels", "-", "Cat;Entry", "-", "-" },
    { "tabEffects", "effects.DB", "Effects", "-", "-", "-", "-" },
    { "tabSpellsLookup", "spells.DB", "SpellsLookup", "-", "ID", "ID from idSpell",
        "filter \"inSource = true\" on" },
    { "tabMapGroupCreatures", "being.DB", "MapGroupCreatures", "dsMapGroups on ID", "index group", "-", "-" },
    { "tabCreatureItemList", "itemInst.DB", "CreatureItemsList", "dsBeing on ID", "index o_creature",
        "ID from idBeing", "desc Name" },
    { "tabSpellEffects", "spellEffects.db", "SpellEffects", "-", "-", "ID (no counter)", "desc Name" },
    { "tabSpellClasses", "spell_classes.DB", "SpellClasses", "dsClasses on name", "Class_ID", "-", "-" },
    { "tabAbilities", "abilities.DB", "Abilities", "dbCreature.dsClsFeatures on Ab_ID", "ID",
        "ID from idAbilities", "-" },
    { "tabAbilitiesLookup", "abilities.DB", "AbilitiesLookup", "-", "ID", "ID from idAbilities", "-" },
    { "tabCreatAttacks2", "creat_attacks.DB", "CreatureAttacks2", "dsBeing on ID", "IDbeing", "-", "-" },
    { "tabCreatAttackWeaps2", "creat_attacks_weap.DB", "CreatureAttackWeapons2",
        "dsCreatAttacks2 on IDbeing;ID", "BeingID;AttackID", "-", "-" },
    { "tabPlanner", "plandb.DB", "Planner", "-", "-", "-", "-" },
    { "tabAdvDetails", "Knowledge.DB", "AdventureDetails", "-", "Adventure;Parent;Order;Entry", "-",
        "filter \"(inSource = true) AND (adventure = 0)\" on" },
    { "tabEntryLookup", "Knowledge.DB", "EntryLookup", "-", "Adventure;Parent;Order;Entry", "ID from idEncyc",
        "no error handlers" },
    { "tabAlias", "alias_conv.db", "Alias", "-", "Name", "-", "desc Name" },
    { "tabRaceTypes", "raceType_ab.DB", "RaceTypeAbilities", "dsRaceType on Name", "RaceType", "-", "-" },
};

// Gives a data set's settings interface by trying QorTable first and then QorQuery. A data set of
// neither class yields null, and the callers assert against that.
QorDataSetInfo *infoOf(TDBDataSet *dataSet)
{
    if (auto *table = qobject_cast<QorTable *>(dataSet))
        return table;
    return qobject_cast<QorQuery *>(dataSet);
}

// Maps the "-" placeholder to an empty QString and passes any other text through, so "-" compares
// equal to an unset setting: orEmpty("-") is "" and orEmpty("ID") is "ID".
QString orEmpty(const char *text)
{
    return QString::fromUtf8(text) == QLatin1String("-") ? QString() : QString::fromUtf8(text);
}

// The source's name as another module names it ("dbCreature.dsClsFeatures").
QString qualifiedName(const TDataSource *source, const QObject *ownModule)
{
    // A table with no master gives null here, which becomes an empty name and so matches an empty
    // expected master.
    if (!source)
        return QString();
    // A source parented by the module being checked is named bare. One parented elsewhere gets its
    // parent's object name as a prefix, so a game table mastered by the creature module's
    // dsCreatSpellClass reads "dbCreature.dsCreatSpellClass" when that module's object name is
    // dbCreature.
    return source->parent() == ownModule ? source->objectName()
                                         : source->parent()->objectName() + u'.' + source->objectName();
}

// Fixture for every test in this file; the tests read gameData and creatureData, and the last one
// resets and rebuilds creatureData itself.
class DataSetSettingsTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        // Runs after the base SetUp and before any test body reads gameData or creatureData.
        makeModules();
    }
};

// Compares names only, so a renamed, missing, extra or reordered data set shows up as a single
// list mismatch.
TEST_F(DataSetSettingsTest, GameDataSetsStandInTheGamesOrder)
{
    QStringList expected, actual;
    for (const ExpectedDataSet &e : gameDataSets)
        expected.append(QString::fromUtf8(e.component));
    for (TDBDataSet *dataSet : gameData->DataSets())
        actual.append(dataSet->objectName());
    EXPECT_EQ(actual, expected);
}

// Walks the table row by row. SCOPED_TRACE tags each failure with the component name, and the
// ASSERTs end the whole test at the first data set that is missing or has no settings interface.
TEST_F(DataSetSettingsTest, EveryGameDataSetHasItsSettings)
{
    for (const ExpectedDataSet &e : gameDataSets) {
        SCOPED_TRACE(e.component);
        TDBDataSet *dataSet = gameData->findDataSet(QString::fromUtf8(e.component));
        ASSERT_NE(dataSet, nullptr);
        QorDataSetInfo *info = infoOf(dataSet);
        ASSERT_NE(info, nullptr);
        // Every game data set uses the database name "db" and is shown in the explorer, whatever
        // its row says.
        EXPECT_EQ(dataSet->DatabaseName(), QStringLiteral("db"));
        EXPECT_TRUE(info->ShowExplorer());
        EXPECT_EQ(info->UserDesc(), orEmpty(e.userDesc));

        auto *table = qobject_cast<QorTable *>(dataSet);
        // A "(SQL)" row must not be a QorTable. For it, table stays null, which later skips the
        // counter and filter-field checks that only a table carries.
        if (QString::fromUtf8(e.table) == QLatin1String("(SQL)")) {
            EXPECT_EQ(table, nullptr);
        } else {
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->TableName(), QString::fromUtf8(e.table));

            // The master column has three forms. "(fields X, no source)" means master fields X
            // with no master source, empty means neither, and "source on fields" means both:
            // "dsBeing on ID" splits into "dsBeing" and "ID".
            const QString master = orEmpty(e.master);
            // Static, so the pattern is built once across loop rounds. Capture 1 is the field
            // list, for example "ID" from "(fields ID, no source)".
            static const QRegularExpression noSource(QStringLiteral("^\\(fields (.*), no source\\)$"));
            if (const auto m = noSource.match(master); m.hasMatch()) {
                EXPECT_EQ(table->MasterSource(), nullptr);
                EXPECT_EQ(table->MasterFields(), m.captured(1));
            } else if (master.isEmpty()) {
                EXPECT_EQ(table->MasterSource(), nullptr);
                EXPECT_TRUE(table->MasterFields().isEmpty());
            } else {
                // parts[0] is the source name and parts[1] the master field list, with ';' as the
                // table stores it, for example "IDbeing;ID".
                const QStringList parts = master.split(QStringLiteral(" on "));
                // The name is taken relative to gameData, so only a master outside the game module
                // carries a module prefix in the row.
                EXPECT_EQ(qualifiedName(table->MasterSource(), gameData.get()), parts[0]);
                EXPECT_EQ(table->MasterFields(), parts[1]);
            }

            // An "index x" entry names a stored index and must leave the index field names empty.
            // Anything else, empty included, is the field list and requires no index name. "index
            // adventure" gives IndexName "adventure", because mid(6) drops the six characters of
            // "index ".
            const QString index = orEmpty(e.index);
            if (index.startsWith(QLatin1String("index "))) {
                EXPECT_EQ(table->IndexName(), index.mid(6));
                EXPECT_TRUE(table->IndexFieldNames().isEmpty());
            } else {
                EXPECT_TRUE(table->IndexName().isEmpty());
                EXPECT_EQ(table->IndexFieldNames(), index);
            }
        }

        // The record-ID column is either "field from counter" or "field (no counter)". "ID from
        // idRace" gives field ID and counter idRace. For "ID (no counter)", section keeps the text
        // before the first space, giving field ID and no counter.
        const QString recordId = orEmpty(e.recordId);
        static const QRegularExpression fromCounter(QStringLiteral("^(\\w+) from (\\w+)$"));
        QString fieldId, counter;
        if (const auto m = fromCounter.match(recordId); m.hasMatch()) {
            fieldId = m.captured(1);
            counter = m.captured(2);
        } else if (!recordId.isEmpty()) {
            fieldId = recordId.section(u' ', 0, 0); // "ID (no counter)"
        }
        // FieldID lives on the settings interface, so queries are checked too. The counter lives
        // only on QorTable, so a query row must name none.
        EXPECT_EQ(info->FieldID(), fieldId);
        if (table)
            EXPECT_EQ(table->FieldIDGenerator(), counter);
        else
            EXPECT_TRUE(counter.isEmpty());

        // Description, filter and filter fields default to empty. Error handlers default to
        // present, so only a row that says "no error handlers" expects them absent.
        QString fieldDesc, filter, filterFields;
        bool errorHandlers = true;
        const QString further = orEmpty(e.further);
        // Parts are told apart by prefix. "filter fields Name, TypeSp" becomes "Name;TypeSp":
        // mid(14) drops the prefix and ", " becomes ';'. A quoted filter keeps only the text
        // between the first two quotes. An unknown part fails the test instead of being ignored.
        for (const QString &part : further.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            if (part.startsWith(QLatin1String("desc ")))
                fieldDesc = part.mid(5);
            else if (part.startsWith(QLatin1String("filter fields ")))
                filterFields = part.mid(14).replace(QLatin1String(", "), QLatin1String(";"));
            else if (part.startsWith(QLatin1String("filter \"")))
                filter = part.section(u'"', 1, 1);
            else if (part == QLatin1String("no error handlers"))
                errorHandlers = false;
            else
                ADD_FAILURE() << "unread setting " << part.toStdString();
        }
        EXPECT_EQ(info->FieldDesc(), fieldDesc);
        EXPECT_EQ(dataSet->Filter(), filter);
        // Filtered must be on exactly when a filter text is expected.
        EXPECT_EQ(dataSet->Filtered(), !filter.isEmpty());
        if (table) {
            // FilterFields is a list; joining it with ';' lets it match the row's converted text.
            // Only tables are checked.
            EXPECT_EQ(table->FilterFields().join(u';'), filterFields);
        }
        // The three error events are compared only by whether a handler is set, not by which one.
        EXPECT_EQ(bool(dataSet->OnPostError()), errorHandlers);
        EXPECT_EQ(bool(dataSet->OnEditError()), errorHandlers);
        EXPECT_EQ(bool(dataSet->OnDeleteError()), errorHandlers);
    }
}

// Checks the game module's own sources: how many there are, which of them are package sources, and
// that each data set is shown by the source whose name follows from its own.
TEST_F(DataSetSettingsTest, EachGameDataSetIsShownByItsOwnSourceWithTheExceptions)
{
    // The five sources of the package class. Every other direct child must be of another
    // TDataSource class, which the counts pin down: 77 = 72 + these 5.
    const QStringList packageSources { "dsSrc", "dsKnow", "dsPlayers", "dsAdvDetails", "dsEntryLookup" };
    // Data sets that have their own source bound but report no partner, plus qryGen, which has
    // neither.
    const QStringList withoutPartner { "tabKnow", "tabPlayers", "tabAdvDetails", "tabEntryLookup", "qryGen" };
    // Only direct children of gameData count toward the 77.
    const QList<TDataSource *> sources
        = gameData->findChildren<TDataSource *>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(sources.size(), 77);
    int library = 0;
    for (TDataSource *source : sources) {
        const bool package = qobject_cast<QorDataSource *>(source) != nullptr;
        EXPECT_EQ(package, packageSources.contains(source->objectName()))
            << source->objectName().toStdString();
        library += package ? 0 : 1;
    }
    EXPECT_EQ(library, 72);

    for (TDBDataSet *dataSet : gameData->DataSets()) {
        const QString name = dataSet->objectName();
        SCOPED_TRACE(name.toStdString());
        TDataSource *partner = infoOf(dataSet)->PartnerDataSource();
        // DefinitionsDrag breaks the naming rule: its partner is dsDefDrag, which is bound to
        // tabDef rather than to DefinitionsDrag.
        if (name == QLatin1String("DefinitionsDrag")) {
            ASSERT_NE(partner, nullptr);
            EXPECT_EQ(partner->objectName(), QStringLiteral("dsDefDrag"));
            EXPECT_EQ(partner->DataSet(), gameData->tabDef);
            continue;
        }
        // qryGen has no partner, and no direct-child source of gameData may be bound to it.
        if (name == QLatin1String("qryGen")) {
            EXPECT_EQ(partner, nullptr);
            for (TDataSource *source : sources)
                EXPECT_NE(source->DataSet(), dataSet);
            continue;
        }
        // The own source name replaces the three-letter prefix with "ds": "tabBeing" gives
        // "dsBeing" and "qryBeingsView" gives "dsBeingsView".
        TDataSource *own = gameData->findDataSource(QStringLiteral("ds") + name.mid(3));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->DataSet(), dataSet);
        // Names in withoutPartner still need their own source bound to them, but they must report
        // no partner. Every other data set reports its own source as its partner.
        EXPECT_EQ(partner, withoutPartner.contains(name) ? nullptr : own);
    }
}

// Both creature-list queries, the game module's and the creature module's, must hold the same SQL
// and the same twelve lookup fields, all resolved through the creature module's tabBeingLookup by
// ID.
TEST_F(DataSetSettingsTest, CreatureListQueriesLookUpTheCreatureTable)
{
    const QStringList lookups { "LkActive", "LkHp", "LkAC", "LkInitResult", "LkFlatFt", "LkInitRoll",
        "LkInitMod", "LkInitTodo", "LkName", "LkEncStatus", "LkPlayerEnc", "LkConditions" };
    for (TDBDataSet *query : { static_cast<TDBDataSet *>(gameData->qryBeingsView),
             static_cast<TDBDataSet *>(creatureData->qrySecBeingsView) }) {
        SCOPED_TRACE(query->objectName().toStdString());
        // The SQL is compared as a list of lines, including the leading space of the second and
        // third lines, so reflowing the statement fails this test.
        EXPECT_EQ(qobject_cast<TQuery *>(query)->SQL(),
            QStringList({ "Select Being.ID, Being.Init_Order from Being, config",
                " Where being.ID_map = config.currentMap", " Order by Being.Init_Order" }));
        for (const QString &name : lookups) {
            TField *field = query->FindField(name);
            ASSERT_NE(field, nullptr) << name.toStdString();
            EXPECT_TRUE(field->Lookup());
            EXPECT_EQ(field->LookupDataSet(), creatureData->tabBeingLookup);
            EXPECT_EQ(field->KeyFields(), QStringLiteral("ID"));
            EXPECT_EQ(field->LookupKeyFields(), QStringLiteral("ID"));
        }
        // Only LkConditions has its result field pinned, and only LkName has its size pinned.
        EXPECT_EQ(query->FindField(QStringLiteral("LkConditions"))->LookupResultField(),
            QStringLiteral("CondSummary"));
        EXPECT_EQ(query->FindField(QStringLiteral("LkName"))->Size(), 50);
    }
    // Only the part before the first '.' is compared, so the table name may carry an extension.
    EXPECT_EQ(creatureData->tabBeingLookup->TableName().section(u'.', 0, 0), QStringLiteral("being"));
    EXPECT_EQ(creatureData->tabBeingLookup->IndexFieldNames(), QStringLiteral("ID"));
    EXPECT_EQ(creatureData->qrySecBeingsView->UserDesc(), QStringLiteral("CreatureSecList"));
}

// Checks the creature module's tables with their master, master fields, index fields and record-ID
// counter, plus the game module's links into the creature module.
TEST_F(DataSetSettingsTest, CreatureModuleLinksFollowTheCreatureAndTheRuleRecords)
{
    struct Link
    {
        QorTable *table;
        // An empty index means that table's index field names go unchecked. An empty counter means
        // the table must have no counter.
        const char *master, *masterFields, *index, *counter;
    };
    const Link links[] = {
        { creatureData->tabCreatSpellClass, "dmDb.dsBeing", "ID", "Creat_id;Class_ID", "" },
        { creatureData->tabSpellsKnown, "dsCreatSpellClass", "Creat_id;Class_ID",
            "Creat_id;Class_ID;Level;Spell_id", "" },
        { creatureData->tabSpellUse, "dsSpellsKnown", "Creat_id;Class_ID;Spell_id",
            "Creat_id;Class_ID;Spell_id;Use_id", "idSpellUse" },
        { creatureData->tabCreatAbilities, "dmDb.dsBeing", "ID", "BeingID", "" },
        { creatureData->tabRaceFeats, "dmDb.dsRace", "ID", "race_id;feat_id;SubType", "" },
        { creatureData->tabRace_AttackWeap, "dsRace_Attacks", "ID", "AttackID", "" },
        { creatureData->tabMapItemsCurr, "dsMapLocCurr", "ID", "", "idBeing" },
        { creatureData->tabAdventureCurr, "dmDb.dsConfig", "CurrentAdventure", "ID", "" },
        { creatureData->tabModifiers, "dsModifierCat", "CatId;SrcId", "", "" },
        { creatureData->tabModifierInst, "dsModifierCat", "SrcId;CatId", "OwnerID;MiscID;ModID", "" },
    };
    for (const Link &l : links) {
        SCOPED_TRACE(l.table->objectName().toStdString());
        // Names are taken relative to creatureData, so its own sources appear bare and game-module
        // sources carry the "dmDb." prefix.
        EXPECT_EQ(qualifiedName(l.table->MasterSource(), creatureData.get()), QString::fromUtf8(l.master));
        EXPECT_EQ(l.table->MasterFields(), QString::fromUtf8(l.masterFields));
        // *l.index is the first character, which is zero for "". This skips the check for
        // tabMapItemsCurr and tabModifiers.
        if (*l.index) {
            EXPECT_EQ(l.table->IndexFieldNames(), QString::fromUtf8(l.index));
        }
        EXPECT_EQ(l.table->FieldIDGenerator(), QString::fromUtf8(l.counter));
    }
    // tabMapItemsCurr uses the stored index o_creature instead of index fields, hence its empty
    // index entry above.
    EXPECT_EQ(creatureData->tabMapItemsCurr->IndexName(), QStringLiteral("o_creature"));
    EXPECT_EQ(creatureData->tabGenTables->UserDesc(), QStringLiteral("GenTables"));
    EXPECT_EQ(creatureData->tabGenTables->IndexFieldNames(), QStringLiteral("Table;Name"));
    EXPECT_EQ(creatureData->tabCls->Filter(), QStringLiteral("inSource = true"));
    EXPECT_TRUE(creatureData->tabCls->Filtered());
    // The game data module's masters in the creature module.
    EXPECT_EQ(gameData->tabAbilities->MasterSource(), creatureData->dsClsFeatures);
    // These cross-module links are the ones LinksIntoTheCreatureModuleAreDroppedWithIt expects to
    // be cleared when the creature module goes.
    EXPECT_EQ(gameData->tabSpellClassMemo->MasterSource(), creatureData->dsCreatSpellClass);
    EXPECT_EQ(gameData->tabBeing->FindField(QStringLiteral("RaceDesc"))->LookupDataSet(),
        creatureData->tabRaceLookup);
    // Every creature-module data set must have a post-error handler.
    for (TDBDataSet *dataSet : creatureData->DataSets())
        EXPECT_TRUE(dataSet->OnPostError()) << dataSet->objectName().toStdString();
}

// Destroying the creature module must leave the game module's master and lookup pointers into it
// null. A new creature module built over the same game module must restore them.
TEST_F(DataSetSettingsTest, LinksIntoTheCreatureModuleAreDroppedWithIt)
{
    creatureData.reset();
    EXPECT_EQ(gameData->tabAbilities->MasterSource(), nullptr);
    EXPECT_EQ(gameData->tabBeing->FindField(QStringLiteral("RaceDesc"))->LookupDataSet(), nullptr);
    // The new module is built from *gameData, the same instance whose link is checked next.
    creatureData = std::make_unique<TdbCreature>(*gameData);
    EXPECT_EQ(gameData->tabAbilities->MasterSource(), creatureData->dsClsFeatures);
}

// The shared sources as the game names them: "dsX" over "tabX" (or "qryX") of the game data module,
// these five over the creature module, and the exceptions.
TEST_F(DataSetSettingsTest, SharedSourcesAreBoundAndDisabled)
{
    // Sources whose data set follows the naming rule in the game module: "dsX" is bound to
    // dmDb.tabX, or to dmDb.qryBeingsView for dsBeingsView.
    const QStringList byRule { "dsBeing", "dsChar", "dsBeingsView", "dsRace", "dsGroup", "dsConfig",
        "dsFeats", "dsClasses", "dsSkills", "dsCreat_Skills", "dsCharClasses", "dsMaps", "dsRaceModifier",
        "dsModifierType", "dsClassModifier", "dsSkillClassAllow", "dsGroupBeings", "dsAbilityModifier",
        "dsActionPri", "dsActions", "dsSpells", "dsConditions", "dsBeingCond", "dsBeingFields",
        "dsFightStyle", "dsClassFeatures", "dsMapGroups", "dsItems", "dsItemTypes", "dsItemInst",
        "dsCreat_Attacks", "dsCreat_AttackWeap", "dsCreatAttackItemWeap", "dsCreatAttackItemShield",
        "dsSkillLookup", "dsCreat_Feats", "dsFeatLookup", "dsItemsLookup", "dsClassSpells",
        "dsClassSpellLookup", "dsSpellClassMemo", "dsClassSkills", "dsClassFeats", "dsRaceSkills", "dsRaceAb",
        "dsMapLoc", "dsMapItems", "dsAdventure", "dsDef", "dsScripts", "dsSrc", "dsPlayers", "dsRaceType",
        "dsRaceTemplate", "dsRaceAdv", "dsClassLevel", "dsAbilities", "dsAdvDetails" };
    // The same rule, but bound in the creature module: dsRaceLookup goes to
    // dbCreature.tabRaceLookup, and dsSecBeingsView to dbCreature.qrySecBeingsView.
    const QStringList byRuleInCreatureModule { "dsRaceFeats", "dsRaceWeap", "dsClassItems", "dsSecBeingsView",
        "dsRaceLookup" };
    // Sources whose binding breaks the rule, as source name and "module.dataSet". An empty target
    // means the source must be unbound.
    const QList<QPair<QString, QString>> exceptions { { "dsBeingInit", "" }, { "dsDefDrag", "" },
        { "dsKnow", "dmDb.tabSrc" }, { "dsClassLookup", "dbCreature.tabClassesLookup" },
        { "dsAdventureCurr", "dmDb.tabAdventure" }, { "dsScrAdventure", "dmDb.tabAdventure" },
        { "dsRepMapLoc", "dbCreature.tabMapLocCurr" }, { "dsRepMapItems", "dbCreature.tabMapItemsCurr" },
        { "dsRaceItems", "dbCreature.tabRaceItemInst" },
        { "dsRaceAttackWeapons", "dbCreature.tabRace_AttackWeap" },
        { "dsRaceAttacks", "dbCreature.tabRace_Attacks" }, { "dsGendata", "dmDb.tabGenData" },
        { "dsScrMaps", "dbCreature.tabMapCurr" }, { "dsScrMapLocations", "dmDb.tabMapLoc" },
        { "dsScrMapEquip", "dmDb.tabMapItems" }, { "dsScrMapGroups", "dmDb.tabMapGroups" },
        { "dsMapsCurr", "dmDb.tabMaps" }, { "dsMapGroupsCurr", "dmDb.tabMapGroups" },
        { "dsMapItemsCurr", "dmDb.tabMapItems" }, { "dsMapLocCurr", "dmDb.tabMapLoc" } };
    // Together the three lists name all 83 sources (20 exceptions + 58 + 5), so every direct child
    // is checked by name.
    QList<QPair<QString, QString>> expected = exceptions;
    // dsBeingsView and dsSecBeingsView map to queries, for example "qryBeingsView". Every other
    // name gives "tab" plus the text after "ds", so "dsRace" gives "tabRace".
    auto dataSetOf = [](const QString &source) {
        return (source == QLatin1String("dsBeingsView") || source == QLatin1String("dsSecBeingsView") ? "qry"
                                                                                                      : "tab")
            + source.mid(2);
    };
    for (const QString &source : byRule)
        expected.append({ source, QStringLiteral("dmDb.") + dataSetOf(source) });
    for (const QString &source : byRuleInCreatureModule)
        expected.append({ source, QStringLiteral("dbCreature.") + dataSetOf(source) });

    // shared is built on the stack over the fixture's modules, and the next line requires the
    // global dmAccessDb to point at it.
    TdmAccessDb shared(*gameData, *creatureData);
    EXPECT_EQ(dmAccessDb, &shared);
    const QList<TDataSource *> sources
        = shared.findChildren<TDataSource *>(QString(), Qt::FindDirectChildrenOnly);
    // This is an ASSERT so the counts below are never read against a different set of sources.
    ASSERT_EQ(sources.size(), 83);
    int overCreatureModule = 0, library = 0;
    for (const auto &[name, dataSet] : expected) {
        SCOPED_TRACE(name.toStdString());
        auto *source = shared.findChild<TDataSource *>(name, Qt::FindDirectChildrenOnly);
        ASSERT_NE(source, nullptr);
        // Every shared source starts disabled until EnableDataSources is called at the end.
        EXPECT_FALSE(source->Enabled());
        const TDataSet *bound = source->DataSet();
        // The bound data set is named by its parent's object name, so the expected prefixes
        // require the modules to be named dmDb and dbCreature.
        EXPECT_EQ(bound ? bound->parent()->objectName() + u'.' + bound->objectName() : QString(), dataSet);
        // Counts bindings into the creature module: the 5 rule names plus 7 exceptions make 12.
        overCreatureModule += bound && bound->parent() == creatureData.get() ? 1 : 0;
        const bool package = qobject_cast<QorDataSource *>(source) != nullptr;
        // Only dsSecBeingsView and dsAdvDetails are of another source class, which gives the count
        // of 2 below.
        EXPECT_EQ(package, name != QLatin1String("dsSecBeingsView") && name != QLatin1String("dsAdvDetails"));
        library += package ? 0 : 1;
    }
    EXPECT_EQ(overCreatureModule, 12);
    EXPECT_EQ(library, 2);
    // Checks the named members as well, so a member and the child found by name must be the same
    // object.
    EXPECT_EQ(shared.dsBeing->DataSet(), gameData->tabBeing);
    EXPECT_EQ(shared.dsScrMaps->DataSet(), creatureData->tabMapCurr);

    // One call must enable all 83 sources.
    shared.EnableDataSources(true);
    for (TDataSource *source : sources)
        EXPECT_TRUE(source->Enabled()) << source->objectName().toStdString();
}

} // namespace
