#include "qordesk/shell/TformListSelect.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(TformListSelectTest, SelectOnAnEmptyListCancels)
{
    TformListSelect form;
    form.butSelect->click();
    EXPECT_EQ(form.result(), int(DialogResult::Cancel));

    form.list->addItem(QStringLiteral("Fighter"));
    form.list->setCurrentRow(0);
    form.butSelect->click();
    EXPECT_EQ(form.result(), int(DialogResult::Ok));
}

} // namespace
