#include "qordesk/shell/TformListSelector.h"
#include "tests/platform/ui/DataSetFixture.h"

#include "qordesk/core/records/ListSelector.h"
#include "qorparts/QorDBgrid.h"

#include <QLineEdit>

namespace {

class TformListSelectorTest : public DataSetFixture
{
};

TEST_F(TformListSelectorTest, TypingSearchesTheListByItsFirstColumn)
{
    TformListSelector form;
    form.tabList->SetDatabase(&database);
    ListSelector selector;
    selector.Caption = QStringLiteral("Select Creatures");
    selector.TableName = QStringLiteral("beings");
    selector.Columns = QStringLiteral("Name;HP");
    selector.ColumnWidths = QStringLiteral("150;40");
    selector.IndexFields = QStringLiteral("Name");
    form.Prepare(selector);
    ASSERT_TRUE(form.tabList->Active());
    EXPECT_EQ(form.edTable->text(), "Select Creatures");

    QorDBgrid::resetTypeAhead();
    for (QChar key : QStringLiteral("Creature 4")) {
        QChar typed = key;
        form.grid->KeyPress(typed);
    }
    EXPECT_EQ(form.tabList->FieldByName("Name")->AsString(), "Creature 4");
    QorDBgrid::resetTypeAhead();
}

} // namespace
