/*
 * Checks what PrepareEnvironment does to a program folder: it makes that folder the working
 * folder, sets the drag distance to 4, tries a control registration guarded by a marker file and
 * logged to Debug.log, and stores the database configuration path in a settings file.
 * Parameterised suites run one case per row, and their labels become the test names.
 */
#include "qordesk/shell/PrepareEnvironment.h"
#include "platform/sys/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Settings key under which PrepareEnvironment stores the path of the database configuration file.
const QString configFileKey = QStringLiteral("SOFTWARE\\Borland\\Database Engine\\CONFIGFILE01");

// A program folder of its own; the working folder is given back afterwards.
class PrepareEnvironmentTest : public testing::Test
{
protected:
    // The destructor body runs before the members are destroyed, so the working folder leaves the
    // temporary folder before that folder is deleted.
    ~PrepareEnvironmentTest() override { QDir::setCurrent(m_oldFolder); }

    QString file(const QString &name) const { return m_folder.filePath(name); }
    QStringList logLines() const
    {
        QFile log(file(QStringLiteral("Debug.log")));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        // Qt::SkipEmptyParts drops the empty piece after the last newline, so the list holds only
        // logged lines.
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void touch(const QString &name) const
    {
        QFile created(file(name));
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_folder;
    // Captured when the fixture is built, before the test body changes the working folder.
    QString m_oldFolder = QDir::currentPath();
};

struct RegistrationCase
{
    const char *label;
    const char *library; // the stand-in copied into the folder; none for no library
    // Whether done4_ocx.dat exists before the call; markerAfter says whether it exists afterwards.
    bool markerPresent;
    QStringList log; // "%1" stands for the library's path in the folder
    bool markerAfter;
};

// Lets gtest print a case by its label instead of as raw bytes.
void PrintTo(const RegistrationCase &c, std::ostream *os)
{
    *os << c.label;
}

class ControlRegistration : public PrepareEnvironmentTest,
                            public testing::WithParamInterface<RegistrationCase>
{
};

TEST_P(ControlRegistration, MarksOnlyACalledRegistration)
{
    const RegistrationCase &c = GetParam();
    if (c.library) {
        // Copied under the name the program looks for, libqoronline.so.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(c.library), file(QStringLiteral("libqoronline.so"))));
    }
    if (c.markerPresent)
        touch(QStringLiteral("done4_ocx.dat"));

    PrepareEnvironment(m_folder.path());

    QStringList expected = c.log;
    for (QString &line : expected)
        line.replace(QLatin1String("%1"), QDir(m_folder.path()).filePath(QStringLiteral("qoronline")));
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(QFile::exists(file(QStringLiteral("done4_ocx.dat"))), c.markerAfter);
    EXPECT_EQ(QDir::current(), QDir(m_folder.path()));
    // Set in every case, whether or not registration was attempted.
    EXPECT_EQ(QApplication::startDragDistance(), 4);
}

INSTANTIATE_TEST_SUITE_P(Starts, ControlRegistration,
    testing::Values(RegistrationCase { "libraryMissing", nullptr, false,
                        { "Attempting OCX registration", "OCX library not found: %1" }, false },
        RegistrationCase { "entryMissing", ENTRYLESS_CONTROL_LIBRARY, false,
            { "Attempting OCX registration",
                "OCX registration entry not found: The library \"%1\" exports no function "
                "\"DllRegisterServer\"." },
            false },
        RegistrationCase { "registered", FAKE_CONTROL_LIBRARY, false,
            { "Attempting OCX registration", "OCX registered" }, true },
        // The registration's answer is not examined: once called, it is not called again.
        RegistrationCase { "registrationAnsweredFailure", FAILING_CONTROL_LIBRARY, false,
            { "Attempting OCX registration", "OCX registration answered 1", "OCX registered" }, true },
        RegistrationCase {
            "alreadyRegistered", FAKE_CONTROL_LIBRARY, true, { "OCX already registered" }, true }),
    [](const auto &row) { return std::string(row.param.label); });

struct ConfigCase
{
    const char *label;
    QString stored; // "%1" stands for the expected path; null for no value
    bool rewritten;
};

void PrintTo(const ConfigCase &c, std::ostream *os)
{
    *os << c.label;
}

class DatabaseConfigPath : public PrepareEnvironmentTest, public testing::WithParamInterface<ConfigCase>
{
};

TEST_P(DatabaseConfigPath, IsWrittenWhenItDiffersOnceTrimmed)
{
    const ConfigCase &c = GetParam();
    const QString expected = QDir(m_folder.path()).filePath(QStringLiteral("IDAPI.CFG"));
    const QString settingsFile = SettingsStore::filePathIn(m_folder.path());
    QString stored;
    // A null string means no value is written beforehand, which differs from storing an empty one.
    if (!c.stored.isNull()) {
        // Only values containing %1 are formatted; a plain path is stored as given.
        stored = c.stored.contains(QLatin1String("%1")) ? c.stored.arg(expected) : c.stored;
        SettingsStore before(settingsFile);
        before.setValue(configFileKey, stored);
        ASSERT_TRUE(before.sync());
    }

    PrepareEnvironment(m_folder.path());

    // Either exactly the expected path, or the original value left untouched, spaces included.
    EXPECT_EQ(SettingsStore(settingsFile).value(configFileKey).toString(), c.rewritten ? expected : stored);
}

INSTANTIATE_TEST_SUITE_P(Values, DatabaseConfigPath,
    testing::Values(ConfigCase { "absent", QString(), true },
        ConfigCase { "otherPath", QStringLiteral("C:\\QOR\\IDAPI.CFG"), true },
        ConfigCase { "samePathWithSpaces", QStringLiteral("  %1  "), false }),
    [](const auto &row) { return std::string(row.param.label); });

} // namespace
