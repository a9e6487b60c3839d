#include "qordesk/shell/TformDataInspector.h"
#include "tests/platform/ui/DataSetFixture.h"

#include "platform/ui/TDBInspector.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsDBGrid.h"
#include "qorparts/data/QorDataSource.h"
#include "qorparts/data/QroDS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

class TformDataInspectorTest : public DataSetFixture
{
};

// A registered source chosen in the combo binds the navigator, the grid and the inspector to it, and
// the filter boxes show the data set's own filter; nothing chosen leaves them all unbound.
TEST_F(TformDataInspectorTest, ChoosingASourceBindsItsViewsAndShowsItsFilter)
{
    QroDS entry(&table);
    entry.userDesc = QStringLiteral("Creatures");
    QorDataSource creatures;
    creatures.setObjectName(QStringLiteral("dsCreatures"));
    creatures.SetDataSet(&table);
    table.SetFilter(QStringLiteral("HP > 20"));
    table.SetFiltered(true);
    table.Open();

    TformDataInspector window;
    const int item = window.cmbDataSources->findText(QStringLiteral("Creatures (dsCreatures)"));
    ASSERT_GE(item, 0);
    EXPECT_EQ(window.insp->DataSource(), nullptr);

    window.cmbDataSources->setCurrentIndex(item);
    EXPECT_EQ(window.navigator->DataSource(), &creatures);
    EXPECT_EQ(window.grid->DataSource(), &creatures);
    EXPECT_EQ(window.insp->DataSource(), &creatures);
    EXPECT_TRUE(window.chkFilter->isChecked());
    EXPECT_EQ(window.edFilter->text(), QStringLiteral("HP > 20"));
    ASSERT_EQ(window.insp->rowCount(), table.FieldCount());
    EXPECT_EQ(window.insp->item(1, TDBInspector::colValue)->text(), QStringLiteral("Creature 3"));

    window.cmbDataSources->setCurrentIndex(-1);
    EXPECT_EQ(window.insp->DataSource(), nullptr);
    EXPECT_EQ(window.insp->rowCount(), 0);
}

} // namespace
