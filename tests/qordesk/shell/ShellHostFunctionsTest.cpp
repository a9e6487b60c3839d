/*
 * Tests the script functions that ShellServices::Install adds, by evaluating text in a
 * ScriptHost's script2 engine. They cover HTML escaping, reading and writing grid cells, and
 * listing font names. While a test runs, a replacement handler collects every script error, and
 * the test expects none to be reported.
 */
#include "platform/script/TScriptError.h"
#include "platform/ui/TtsGrid.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ShellServices.h"

#include "TestFolders.h"

#include <QDir>
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

// The host functions that the shell adds for the scripts: rich text and grid cells.
class ShellHostFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetHandler returns the handler it replaces. It is kept here and put back in TearDown, so
        // later tests report errors as before.
        previousReporter = ScriptErrorReporter::SetHandler(
            [this](TDCScripter &, const TScriptError &error) { errors.append(error); });
    }
    void TearDown() override { ScriptErrorReporter::SetHandler(previousReporter); }

    QVariant Run(ScriptHost &host, const QString &text) { return host.script2.Evaluate(text); }

    ScriptErrorReporter::Handler previousReporter;
    QList<TScriptError> errors;
};

TEST_F(ShellHostFunctionsTest, RichTextAndGridCells)
{
    ShellServices::Install();
    ScriptHost host;
    // The JavaScript string holds a real CR LF. The function turns it into one <br> and escapes <,
    // > , & and the double quote.
    EXPECT_EQ(Run(host, "to_html('a<b & \"c\"\\r\\nd>')"), QVariant("a&lt;b &amp; &quot;c&quot;<br>d&gt;"));
    // A null grid gives undefined rather than an error.
    EXPECT_EQ(Run(host, "getGridCell(null, 1, 1) === undefined"), QVariant(true));

    TtsGrid grid;
    grid.SetCols(3);
    grid.SetRows(6);
    // The grid is exposed to the script as "grid", with Cell[2][5] in the script matching Cell(2,
    // 5) in C++.
    host.script2.AddObject("grid", &grid);
    Run(host, "grid.Cell[2][5] = 'x'");
    EXPECT_EQ(grid.Cell(2, 5), QVariant("x"));
    grid.SetCell(1, 2, 42);
    EXPECT_EQ(Run(host, "grid.Cell[1][2]"), QVariant(42));
    EXPECT_EQ(Run(host, "getGridCell(grid, 2, 5)"), QVariant("x"));

    // The fonts' face names go into the list the script passes: an array or an object with Add.
    const int fonts = int(QFontDatabase::families().size());
    EXPECT_EQ(Run(host, "var names = []; GetFontNames(names); names.length"), QVariant(fonts));
    EXPECT_EQ(Run(host, "var list = { n: 0, Add: function (s) { this.n++; } }; GetFontNames(list); list.n"),
        QVariant(fonts));
    if (fonts > 0) {
        // The first name the script got must equal Qt's first family, cut to 32 characters.
        EXPECT_EQ(Run(host, "names[0]"), QVariant(QFontDatabase::families().first().left(32)));
    }
    // Prints the first error's message when any was reported.
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).message.toStdString();
}

} // namespace
