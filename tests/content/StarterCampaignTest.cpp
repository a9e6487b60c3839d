// The starter campaign in the whole program: what the main toolbar offers.

#include "tests/qordesk/creatures/screens/FirstStartProgram.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QorTable.h"

#include <QApplication>
#include <QTest>

namespace {

class StarterCampaignTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FirstStartProgram::Start()); }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    // Chooses a row of the list and leaves it, as the user would.
    static void choose(TDBLookupComboBox *list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
        list->DataLink().UpdateRecordReporting(list);
    }
};

// The "Adv" list offers every adventure, so the game master switches from it; one added since the
// list was read shows when it is opened.
TEST_F(StarterCampaignTest, TheToolbarsAdventureListOffersEveryAdventure)
{
    TDBLookupComboBox *list = formMain->DBLookupComboBox30;
    const int current = dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->KeyValue().toInt(), current);

    QorTable adventures;
    adventures.SetDatabase(dmDb->db);
    adventures.SetTableName(QStringLiteral("adventure"));
    adventures.Open();
    adventures.Append();
    adventures.FieldByName(QStringLiteral("ID"))->SetAsInteger(current + 100);
    adventures.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("A Second Adventure"));
    adventures.Post();

    formMain->show();
    QTest::mouseClick(list, Qt::LeftButton);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    ASSERT_EQ(list->count(), 2) << "every adventure, the current one too";
    const int second = list->findText(QStringLiteral("A Second Adventure"));
    ASSERT_GE(second, 0);
    choose(list, second);
    EXPECT_EQ(dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger(), current + 100);

    choose(list, list->findData(current));
    EXPECT_EQ(dmDb->tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger(), current);
}

} // namespace
