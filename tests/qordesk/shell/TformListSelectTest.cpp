/*
 * Tests the list-selection dialog: Select gives Cancel when no row is current and Ok once one is,
 * and the global formListSelect points to the first dialog made until that dialog is destroyed.
 */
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

TEST(TformListSelectTest, TheFirstDialogMadeIsTheProgramsUntilFreed)
{
    {
        TformListSelect first;
        TformListSelect second;
        // The second dialog does not take the global over.
        EXPECT_EQ(formListSelect, &first);
    }
    // Destroying the first dialog clears the global.
    EXPECT_EQ(formListSelect, nullptr);
}

} // namespace
