/*
 * Checks how a data source passes a table's events to the links attached to it, and how values
 * that a link still holds reach the table. RecordingLink logs each notification it gets as a short
 * string. TypingLink keeps typed text apart from the record until asked for it. The fixture fills
 * "being" with two rows, IDs 1 and 2, and points the source at it and the recording link at the
 * source. It then clears the log, so each test sees only the notifications its own steps cause.
 */
#include "DbTestSupport.h"

#include "platform/db/TDataLink.h"
#include "platform/db/TDataSource.h"

#include <functional>
#include <vector>

namespace {

// A control's link that writes down what it is told.
class RecordingLink : public TDataLink
{
public:
    // Entries are appended in the order they arrive, and tests compare the whole list, so order
    // matters as much as content.
    QStringList calls;
    // Runs inside UpdateData, so a test can write a field at the moment the source asks its links
    // for held values.
    std::function<void()> onUpdateData;

    // Active() is read when the call arrives, so the entry shows the state after the change.
    void ActiveChanged() override { calls.append(Active() ? "active" : "inactive"); }
    void EditingChanged() override { calls.append(Editing() ? "editing" : "not editing"); }
    void RecordChanged(TField *field) override
    {
        // A null field means the whole record changed and logs "record"; a named field logs, for
        // example, "record Name".
        calls.append(field ? QStringLiteral("record ") + field->FieldName() : QStringLiteral("record"));
    }
    void DataSetChanged() override { calls.append("dataset"); }
    void DataSetScrolled(int distance) override { calls.append(QStringLiteral("scrolled %1").arg(distance)); }
    void UpdateData() override
    {
        calls.append("update");
        if (onUpdateData)
            onUpdateData();
    }
};

// A control's link holding a name typed into it and not written yet, as a control keeps it until it is
// left or asked for it; the record shown anew drops it.
class TypingLink : public TDataLink
{
public:
    QString pending;

    // Edit() comes first so the data set enters edit state; the text then stays only in pending
    // until UpdateData writes it.
    void type(const QString &text)
    {
        Edit();
        pending = text;
    }
    // Only a whole-record change, with a null field, drops the pending text; a change to a single
    // field keeps it.
    void RecordChanged(TField *field) override
    {
        if (!field)
            pending.clear();
    }
    void UpdateData() override
    {
        // With nothing typed, nothing is written; otherwise every UpdateData would overwrite Name
        // with an empty string.
        if (pending.isEmpty())
            return;
        DataSet()->FieldByName(QStringLiteral("Name"))->SetAsString(pending);
        // Cleared after writing, so a second UpdateData in the same step does not write again.
        pending.clear();
    }
};

class DataSourceTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        beings = openBeings();
        addBeing(*beings, 1, QStringLiteral("A"));
        addBeing(*beings, 2, QStringLiteral("B"));
        beings->First();
        source.SetDataSet(beings.get());
        link.SetDataSource(&source);
        link.calls.clear();
    }
    std::unique_ptr<TTable> beings;
    TDataSource source;
    RecordingLink link;
};

TEST_F(DataSourceTest, LinkIsToldOfEditsFieldChangesAndPosts)
{
    QStringList sourceCalls;
    source.SetOnDataChange([&](TDataSource *, TField *field) {
        sourceCalls.append(field ? field->FieldName() : QStringLiteral("-"));
    });
    source.SetOnStateChange(
        [&](TDataSource *s) { sourceCalls.append(QStringLiteral("state %1").arg(int(s->State()))); });
    link.onUpdateData = [&] { beings->FieldByName(QStringLiteral("Level"))->SetAsInteger(5); };

    // Expected trace: Edit logs "editing" and then "record"; setting Name logs "record Name"; Post
    // first calls UpdateData, which sets Level to 5 (the source sees "Level"); then leaving edit
    // logs "not editing" and the posted row logs "dataset".
    EXPECT_TRUE(link.Edit()); // AutoEdit puts the data set into edit state
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("A2"));
    beings->Post();
    EXPECT_EQ(
        link.calls, (QStringList { "editing", "record", "record Name", "update", "not editing", "dataset" }));
    // "state 2" and "state 1" are the integer values of the state at entering edit and after the
    // post.
    EXPECT_EQ(sourceCalls, (QStringList { "state 2", "-", "Name", "Level", "state 1", "-" }));
    EXPECT_EQ(beings->FieldByName(QStringLiteral("Level"))->AsInteger(), 5); // written by UpdateData

    link.calls.clear();
    beings->Next();
    // Moving one row gives a single "scrolled 1" and no whole-data-set entry.
    EXPECT_EQ(link.calls, QStringList { "scrolled 1" });
    source.SetAutoEdit(false);
    // With AutoEdit off, Edit does not start editing and returns false.
    EXPECT_FALSE(link.Edit());
}

TEST_F(DataSourceTest, ActiveChangesAndDisabledSources)
{
    beings->Close();
    beings->Open();
    EXPECT_EQ(link.calls, (QStringList { "inactive", "active" }));
    link.calls.clear();
    // Disabling the source logs "inactive" although the table stays open; the Next that follows
    // adds nothing to the log.
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    beings->Next();
    EXPECT_EQ(link.calls, QStringList { "inactive" });
    source.SetEnabled(true);
    EXPECT_TRUE(link.Active());
}

TEST_F(DataSourceTest, DisableControlsHoldsNotificationsUntilEnabled)
{
    int dataChanges = 0;
    source.SetOnDataChange([&](TDataSource *, TField *) { ++dataChanges; });
    // Calls nest: two disables need two enables, and only the outer enable sends anything. The
    // held move, edit and post then arrive as one "dataset" entry and one data change.
    beings->DisableControls();
    beings->DisableControls();
    beings->Next();
    beings->Edit();
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x"));
    beings->Post();
    beings->EnableControls();
    EXPECT_TRUE(link.calls.isEmpty());
    EXPECT_EQ(dataChanges, 0);
    beings->EnableControls();
    EXPECT_EQ(link.calls, QStringList { "dataset" });
    EXPECT_EQ(dataChanges, 1);
}

// What a control holds and has not written is part of the edit: it is written before the record is left,
// posted or read again, also when the move is made with the controls off; a cancelled edit drops it.
TEST_F(DataSourceTest, AValueAControlHoldsIsWrittenBeforeTheRecordIsLeft)
{
    // Each way leaves the edited record differently, and the text typed is the way's own name, so
    // the stored name shows which way wrote it.
    const std::vector<std::pair<QString, std::function<void(TTable &)>>> ways = {
        { "next", [](TTable &t) { t.Next(); } },
        { "post", [](TTable &t) { t.Post(); } },
        { "refresh", [](TTable &t) { t.Refresh(); } },
        { "controls off",
            [](TTable &t) {
                t.DisableControls();
                // The move happens with controls disabled, yet the pending value must still be
                // written before row 1 is left.
                t.Locate(QStringLiteral("ID"), 2);
                t.EnableControls();
            } },
    };
    TypingLink typing;
    typing.SetDataSource(&source);
    // A separate table opened fresh reads what is in the database, not the edit buffer of beings.
    const auto storedName = [this] {
        auto reader = table(QStringLiteral("being"));
        reader->Open();
        return reader->Lookup(QStringLiteral("ID"), 1, QStringLiteral("Name")).toString();
    };
    for (const auto &[way, leave] : ways) {
        beings->First();
        typing.type(way);
        ASSERT_EQ(beings->State(), TDataSetState::dsEdit);
        leave(*beings);
        EXPECT_EQ(beings->State(), TDataSetState::dsBrowse) << way.toStdString();
        EXPECT_EQ(storedName(), way) << way.toStdString();
    }

    beings->First();
    typing.type(QStringLiteral("dropped"));
    // Cancel reaches TypingLink as a whole-record change, which clears pending, so Next writes
    // nothing and the stored name stays "controls off".
    beings->Cancel();
    beings->Next();
    EXPECT_EQ(storedName(), ways.back().first);
}

TEST_F(DataSourceTest, DestroyedDataSetLeavesTheSourceEmpty)
{
    // Destroying the table clears the source's pointer to it; the link goes inactive and the
    // source reports the inactive state.
    beings.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(source.State(), TDataSetState::dsInactive);
}

} // namespace
