/*
 * Tests the configuration window over a CreatureRecordsFixture. The cases are the counters page
 * showing IDs handed out while the window is open or hidden, the refusal to delete the
 * configuration record, and the focus on a new script row. A TdmAccessDb over the fixture's game
 * and creature data, with its data sources enabled, is built before the form and destroyed after
 * it.
 */
#include "qordesk/shell/TformConfiguration.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsDBGrid.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "tests/qordesk/core/CreatureRecordsFixture.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TformConfigurationTest : public CreatureRecordsFixture
{
protected:
    void SetUp() override
    {
        CreatureRecordsFixture::SetUp();
        accessData = std::make_unique<TdmAccessDb>(*gameData, *creatureData);
        accessData->EnableDataSources(true);
        form = std::make_unique<TformConfiguration>();
    }
    void TearDown() override
    {
        // The form goes first, then the access data, then the fixture: the reverse of SetUp.
        form.reset();
        accessData.reset();
        CreatureRecordsFixture::TearDown();
    }

    // Selects the tab whose caption matches. A caption with no tab leaves the page as it was.
    void showPage(const QString &caption)
    {
        for (int i = 0; i < form->pages->count(); ++i)
            if (form->pages->tabText(i) == caption)
                form->pages->setCurrentIndex(i);
    }
    // Finds the edit bound to the field. "(no edit)" makes a missing editor fail the comparison
    // rather than crash.
    QString shownCounter(const QString &field) const
    {
        for (TDBEdit *edit : form->findChildren<TDBEdit *>())
            if (edit->DataField() == field)
                return edit->text();
        return QStringLiteral("(no edit)");
    }

    std::unique_ptr<TdmAccessDb> accessData;
    std::unique_ptr<TformConfiguration> form;
};

// IDs handed out while the window is open are written through to the configuration record; the page
// shows the counters as they stand whenever it comes into view.
TEST_F(TformConfigurationTest, TheCountersPageShowsTheCountersInForce)
{
    showPage(QStringLiteral("System Variables"));
    form->show();
    // The ID is handed out while the window is open on the counters page.
    const int first = gameData->NextID(QStringLiteral("idBeing"));
    // Leaving the page and coming back brings it into view again, which is when it shows the
    // counters.
    showPage(QStringLiteral("Game Rules"));
    showPage(QStringLiteral("System Variables"));
    EXPECT_EQ(shownCounter(QStringLiteral("idBeing")), QString::number(first));

    form->hide();
    // This ID is handed out while the window is hidden, and showing it again must show the new
    // value.
    const int second = gameData->NextID(QStringLiteral("idBeing"));
    form->show();
    EXPECT_EQ(shownCounter(QStringLiteral("idBeing")), QString::number(second));
}

TEST_F(TformConfigurationTest, DeletingTheConfigurationRecordIsRefusedWithoutAQuestion)
{
    DialogHook hook;
    // Only a notice, answered Ok, is expected. A question would not match.
    hook.expect(DialogKind::Notice, DialogResult::Ok);
    form->navConfig->BtnClick(TNavigateBtn::nbDelete);
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].kind, DialogKind::Notice);
    EXPECT_TRUE(hook.shown()[0].text.contains(QStringLiteral("cannot be deleted")));
    // The configuration data set still has its record.
    EXPECT_FALSE(accessData->dsConfig->DataSet()->IsEmpty());
}

// After "+" the new row's Name cell has the focus, so the first name typed is the row's.
TEST_F(TformConfigurationTest, ANewScriptRowTakesTheNameTypedAtOnce)
{
    showPage(QStringLiteral("Game Rules"));
    form->show();
    form->activateWindow();
    // The window must be active before focus can be checked and keys typed into it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->navScripts->BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(QApplication::focusWidget(), form->gridScripts);
    EXPECT_EQ(form->gridScripts->CurrentDataCol(), 1);

    // Each key goes where a keyboard's would: to the widget with the focus.
    for (const QChar letter : QStringLiteral("Lighting"))
        if (QWidget *focused = QApplication::focusWidget())
            QTest::keyClick(focused, letter.toLatin1());
    form->navScripts->BtnClick(TNavigateBtn::nbPost);
    TQuery named;
    named.SetDatabase(gameData->db);
    // Exactly one row named Lighting must have been saved.
    named.SetSQL(QStringLiteral("SELECT COUNT(*) FROM scripts WHERE Name = 'Lighting'"));
    named.Open();
    EXPECT_EQ(named.Fields().at(0)->AsInteger(), 1);
}

} // namespace
