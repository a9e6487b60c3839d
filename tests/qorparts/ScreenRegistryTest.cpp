/*
 * Checks the static registry that maps screen class names to widget factories. create builds a
 * widget only for a name registered exactly, with case counting and the empty name never matching.
 * A second registration of a name is refused and the first factory is kept. Empty names and null
 * factories are rejected. Each test uses its own names because the registry persists across tests.
 */
#include "qorparts/ScreenRegistry.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Each call of the factory makes a new QWidget carrying the given object name, so a test can tell
// which factory built a screen.
ScreenRegistry::Factory namedWidget(const QString &name)
{
    return [name] {
        auto *widget = new QWidget;
        widget->setObjectName(name);
        return widget;
    };
}

TEST(ScreenRegistry, CreatesOnlyRegisteredNamesExactly)
{
    ASSERT_TRUE(ScreenRegistry::registerClass("TformRegistered", namedWidget("registered")));

    EXPECT_TRUE(ScreenRegistry::isRegistered("TformRegistered"));
    // The test takes ownership of the created widget through unique_ptr.
    std::unique_ptr<QWidget> screen(ScreenRegistry::create("TformRegistered"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objectName(), "registered");

    for (const char *unknown : { "TformNeverRegistered", "TFORMREGISTERED", "" }) {
        EXPECT_FALSE(ScreenRegistry::isRegistered(unknown)) << unknown;
        EXPECT_EQ(ScreenRegistry::create(unknown), nullptr) << unknown;
    }
}

TEST(ScreenRegistry, KeepsTheFirstFactoryOfAName)
{
    ASSERT_TRUE(ScreenRegistry::registerClass("TformTwice", namedWidget("first")));
    EXPECT_FALSE(ScreenRegistry::registerClass("TformTwice", namedWidget("second")));

    std::unique_ptr<QWidget> screen(ScreenRegistry::create("TformTwice"));
    EXPECT_EQ(screen->objectName(), "first");
}

TEST(ScreenRegistry, RefusesAnEmptyNameOrFactory)
{
    EXPECT_FALSE(ScreenRegistry::registerClass("", namedWidget("nameless")));
    EXPECT_FALSE(ScreenRegistry::registerClass("TformWithoutFactory", nullptr));
    EXPECT_FALSE(ScreenRegistry::isRegistered("TformWithoutFactory"));
}

} // namespace
