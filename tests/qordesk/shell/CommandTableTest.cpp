/*
 * Checks that the static command table is consistent and that the registry's action lists are
 * built from it. The first test walks every row: names must be unique, Find must return that very
 * row, rows that open screens must name a class ScreenService knows, and rows outside every action
 * list must not be of kind Own; lookup is also checked to be case-sensitive. The second test fixes
 * the size of each registry list and the first Menus entry.
 */
#include "qordesk/shell/CommandTable.h"
#include "qordesk/shell/CommandRegistry.h"
#include "qordesk/shell/ScreenService.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(CommandTableTest, EveryRowIsWrittenOnceAndNamesAScreenThatExists)
{
    QSet<QString> names;
    for (const CommandTable::Row &row : CommandTable::Rows()) {
        const QString name = QLatin1String(row.name);
        EXPECT_FALSE(names.contains(name)) << row.name << " has two rows";
        names.insert(name);
        // Comparing addresses proves that Find returns the table's own row and not an equal copy.
        EXPECT_EQ(CommandTable::Find(name), &row);
        if (row.kind == CommandTable::Kind::Screen || row.kind == CommandTable::Kind::GroupAdd) {
            EXPECT_TRUE(ScreenService::ScreenClasses().contains(QLatin1String(row.target))) << row.name;
        }
        // A command no action list carries can only reach the dispatcher.
        if (row.lists == CommandTable::Lists::None) {
            EXPECT_NE(row.kind, CommandTable::Kind::Own) << row.name;
        }
    }
    EXPECT_EQ(CommandTable::Find(QStringLiteral("creaturelist")), nullptr) << "names are taken as written";
}

TEST(CommandTableTest, TheActionListsReadTheTable)
{
    EXPECT_EQ(CommandRegistry::Names(CommandRegistry::List::Main).size(), 56);
    EXPECT_EQ(CommandRegistry::Names(CommandRegistry::List::Menus).size(), 72);
    EXPECT_EQ(
        CommandRegistry::Names(CommandRegistry::List::Menus).first(), QStringLiteral("actCreatureList"));
}

} // namespace
