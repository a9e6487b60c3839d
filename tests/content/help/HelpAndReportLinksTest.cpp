// Every Help and Report button of every window, as the windows name their pages, against the program's
// folder: each page a window names ships there.

#include "platform/sys/DialogHook.h"
#include "qordesk/campaign/screens/CampaignScreens.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/shell/CommandTable.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/ScreenRegistry.h"
#include "tests/qordesk/creatures/screens/FirstStartProgram.h"
#include "tests/support/TestFolders.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace {

class HelpAndReportLinksTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        CampaignScreens::Install();
        EncounterScreens::Install();
        formMain->setEnabled(true);
        formMain->show();
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }
};

// The file of the program's folder a button's caption names: "Help:page#part" a page of the folder
// (the contents page when none is named), "Report:name" a template of its reports folder. Empty for a
// caption that names no page.
QString namedFile(const QString &caption)
{
    const qsizetype colon = caption.indexOf(u':');
    if (colon < 0)
        return {};
    const QString verb = caption.left(colon);
    const QString argument = caption.mid(colon + 1);
    if (verb.compare(QLatin1String("Help"), Qt::CaseInsensitive) == 0)
        return argument.isEmpty() ? QStringLiteral("tutorial/tutorial.html") : argument.section(u'#', 0, 0);
    if (verb.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("reports/") + argument;
    return {};
}

// Each named file with the windows whose buttons name it.
QMap<QString, QStringList> namedFilesOfLiveWindows()
{
    QMap<QString, QStringList> files;
    for (QWidget *widget : QApplication::allWidgets())
        for (const QAction *button : widget->actions())
            if (const QString file = namedFile(button->text()); !file.isEmpty()) {
                const QString window = widget->window()->metaObject()->className();
                if (!files[file].contains(window))
                    files[file].append(window);
            }
    return files;
}

TEST_F(HelpAndReportLinksTest, EveryPageAWindowNamesShipsInTheProgramFolder)
{
    // Every window the program makes: each screen by its class name, and what the commands of the
    // command table open (the reports window, the preferences); the windows made at the start stand.
    const DialogHook::FailureHandler before = DialogHook::setFailureHandler([](const QString &) {});
    {
        DialogHook decline;
        decline.answer(DialogResult::Cancel);
        for (const QString &className : ScreenService::ScreenClasses())
            if (ScreenRegistry::isRegistered(className))
                ScreenService::ShowScreen(className, false, false);
        for (const CommandTable::Row &row : CommandTable::Rows())
            if (row.kind == CommandTable::Kind::Screen || row.kind == CommandTable::Kind::Reports
                || row.kind == CommandTable::Kind::Preferences) {
                formMain->ExecuteCommand(QString::fromLatin1(row.name));
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
            }
    }
    DialogHook::setFailureHandler(before);

    const QMap<QString, QStringList> files = namedFilesOfLiveWindows();
    ASSERT_GE(files.size(), 20) << "the windows were made";
    const QDir program(TestFolders::programFolder());
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QFileInfo shipped(program.filePath(file.key()));
        EXPECT_TRUE(shipped.isFile() && shipped.size() > 0)
            << file.key().toStdString() << " named by " << file.value().join(QLatin1String(", ")).toStdString();
    }
    for (const QString &className : ScreenService::ScreenClasses())
        delete ScreenService::LiveScreen(className);
}

} // namespace
