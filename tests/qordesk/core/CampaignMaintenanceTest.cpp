// Campaign maintenance on a fresh game database: rule records restricted to the sources in use, the
// record-ID counters repaired from IDmaps, item-type variables copied into the items creatures carry.

#include "GameDatabaseFixture.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/CampaignMaintenance.h"
#include "qorparts/data/QorQuery.h"

namespace {

// Each test starts from a freshly opened game database; the helpers read and write through the
// fixture's gameData.
class CampaignMaintenanceTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        // The base fixture's SetUp must run first, because openModules and SetIdBase need the
        // database it prepares.
        GameDatabaseFixture::SetUp();
        openModules();
        // The counter values the tests use (100010, 100500) all lie above this base.
        gameData->SetIdBase(100000);
    }
    void run(const QString &sql, const QVariantMap &params = {}) { gameData->ExecSQL(sql, params); }
    // Runs a query on the shared qryGen and returns the first column of its first row, or a null
    // QVariant when there is no row. The query is closed and its parameters cleared first, so a
    // statement left open elsewhere, or its bindings, does not leak into this one.
    QVariant scalar(const QString &sql)
    {
        QorQuery &query = *gameData->qryGen;
        query.Close();
        query.Params().Clear();
        query.SetSQL(sql);
        query.Open();
        const QVariant value = query.Eof() ? QVariant() : query.Fields().first()->AsVariant();
        query.Close();
        return value;
    }
    void setConfig(const QString &field, const QVariant &value)
    {
        // Edits and posts the first config row, the one the counters and IDmaps are read from.
        TTable &config = *gameData->tabConfig;
        config.First();
        config.Edit();
        config.FieldByName(field)->SetAsVariant(value);
        config.Post();
    }
    int configInteger(const QString &field)
    {
        // Refresh is needed so that values written by the maintenance code through other paths are
        // seen rather than the table's cached row.
        gameData->tabConfig->Refresh();
        return gameData->tabConfig->FieldByName(field)->AsInteger();
    }
};

struct SourceCase
{
    const char *name;
    QStringList inUse;
    // Whether feats with an empty Source are kept in use.
    bool unsourcedStayInUse;
    QString expected; // InSource of the feats from "Core", "Extra", "O\"Brien's" and no source, as 0/1
};

class RestrictToSources : public CampaignMaintenanceTest, public ::testing::WithParamInterface<SourceCase>
{
};

// Both tables are emptied, then three sources are inserted with InUse taken from the case. Four
// feats with IDs 1 to 4 follow: one per source plus one with no source, all starting with InSource
// true.
TEST_P(RestrictToSources, MarksTheRecordsOfTheSourcesInUse)
{
    const SourceCase &c = GetParam();
    run(QStringLiteral("delete from sources"));
    run(QStringLiteral("delete from feats"));
    const QStringList sources { QStringLiteral("Core"), QStringLiteral("Extra"),
        QStringLiteral("O\"Brien's") };
    for (const QString &source : sources)
        run(QStringLiteral("insert into sources (Source, InUse) values (:s, :u)"),
            { { QStringLiteral("s"), source }, { QStringLiteral("u"), c.inUse.contains(source) } });
    int id = 1;
    // The appended empty string gives feat 4, which has no source.
    for (const QString &source : sources + QStringList { QString(QLatin1String("")) })
        run(QStringLiteral("insert into feats (ID, name, Source, InSource) values (:id, :n, :s, true)"),
            { { QStringLiteral("id"), id++ }, { QStringLiteral("n"), source + QStringLiteral(" feat") },
                { QStringLiteral("s"), source } });
    // The source table is refreshed so the maintenance code sees the rows just inserted by SQL.
    gameData->tabSrc->Refresh();

    CampaignMaintenance::RestrictToSourcesInUse(*gameData, c.unsourcedStayInUse);

    QString inSource;
    // The result is built as a string with one digit per feat, in ID order, to compare with the
    // case's expected pattern.
    for (int feat = 1; feat <= 4; ++feat)
        inSource += scalar(QStringLiteral("select InSource from feats where ID = %1").arg(feat)).toBool()
            ? QLatin1Char('1')
            : QLatin1Char('0');
    EXPECT_EQ(inSource, c.expected);
}

// Example "twoInUseWithUnsourced": Core and O"Brien's are in use, so feats 1 and 3 stay. Extra's
// feat 2 drops out, and the unsourced feat 4 stays because the flag is true, giving "1011". In
// "noneInUseLeavesAllOut" even the unsourced feat drops out despite the flag.
INSTANTIATE_TEST_SUITE_P(Sources, RestrictToSources,
    ::testing::Values(SourceCase { "oneInUse", { "Core" }, false, "1000" },
        SourceCase { "twoInUseWithUnsourced", { "Core", "O\"Brien's" }, true, "1011" },
        SourceCase { "quotedNameIsAValue", { "O\"Brien's" }, false, "0010" },
        SourceCase { "noneInUseLeavesAllOut", {}, true, "0000" }),
    [](const auto &row) { return std::string(row.param.name); });

// Lines split on CRLF. The first word is the counter, and the tables follow the second word. A
// table takes the field named in parentheses, or ID when none is given, and a line of one word
// ("noblank") gives no map.
TEST(CounterMaps, ParsesCountersAndTheirTableFields)
{
    const auto maps = CampaignMaintenance::ParseCounterMaps(
        QStringLiteral("idBeing fills being adventure maps(Map_ID)\r\nnoblank\r\nidFeat feats\r\n"));
    ASSERT_EQ(maps.size(), 2);
    EXPECT_EQ(maps[0].counter, "idBeing");
    ASSERT_EQ(maps[0].references.size(), 3);
    EXPECT_EQ(maps[0].references[0].table, "being");
    EXPECT_EQ(maps[0].references[0].field, "ID");
    EXPECT_EQ(maps[0].references[2].table, "maps");
    EXPECT_EQ(maps[0].references[2].field, "Map_ID");
    // With nothing after the second word, that word is the table.
    ASSERT_EQ(maps[1].references.size(), 1);
    EXPECT_EQ(maps[1].references[0].table, "feats");
}

// Trace: NextID hands out 100011 from the stored 100010. The repair stores 100501, one past the
// highest being ID 100500. The second repair finds the counter itself highest and stores 100502,
// and NextID then gives 100503, one past the stored value.
TEST_F(CampaignMaintenanceTest, RepairRaisesACounterPastTheHighestIdOfItsTables)
{
    setConfig(QStringLiteral("IDmaps"), QStringLiteral("idBeing fills being\r\n"));
    setConfig(QStringLiteral("idBeing"), 100010);
    run(QStringLiteral("insert into being (ID, Name) values (100500, 'Aria')"));
    // A counter used in this run before the repair must not hand out or write back its old value.
    EXPECT_EQ(gameData->NextID(QStringLiteral("idBeing")), 100011);

    CampaignMaintenance::RepairRecordIdCounters(*gameData);
    EXPECT_EQ(configInteger(QStringLiteral("idBeing")), 100501);
    CampaignMaintenance::RepairRecordIdCounters(*gameData);
    EXPECT_EQ(configInteger(QStringLiteral("idBeing")), 100502);
    EXPECT_EQ(gameData->NextID(QStringLiteral("idBeing")), 100503);
}

// The run's end is simulated by closing and reopening the modules. The cached counter (100011)
// must not overwrite the repaired 100501.
TEST_F(CampaignMaintenanceTest, RepairedCountersOutliveTheEndOfTheRun)
{
    setConfig(QStringLiteral("IDmaps"), QStringLiteral("idBeing fills being\r\n"));
    setConfig(QStringLiteral("idBeing"), 100010);
    run(QStringLiteral("insert into being (ID, Name) values (100500, 'Aria')"));
    EXPECT_EQ(gameData->NextID(QStringLiteral("idBeing")), 100011);
    CampaignMaintenance::RepairRecordIdCounters(*gameData);
    // The end of the run writes the cached counters back; the repaired one stays as repaired.
    closeModules();
    openModules();
    EXPECT_EQ(configInteger(QStringLiteral("idBeing")), 100501);
}

// The five IDmaps texts name an unknown table, an unknown field, a table name running into
// ";drop", Netwrk_Port as a counter, and a counter field the config lacks. Each must throw
// EDatabaseError and leave idBeing at 100010.
TEST_F(CampaignMaintenanceTest, RepairRefusesNamesTheDatabaseDoesNotHave)
{
    setConfig(QStringLiteral("idBeing"), 100010);
    run(QStringLiteral("insert into being (ID, Name) values (100500, 'Aria')"));
    for (const QString &maps : { QStringLiteral("idBeing fills being nosuchtable"),
             QStringLiteral("idBeing fills being(nosuchfield)"), QStringLiteral("idBeing fills being;drop"),
             QStringLiteral("Netwrk_Port fills being"), QStringLiteral("idNoCounter fills being") }) {
        setConfig(QStringLiteral("IDmaps"), maps);
        EXPECT_THROW(CampaignMaintenance::RepairRecordIdCounters(*gameData), EDatabaseError)
            << maps.toStdString();
        EXPECT_EQ(configInteger(QStringLiteral("idBeing")), 100010) << maps.toStdString();
    }
    // After the ";drop" text the being table must still be there.
    EXPECT_TRUE(gameData->db->TableExists(QStringLiteral("being")));
}

TEST_F(CampaignMaintenanceTest, ItemTypeVariablesReachEveryInstanceOfTheType)
{
    // The Rope type's Vars include an empty value (Old=), spaces around "Knots = 3", and a line
    // without "=".
    run(QStringLiteral("insert into items (ID, Name, Vars) values (7, 'Rope', :v)"),
        { { QStringLiteral("v"),
            QStringLiteral("Length=50\r\nOld=\r\nKnots = 3 \r\nnote without equals\r\n") } });
    run(QStringLiteral("insert into items (ID, Name, Vars) values (8, 'Lamp', '')"));
    run(QStringLiteral("insert into itemInst (ID, OwnerCreatID, OriginItemID, Name, Vars) values "
                       "(1, 0, 7, 'Rope', :v)"),
        { { QStringLiteral("v"), QStringLiteral("Old=yes\r\nMine=1\r\n") } });
    run(QStringLiteral("insert into itemInst (ID, OwnerCreatID, OriginItemID, Name, Vars) values "
                       "(2, 0, 8, 'Lamp', 'Oil=1')"));
    // The item-instance table is refreshed to see the SQL inserts, and its master link is kept so
    // the test can show it is restored afterwards.
    gameData->tabItemInst->Refresh();
    TDataSource *master = gameData->tabItemInst->MasterSource();

    // Instance 1 keeps its own Mine=1 and loses Old, because the type gives Old an empty value and
    // emptyValueRemoves is set. It gains Length and then Knots trimmed to "Knots=3", and the line
    // without "=" is ignored. The Lamp type has no variables, so instance 2 is untouched and only
    // one instance is counted as rewritten.
    const int rewritten = CampaignMaintenance::CopyItemTypeVarsToInstances(
        *gameData, { .maxValueLength = 20000, .emptyValueRemoves = true });

    EXPECT_EQ(rewritten, 1);
    EXPECT_EQ(scalar(QStringLiteral("select Vars from itemInst where ID = 1")).toString(),
        QStringLiteral("Mine=1\r\nLength=50\r\nKnots=3\r\n"));
    EXPECT_EQ(
        scalar(QStringLiteral("select Vars from itemInst where ID = 2")).toString(), QStringLiteral("Oil=1"));
    EXPECT_EQ(gameData->tabItemInst->MasterSource(), master);
}

} // namespace
