/*
 * Runs NamedLibrary::callExport against the test library built beside the tests. The cases are a
 * present export, the same library given by bare name, a missing function and a missing library.
 * When the export is called its 42 must come back; otherwise the message must name the library
 * that was asked for.
 */
#include "platform/sys/NamedLibrary.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

struct LibraryCase
{
    const char *label;
    QString library;
    QString function;
    NamedLibrary::Outcome outcome;
};

// Lets gtest print a case by its label instead of by its bytes.
void PrintTo(const LibraryCase &c, std::ostream *os)
{
    *os << c.label;
}

class NamedLibraryTest : public ::testing::TestWithParam<LibraryCase>
{
};

TEST_P(NamedLibraryTest, CallsTheExportOrSaysWhatIsMissing)
{
    const LibraryCase &c = GetParam();
    const NamedLibrary::CallResult result = NamedLibrary::callExport(c.library, c.function);
    EXPECT_EQ(result.outcome, c.outcome);
    if (result.called()) {
        EXPECT_EQ(result.returned, 42);
    } else {
        EXPECT_TRUE(result.message.contains(c.library)) << result.message.toStdString();
    }
}

// The library path is supplied at build time through this macro.
const QString exportingLibrary = QStringLiteral(SYS_TEST_EXPORT_LIBRARY);

INSTANTIATE_TEST_SUITE_P(Libraries, NamedLibraryTest,
    ::testing::Values(LibraryCase { "called", exportingLibrary, QStringLiteral("SysTestExport"),
                          NamedLibrary::Outcome::Called },
        // A bare name in a folder, as the program names its libraries: the platform's prefix and suffix are
        // added.
        LibraryCase { "bareName",
            QFileInfo(exportingLibrary).absolutePath() + QStringLiteral("/sys_test_export"),
            QStringLiteral("SysTestExport"), NamedLibrary::Outcome::Called },
        LibraryCase { "missingFunction", exportingLibrary, QStringLiteral("DllRegisterServer"),
            NamedLibrary::Outcome::FunctionMissing },
        LibraryCase { "missingLibrary", QStringLiteral("/nonexistent/qoronline"),
            QStringLiteral("DllRegisterServer"), NamedLibrary::Outcome::LibraryMissing }),
    [](const auto &row) { return std::string(row.param.label); });

} // namespace
