/*
 * Checks the QroDS registry that every QorTable and QorQuery joins when it is built. datasetList
 * holds one entry per data set in construction order, and each entry leaves the list when its data
 * set is destroyed. findDataSet returns the earliest entry whose user description matches exactly.
 * getQorParent follows the master data source to the master's entry. updateChildren rebuilds every
 * childList, checkChildren prunes children that moved to another master, and removeAsChild and
 * addAsChild edit a single parent's list. Because datasetList is static, the helpers filter it
 * down to the data sets each test owns.
 */
#include "qorparts/data/QroDS.h"
#include "platform/db/TTable.h"
#include "qorparts/data/QorDataSource.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The entries of these data sets, in registry order (other tests' data sets may be registered too).
QList<QroDS *> entriesOf(const QList<QorDataSetInfo *> &dataSets)
{
    // The outer loop walks the registry, so the result keeps registry order rather than the order
    // of the argument list.
    QList<QroDS *> own;
    for (QroDS *entry : std::as_const(QroDS::datasetList))
        for (QorDataSetInfo *dataSet : dataSets)
            if (&dataSet->registryEntry() == entry)
                own.append(entry);
    return own;
}

TEST(QroDS, EveryTableAndQueryIsRegisteredForItsLifetimeInConstructionOrder)
{
    auto table = std::make_unique<QorTable>();
    auto query = std::make_unique<QorQuery>();
    EXPECT_EQ(entriesOf({ table.get(), query.get() }),
        (QList<QroDS *> { &table->registryEntry(), &query->registryEntry() }));
    EXPECT_EQ(table->registryEntry().dataSet, table.get());
    EXPECT_TRUE(table->XMLchild());
    EXPECT_TRUE(query->ShowExplorer());

    QroDS *tableEntry = &table->registryEntry();
    table.reset();
    EXPECT_FALSE(QroDS::datasetList.contains(tableEntry));
    EXPECT_EQ(entriesOf({ query.get() }), QList<QroDS *> { &query->registryEntry() });
}

TEST(QroDS, FindsADataSetByItsExactUserDescription)
{
    QorTable races;
    races.SetUserDesc("Race");
    QorQuery raceList;
    raceList.SetUserDesc("Race"); // a later entry of the same name is never found
    QorQuery spells;
    spells.SetUserDesc("Spells");

    EXPECT_EQ(QroDS::findDataSet("Race"), &races);
    EXPECT_EQ(QroDS::findDataSet("Spells"), &spells);
    // Other letter case, a trailing space and an unknown name all fail, so matching is exact.
    for (const char *unknown : { "race", "RACE", "Race ", "Nothing" })
        EXPECT_EQ(QroDS::findDataSet(unknown), nullptr) << unknown;
}

// A master table with a detail table and a detail query built before and after it.
class QroDSLinks : public ::testing::Test
{
protected:
    // One detail is built before the master and one after it. This shows that parent links and
    // child lists do not depend on the master being registered first.
    QroDSLinks()
    {
        earlyDetail = std::make_unique<QorTable>();
        master = std::make_unique<QorTable>();
        masterSource.SetDataSet(master.get());
        earlyDetail->SetMasterSource(&masterSource);
        lateQuery = std::make_unique<QorQuery>();
        lateQuery->SetDataSource(&masterSource);
    }

    // masterSource is declared first, so it is destroyed last, after the data sets that still
    // refer to it.
    QorDataSource masterSource;
    std::unique_ptr<QorTable> earlyDetail;
    std::unique_ptr<QorTable> master;
    std::unique_ptr<QorQuery> lateQuery;
};

TEST_F(QroDSLinks, TheParentIsTheEntryOfTheDataSetBehindTheMasterLink)
{
    EXPECT_EQ(earlyDetail->registryEntry().getQorParent(), &master->registryEntry());
    EXPECT_EQ(lateQuery->registryEntry().getQorParent(), &master->registryEntry());

    TTable plainMaster;
    TDataSource plainSource;
    plainSource.SetDataSet(&plainMaster);
    TDataSource emptySource;
    QorTable detail;
    const struct
    {
        const char *what;
        TDataSource *link;
    } noParent[] = { { "no link", nullptr }, { "link without data set", &emptySource },
        { "master of the library's own class", &plainSource } };
    // The three cases reuse one detail table; each SetMasterSource replaces the previous link. A
    // master that is a plain TTable rather than a QorTable gives no parent, just as no link or an
    // empty source does.
    for (const auto &c : noParent) {
        detail.SetMasterSource(c.link);
        EXPECT_EQ(detail.registryEntry().getQorParent(), nullptr) << c.what;
    }
}

TEST_F(QroDSLinks, ChildListsHoldTheChildrenInConstructionOrder)
{
    QroDS &entry = master->registryEntry();
    // Planting a self-reference checks that updateChildren clears each list before refilling it.
    entry.childList.append(&entry); // stale content goes
    QroDS::updateChildren();
    EXPECT_EQ(
        entry.childList, (QList<QroDS *> { &earlyDetail->registryEntry(), &lateQuery->registryEntry() }));
    EXPECT_TRUE(earlyDetail->registryEntry().childList.isEmpty());

    // checkChildren reports true here because no child has moved to another master; the next test
    // shows false after a move.
    EXPECT_TRUE(entry.checkChildren());
    lateQuery->registryEntry().removeAsChild();
    EXPECT_EQ(entry.childList, QList<QroDS *> { &earlyDetail->registryEntry() });
    // addAsChild puts the query back, so the master has two children again.
    lateQuery->registryEntry().addAsChild();
    EXPECT_EQ(entry.childList.size(), 2);
}

TEST_F(QroDSLinks, CheckChildrenDropsAChildLinkedToAnotherMaster)
{
    QroDS::updateChildren();
    QorTable otherMaster;
    QorDataSource otherSource;
    otherSource.SetDataSet(&otherMaster);
    // The detail is relinked without calling updateChildren, so only checkChildren can drop it
    // from the master's stale list.
    earlyDetail->SetMasterSource(&otherSource);

    EXPECT_FALSE(master->registryEntry().checkChildren());
    EXPECT_EQ(master->registryEntry().childList, QList<QroDS *> { &lateQuery->registryEntry() });
    // Restores the fixture's original master link before teardown.
    earlyDetail->SetMasterSource(&masterSource);
}

TEST_F(QroDSLinks, AFreedChildLeavesItsParentsList)
{
    QroDS::updateChildren();
    // Destroying the query removes it from its parent's childList without any explicit update
    // call.
    lateQuery.reset();
    EXPECT_EQ(master->registryEntry().childList, QList<QroDS *> { &earlyDetail->registryEntry() });
}

} // namespace
