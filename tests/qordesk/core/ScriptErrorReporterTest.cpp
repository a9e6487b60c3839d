/*
 * Tests the two scoped modes of ScriptErrorReporter. While a Batch lives, each failing place is
 * shown once, even across nested batches. A Capture keeps the first error reported inside it and
 * passes none of them to the handler. Each test swaps in a handler that records what would be
 * shown, then puts the previous handler back at the end.
 */
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "platform/script/TDCScripter.h"

#include <gtest/gtest.h>

namespace {

// Builds an error with only the line and message set.
TScriptError errorAt(int line, const QString &message)
{
    TScriptError error;
    error.line = line;
    error.message = message;
    return error;
}

TEST(ScriptErrorReporterTest, ABatchShowsEachFailingPlaceOnce)
{
    TDCScripter engine;
    QStringList shown;
    // SetHandler returns the handler it replaces, so the test can restore it at the end.
    const auto previous = ScriptErrorReporter::SetHandler([&](TDCScripter &, const TScriptError &error) {
        shown << QString::number(error.line) + error.message;
    });
    {
        const ScriptErrorReporter::Batch outer;
        for (int pass = 0; pass < 3; ++pass) {
            const ScriptErrorReporter::Batch inner;
            ScriptErrorReporter::Report(engine, errorAt(12, QStringLiteral("x is not defined")));
            ScriptErrorReporter::Report(engine, errorAt(40, QStringLiteral("x is not defined")));
        }
    }
    EXPECT_EQ(shown, (QStringList { "12x is not defined", "40x is not defined" }));
    // Outside a batch every report is shown.
    ScriptErrorReporter::Report(engine, errorAt(12, QStringLiteral("x is not defined")));
    ScriptErrorReporter::Report(engine, errorAt(12, QStringLiteral("x is not defined")));
    EXPECT_EQ(shown.size(), 4);
    ScriptErrorReporter::SetHandler(previous);
}

TEST(ScriptErrorReporterTest, ACaptureKeepsTheFirstErrorAndShowsNone)
{
    TDCScripter engine;
    int shown = 0;
    const auto previous
        = ScriptErrorReporter::SetHandler([&](TDCScripter &, const TScriptError &) { ++shown; });
    {
        ScriptErrorReporter::Capture capture;
        EXPECT_FALSE(capture.caught());
        ScriptErrorReporter::Report(engine, errorAt(3, QStringLiteral("nosuchfunction is not defined")));
        {
            ScriptErrorReporter::Capture inner;
            ScriptErrorReporter::Report(engine, errorAt(9, QStringLiteral("inner")));
            EXPECT_EQ(inner.error().message, QStringLiteral("inner"));
        }
        ScriptErrorReporter::Report(engine, errorAt(4, QStringLiteral("later")));
        ASSERT_TRUE(capture.caught());
        EXPECT_EQ(capture.error().line, 3);
        EXPECT_EQ(capture.error().message, QStringLiteral("nosuchfunction is not defined"));
    }
    // Nothing reached the handler while a capture was open.
    EXPECT_EQ(shown, 0);
    // After the capture ends, reports reach the handler again.
    ScriptErrorReporter::Report(engine, errorAt(5, QStringLiteral("shown again")));
    EXPECT_EQ(shown, 1);
    ScriptErrorReporter::SetHandler(previous);
}

} // namespace
