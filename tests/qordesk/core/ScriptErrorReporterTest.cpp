#include "qordesk/core/script/ScriptErrorReporter.h"
#include "platform/script/TDCScripter.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
