#include "DbTestSupport.h"

#include "platform/db/TDataLink.h"
#include "platform/db/TDataSource.h"

namespace {

// A control's link that writes down what it is told.
class RecordingLink : public TDataLink
{
public:
    QStringList calls;
    std::function<void()> onUpdateData;

    void ActiveChanged() override { calls.append(Active() ? "active" : "inactive"); }
    void EditingChanged() override { calls.append(Editing() ? "editing" : "not editing"); }
    void RecordChanged(TField *field) override
    {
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

    EXPECT_TRUE(link.Edit()); // AutoEdit puts the data set into edit state
    beings->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("A2"));
    beings->Post();
    EXPECT_EQ(
        link.calls, (QStringList { "editing", "record", "record Name", "update", "not editing", "dataset" }));
    EXPECT_EQ(sourceCalls, (QStringList { "state 2", "-", "Name", "Level", "state 1", "-" }));
    EXPECT_EQ(beings->FieldByName(QStringLiteral("Level"))->AsInteger(), 5); // written by UpdateData

    link.calls.clear();
    beings->Next();
    EXPECT_EQ(link.calls, QStringList { "scrolled 1" });
    source.SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
}

TEST_F(DataSourceTest, ActiveChangesAndDisabledSources)
{
    beings->Close();
    beings->Open();
    EXPECT_EQ(link.calls, (QStringList { "inactive", "active" }));
    link.calls.clear();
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

TEST_F(DataSourceTest, DestroyedDataSetLeavesTheSourceEmpty)
{
    beings.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(source.State(), TDataSetState::dsInactive);
}

} // namespace
