/*
 * Tests how TGXOutlookItem is linked to a QAction. The item takes its caption and enabled state
 * from the action and follows later changes, but a value set on the item itself then wins. Click
 * runs the item's own OnClick if one is set, and otherwise triggers the action. An action
 * destroyed while still linked is dropped. Items are made without a parent.
 */
#include "qorparts/TGXOutlookItem.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

TEST(TGXOutlookItemTest, TakesTheActionsValuesAndFollowsThemWhileLinked)
{
    QAction action(QStringLiteral("Functions"));
    TGXOutlookItem item(nullptr);
    item.SetAction(&action);
    EXPECT_EQ(item.Caption(), QStringLiteral("Functions"));
    EXPECT_TRUE(item.Enabled());

    action.setEnabled(false);
    action.setText(QStringLiteral("Tools"));
    EXPECT_FALSE(item.Enabled());
    EXPECT_EQ(item.Caption(), QStringLiteral("Tools"));

    // A value the program set on the item itself stays when the action changes.
    item.SetCaption(QStringLiteral("Mine"));
    action.setEnabled(true);
    action.setText(QStringLiteral("Other"));
    EXPECT_TRUE(item.Enabled());
    EXPECT_EQ(item.Caption(), QStringLiteral("Mine"));
}

TEST(TGXOutlookItemTest, DisabledItemOfAnEnabledActionStaysDisabled)
{
    QAction action(QStringLiteral("Functions"));
    TGXOutlookItem item(nullptr);
    item.SetAction(&action);
    item.SetEnabled(false);
    // Only the text changes here, and the action is still enabled, yet the item's own "disabled"
    // setting must hold.
    action.setText(QStringLiteral("Renamed"));
    EXPECT_FALSE(item.Enabled());
}

TEST(TGXOutlookItemTest, ClickRunsItsOwnHandlerElseTheAction)
{
    QAction action(QStringLiteral("Adventure"));
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    TGXOutlookItem item(nullptr);
    item.SetAction(&action);
    item.Click();
    EXPECT_EQ(triggered, 1);

    int ownClicks = 0;
    item.OnClick = [&](TGXOutlookItem *) { ++ownClicks; };
    item.Click();
    EXPECT_EQ(ownClicks, 1);
    EXPECT_EQ(triggered, 1);
}

TEST(TGXOutlookItemTest, DestroyedActionIsDropped)
{
    TGXOutlookItem item(nullptr);
    {
        QAction action(QStringLiteral("Maps"));
        item.SetAction(&action);
    }
    EXPECT_EQ(item.Action(), nullptr);
    item.Click(); // nothing to run, and no crash
}

} // namespace
