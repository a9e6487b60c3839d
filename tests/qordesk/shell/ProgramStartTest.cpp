#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "qor/NetworkEngine.h"
#include "qor/PassphraseHash.h"
#include "qor/QORnetwork.h"
#include "qordesk/core/data/NewDatabase.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/TformConfiguration.h"
#include "qordesk/shell/TformDbTrans.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformNetwork.h"
#include "qordesk/shell/TformPref.h"
#include "qordesk/shell/TformScripDebug.h"
#include "qordesk/shell/TformSplash.h"
#include "qordesk/shell/TformUserScript.h"
#include "qorparts/data/QorTable.h"
#include "qorparts/data/QroDS.h"
#include "tests/support/FreePort.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <utility>

namespace {

// A fresh program folder holding what the program ships (schema, rule scripts, licence, picture) and
// nothing else: the first start of a new installation.
class ProgramStartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QDir target(m_folder.path());
        ASSERT_TRUE(target.mkdir(QStringLiteral("schema")));
        const QDir schema(TestFolders::contentFile(QStringLiteral("schema")));
        for (const QString &file : schema.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(schema.filePath(file), target.filePath("schema/" + file)));
        // The rule library is assembled into the program's folder by the build.
        ASSERT_TRUE(QFile::copy(QDir(TestFolders::programFolder()).filePath("qor.js"), target.filePath("qor.js")));
        for (const char *file : { "Eula.rtf", "Tirvalen.jpg" })
            ASSERT_TRUE(QFile::copy(TestFolders::contentFile(file), target.filePath(file)));
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override
    {
        QDir::setCurrent(m_oldFolder);
        QGuiApplication::setQuitOnLastWindowClosed(true);
        ProgramClosing = false;
        ScriptReady = false;
    }

    QString file(const QString &name) const { return QDir(m_folder.path()).filePath(name); }
    QString text(const QString &name) const
    {
        QFile source(file(name));
        return source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
    }
    static void freeClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // As after earlier starts: the agreement accepted, the personal data given and the preferences not
    // to be shown at every start.
    void agreeAndIntroduce() { ASSERT_TRUE(TestFolders::writeEarlierStarts(m_folder.path())); }
    // A start that asks nothing, through the splash to the main window.
    static void startWithoutQuestions(ProgramForms &forms, const QString &folder)
    {
        forms.Create(folder);
        formSplash->timerTimer();
        freeClosedWindows();
    }

    QTemporaryDir m_folder;
    QString m_oldFolder = QDir::currentPath();
};

TEST_F(ProgramStartTest, FirstStartGoesFromSplashThroughAgreementToMainWindowAndShutsDownInOrder)
{
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    {
        ProgramForms forms;
        forms.Create(m_folder.path());
        ASSERT_TRUE(formSplash);
        EXPECT_TRUE(formSplash->isVisible());
        EXPECT_FALSE(formMain->isVisible());
        EXPECT_FALSE(manager->IsDatabaseConnected());

        // The tick opens the database and builds the scripts; with no "personal.dat" it asks for the
        // personal information, and with no "agreed.dat" it shows the agreement.
        hook.expect(DialogKind::Window, DialogResult::Ok);
        formSplash->timerTimer();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown()[0].caption, "Personal Information");
        EXPECT_TRUE(manager->IsDatabaseConnected());
        EXPECT_TRUE(ScriptReady);
        EXPECT_EQ(dmDb->IdBase(), 100000);
        EXPECT_EQ(QorTable::User, "TRQ001");
        EXPECT_TRUE(formSplash->Panel2->isVisible());
        EXPECT_FALSE(formMain->isVisible());

        // The scripts see the main window, the creature module and the current creature's fields.
        QVariant seen;
        ASSERT_TRUE(manager->RunScript(QStringLiteral("typeof formMain + ',' + typeof dbCreature"), &seen));
        EXPECT_EQ(seen.toString(), "object,object");
        EXPECT_EQ(dmDb->CurrentVarSearchSet(), dmDb->tabBeing);

        // The data sets follow the schema tree: feats, then spells, ..., the creature table far below.
        const auto registryPlace = [](const QString &tableName) {
            for (qsizetype index = 0; index < QroDS::datasetList.size(); ++index) {
                const auto *table = dynamic_cast<QorTable *>(QroDS::datasetList[index]->dataSet);
                if (table
                    && table->TableName().section(u'.', 0, 0).compare(tableName, Qt::CaseInsensitive) == 0)
                    return index;
            }
            return qsizetype(-1);
        };
        ASSERT_GE(registryPlace("feats"), 0);
        EXPECT_LT(registryPlace("feats"), registryPlace("spells"));
        EXPECT_LT(registryPlace("spells"), registryPlace("being"));
        // The tables the tree names twice stand at their first place: classes and modifier_type before
        // their details, sources before the table that follows its first mention.
        EXPECT_LT(registryPlace("classes"), registryPlace("class_features"));
        EXPECT_LT(registryPlace("classes"), registryPlace("class_modifiers"));
        EXPECT_LT(registryPlace("modifier_type"), registryPlace("modifiers"));
        EXPECT_LT(registryPlace("sources"), registryPlace("knowledge"));

        // No choice of preferences was made yet: they are asked for before the main window shows.
        hook.expect(DialogKind::Window, [](const DialogRequest &) {
            EXPECT_FALSE(formMain->isVisible());
            return DialogResult::Cancel;
        });
        formSplash->butAgreeClick();
        freeClosedWindows();
        EXPECT_EQ(hook.shown().last().caption, "Veldrakon - Preferences");
        EXPECT_FALSE(formSplash);
        EXPECT_TRUE(QFile::exists(file("agreed.dat")));
        EXPECT_TRUE(formMain->isVisible());
        EXPECT_TRUE(formMain->isEnabled());
        EXPECT_TRUE(formMain->windowTitle().startsWith("Veldrakon [Prep]"))
            << formMain->windowTitle().toStdString();

        // A screen that is not part of the program is reported, not opened.
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        EXPECT_TRUE(formMain->ExecuteCommand(QStringLiteral("Show:TformNowhere")));
        EXPECT_EQ(hook.shown().last().text, "Screen \"TformNowhere\" not found!");

        // Closing asks first; No keeps the program running.
        hook.expect(DialogKind::Message, DialogResult::No);
        EXPECT_FALSE(formMain->close());
        EXPECT_EQ(hook.shown().last().text.trimmed(), "Exit the Program?");
        EXPECT_TRUE(manager->IsDatabaseConnected());
        EXPECT_FALSE(ProgramClosing);

        // A record left in edit, as a note typed and not yet saved, is written before the database closes.
        ASSERT_FALSE(dmDb->tabConfig->IsEmpty());
        dmDb->tabConfig->Edit();
        dmDb->tabConfig->FieldByName(QStringLiteral("RoundNo"))->SetAsInteger(7);
        hook.expect(DialogKind::Message, DialogResult::Yes);
        EXPECT_TRUE(formMain->close());
        EXPECT_TRUE(ProgramClosing);
        EXPECT_FALSE(manager->IsDatabaseConnected());
    }
    EXPECT_EQ(hook.pending(), 0);

    const QString log = text(QStringLiteral("Debug.log"));
    for (const char *line : { "OCX library not found", "Splash timer", "Done mainInit", "updateCoreActions",
             "formMain script registration" })
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line;
    EXPECT_TRUE(text(QStringLiteral("personal.dat")).contains("GenerateID=100000"));
    EXPECT_TRUE(QFile::exists(file("TreeSchema.def")));

    // The database the first start made is whole and opens again.
    TDatabase database;
    database.SetFileName(file("db/game.db"));
    database.Open();
    TTable config;
    config.SetDatabase(&database);
    config.SetTableName(QStringLiteral("config"));
    config.Open();
    EXPECT_EQ(config.RecordCount(), 1);
    EXPECT_EQ(config.FieldByName(QStringLiteral("RoundNo"))->AsInteger(), 7);
}

TEST_F(ProgramStartTest, LaterStartAsksNothingAndClosesTheSplashByItself)
{
    agreeAndIntroduce();
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    ProgramForms forms;
    startWithoutQuestions(forms, m_folder.path());
    EXPECT_TRUE(hook.shown().isEmpty());
    EXPECT_FALSE(formSplash);
    EXPECT_TRUE(formMain->isVisible());
    EXPECT_EQ(dmDb->IdBase(), 300000);
    EXPECT_EQ(QorTable::User, "GM7");
    // The opening made the record transfer window, which waits hidden for a drop.
    ASSERT_TRUE(TformDbTrans::Existing());
    EXPECT_FALSE(TformDbTrans::Existing()->isVisible());

    hook.expect(DialogKind::Message, DialogResult::Yes);
    EXPECT_TRUE(formMain->close());
}

// The user script form is made with the program's other forms, before the splash's tick, and is never
// shown: a list box and an engine of its own, apart from the program's two, whose script holds "testUser".
// Nothing runs that engine; run, its test function shows "testUser".
TEST_F(ProgramStartTest, TheUserScriptFormIsMadeAtStartAndNeverShown)
{
    agreeAndIntroduce();
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    ProgramForms forms;
    forms.Create(m_folder.path());
    ASSERT_TRUE(formUserScript);
    EXPECT_TRUE(formSplash->isVisible());
    formSplash->timerTimer();
    freeClosedWindows();
    ASSERT_TRUE(formMain->isVisible());
    TformUserScript *form = formUserScript;
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->objectName(), "formUserScript");
    ASSERT_TRUE(form->listBox);
    TDCScripter *engine = form->Script();
    ASSERT_TRUE(engine);
    EXPECT_EQ(form->Script(), engine) << "one engine for the form";
    EXPECT_NE(engine, &scriptHost->script);
    EXPECT_NE(engine, &scriptHost->script2);
    EXPECT_TRUE(engine->Script().contains("function testUser()"));
    EXPECT_EQ(engine->Evaluate("typeof testUser"), QVariant("undefined")) << "only held, not run";

    ASSERT_TRUE(engine->Run());
    hook.answer(DialogResult::Ok);
    engine->CallFunction("testUser");
    EXPECT_FALSE(engine->Failed());
    ASSERT_FALSE(hook.shown().isEmpty());
    EXPECT_TRUE(hook.shown().last().text.contains("testUser"));
    EXPECT_FALSE(form->isVisible());

    hook.expect(DialogKind::Message, DialogResult::Yes);
    EXPECT_TRUE(formMain->close());
}

// An error of either script engine opens the script error window with the failing line: a text run
// through the rule engine (the console's Execute) shows that text's own line, the designer's engine its
// script's.
TEST_F(ProgramStartTest, EitherEnginesErrorOpensTheScriptErrorWindowAtTheFailingLine)
{
    agreeAndIntroduce();
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    ProgramForms forms;
    startWithoutQuestions(forms, m_folder.path());
    ASSERT_TRUE(formMain->isVisible());
    const struct
    {
        const char *engine;
        std::function<void()> fail;
        const char *line;
        const char *failing;
    } cases[] = {
        { "rules", [] { manager->RunScript(QStringLiteral("var a = 1;\nvar b = a.c.d;")); }, "2",
            "var b = a.c.d;" },
        { "designer",
            [] {
                scriptHost->script.SetScript(QStringLiteral("var x = 1;\nvar y = 2;\nnull.z;"));
                scriptHost->script.Run();
            },
            "3", "null.z;" },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.engine);
        QString line;
        QString failing;
        hook.expect(DialogKind::Window, [&](const DialogRequest &request) {
            EXPECT_EQ(request.caption, "Script Error");
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *errors = qobject_cast<TformScripDebug *>(window)) {
                    line = errors->edLine->text();
                    failing = errors->edSrcLine->text();
                }
            return DialogResult::Ok;
        });
        each.fail();
        EXPECT_EQ(hook.pending(), 0);
        EXPECT_EQ(line, QLatin1String(each.line));
        EXPECT_EQ(failing, QLatin1String(each.failing));
    }
    hook.expect(DialogKind::Message, DialogResult::Yes);
    EXPECT_TRUE(formMain->close());
}

// "Quit Program" in the error window ends the program as Exit does: the record being edited is saved.
TEST_F(ProgramStartTest, QuitProgramFromTheScriptErrorWindowSavesTheRecordBeingEdited)
{
    agreeAndIntroduce();
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    {
        ProgramForms forms;
        startWithoutQuestions(forms, m_folder.path());
        ASSERT_TRUE(formMain->isVisible());
        TTable *sources = dmDb->tabSrc;
        ASSERT_TRUE(sources->Locate(QStringLiteral("Source"), QStringLiteral("Core")));
        sources->Edit();
        sources->FieldByName(QStringLiteral("Notes"))->SetAsString(QStringLiteral("the rules as printed"));
        hook.expect(DialogKind::Window, [&](const DialogRequest &) {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *errors = qobject_cast<TformScripDebug *>(window))
                    errors->butQuitApp->trigger();
            return DialogResult::Ok;
        });
        manager->RunScript(QStringLiteral("null.z;"));
        EXPECT_EQ(hook.pending(), 0);
        EXPECT_FALSE(formMain->isVisible());
        EXPECT_FALSE(dmDb->db->Connected());
    }
    TDatabase database;
    database.SetFileName(file("db/game.db"));
    database.Open();
    TQuery stored;
    stored.SetDatabase(&database);
    stored.SetSQL(QStringLiteral("select Notes from sources where Source = 'Core'"));
    stored.Open();
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Notes"))->AsString(), "the rules as printed");
}

// The message loop's first turn opens the database and builds the scripts while the splash's tick is
// awaited; the splash stays, the main window stays hidden, and the tick then shows it without doing that
// work a second time.
TEST_F(ProgramStartTest, TheTicksWorkIsDoneWhileTheTickIsAwaitedAndOnlyOnce)
{
    agreeAndIntroduce();
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    ProgramForms forms;
    forms.Create(m_folder.path());
    ASSERT_TRUE(formSplash);
    QTimer *tick = formSplash->timer;
    ASSERT_TRUE(tick->isActive());
    EXPECT_FALSE(manager->IsDatabaseConnected());
    // A tick far off, so that it cannot come during the preparation however slow the machine.
    tick->start(600000);
    QCoreApplication::processEvents();
    ASSERT_TRUE(formSplash);
    EXPECT_TRUE(manager->IsDatabaseConnected());
    EXPECT_TRUE(ScriptReady);
    EXPECT_TRUE(formSplash->isVisible());
    EXPECT_FALSE(formMain->isVisible());
    EXPECT_TRUE(tick->isActive()) << "the tick is still to come, at its moment";
    EXPECT_GT(tick->remainingTime(), 500000);
    // A coarse timer may report up to 5% past its interval.
    EXPECT_LE(tick->remainingTime(), 630000);
    // The preferences window is made meanwhile, and waits unseen.
    ASSERT_TRUE(TformPref::Existing());
    EXPECT_FALSE(TformPref::Existing()->isVisible());

    formSplash->timerTimer();
    freeClosedWindows();
    EXPECT_FALSE(formSplash);
    EXPECT_TRUE(formMain->isVisible());
    EXPECT_TRUE(formMain->windowTitle().startsWith("Veldrakon [Prep]")) << "the start-up defaults apply";
    EXPECT_TRUE(hook.shown().isEmpty());
    EXPECT_EQ(text(QStringLiteral("Debug.log")).count(QStringLiteral("Done mainInit")), 1);

    hook.expect(DialogKind::Message, DialogResult::Yes);
    EXPECT_TRUE(formMain->close());
}

TEST_F(ProgramStartTest, PreferencesToBeShownAtEveryStartAreAskedForBeforeTheMainWindowUntilUnticked)
{
    agreeAndIntroduce();
    {
        QFile choice(file("qor.cfg"));
        ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
        choice.write("PrefRememberSelected=true\nPrefEveryStartup=true\nPrefSelected=Standard\n");
    }
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    {
        ProgramForms forms;
        forms.Create(m_folder.path());
        // The user unticks the box and selects the profile.
        hook.expect(DialogKind::Window, [](const DialogRequest &request) {
            EXPECT_EQ(request.text, "TformPref");
            EXPECT_FALSE(formMain->isVisible()) << "asked before the main window shows";
            TformPref *preferences = TformPref::Existing();
            preferences->chkEveryStartup->setChecked(false);
            preferences->butSelect->click();
            return DialogResult::Cancel;
        });
        formSplash->timerTimer();
        freeClosedWindows();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown()[0].caption, "Veldrakon - Preferences");
        EXPECT_TRUE(formMain->isVisible());
        EXPECT_TRUE(formMain->windowTitle().startsWith("Veldrakon [Prep]")) << "the start-up defaults apply";
        EXPECT_TRUE(text(QStringLiteral("qor.cfg")).contains("PrefEveryStartup=false"));
        // Selected again while the program runs, the profile keeps the mode in the caption.
        TformPref::Instance(m_folder.path())->butSelect->click();
        freeClosedWindows();
        EXPECT_EQ(formMain->windowTitle(), "Veldrakon [Prep] - Standard");
        hook.expect(DialogKind::Message, DialogResult::Yes);
        EXPECT_TRUE(formMain->close());
    }

    // The next start asks nothing.
    ProgramClosing = false;
    ScriptReady = false;
    ProgramForms forms;
    startWithoutQuestions(forms, m_folder.path());
    EXPECT_EQ(hook.shown().size(), 2);
    EXPECT_EQ(hook.shown().last().text.trimmed(), "Exit the Program?");
    EXPECT_TRUE(formMain->isVisible());
    hook.expect(DialogKind::Message, DialogResult::Yes);
    EXPECT_TRUE(formMain->close());
}

TEST_F(ProgramStartTest, DisagreeingEndsWithoutShowingTheMainWindowOrAskingToExit)
{
    QFile personal(file("personal.dat"));
    ASSERT_TRUE(personal.open(QIODevice::WriteOnly));
    personal.write("GenerateID=300000\nUserID=GM7\n");
    personal.close();
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    {
        ProgramForms forms;
        forms.Create(m_folder.path());
        formSplash->timerTimer();
        formSplash->butDisagreeClick();
        freeClosedWindows();
        EXPECT_FALSE(formMain->isVisible());
        EXPECT_FALSE(QFile::exists(file("agreed.dat")));
    }
    EXPECT_TRUE(hook.shown().isEmpty());
}

} // namespace

namespace {

QPushButton *buttonCaptioned(QWidget &window, const QString &caption)
{
    for (QPushButton *button : window.findChildren<QPushButton *>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

TEST_F(ProgramStartTest, TheConfigurationWindowOpensTheNetworkAndKeepsItsSettingsForTheNextStart)
{
    agreeAndIntroduce();
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    const QString hash = PassphraseHash::create(QStringLiteral("dragon's hoard"), 1000).toText();
    {
        ProgramForms forms;
        startWithoutQuestions(forms, m_folder.path());
        ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("MiscConfiguration")));
        ASSERT_TRUE(formConfiguration);
        QStringList pages;
        for (int i = 0; i < formConfiguration->pages->count(); ++i)
            pages << formConfiguration->pages->tabText(i);
        EXPECT_EQ(pages,
            (QStringList {
                "Campaign Settings", "System Variables", "Game Rules", "Networking", "General Data" }));

        buttonCaptioned(*formConfiguration, QStringLiteral("Show Configuration"))->click();
        ASSERT_TRUE(formNetwork);
        EXPECT_TRUE(formNetwork->isVisible());
        EXPECT_FALSE(formNetwork->chkScriptCommands->isChecked())
            << "players' scripts stay off until allowed";
        formNetwork->chkScriptCommands->setChecked(true);
        formNetwork->qor->SetQORport(7790);
        formNetwork->qor->SetQORthisMachine(QStringLiteral("0.0.0.0"));
        ASSERT_TRUE(formNetwork->qor->SetQORpassphraseHash(hash));
        buttonCaptioned(*formConfiguration, QStringLiteral("Save Settings"))->click();
        formConfiguration->close();
        freeClosedWindows();
        EXPECT_FALSE(formConfiguration);

        hook.expect(DialogKind::Message, DialogResult::Yes);
        EXPECT_TRUE(formMain->close());
    }
    EXPECT_FALSE(text(QStringLiteral("settings.ini")).contains(QStringLiteral("dragon")))
        << "only the hash is kept";

    // The next start is a new process: nothing of this run's state carries over.
    ProgramClosing = false;
    ScriptReady = false;
    ProgramForms forms;
    startWithoutQuestions(forms, m_folder.path());
    formMain->SetupNetwork();
    ASSERT_TRUE(formNetwork);
    EXPECT_EQ(formNetwork->qor->GetQORport(), 7790);
    EXPECT_EQ(formNetwork->qor->GetQORthisMachine(), QStringLiteral("0.0.0.0")) << "the address chosen to listen on";
    EXPECT_EQ(formNetwork->qor->GetQORpassphraseHash(), hash);
    EXPECT_TRUE(formNetwork->EvaluationAllowed());
    hook.expect(DialogKind::Message, DialogResult::Yes);
    EXPECT_TRUE(formMain->close());
}

} // namespace

namespace {

TEST_F(ProgramStartTest, ExitWithFloatingWindowsOpenEndsTheRunAndStopsListening)
{
    agreeAndIntroduce();
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    quint16 port = 0;
    {
        ProgramForms forms;
        startWithoutQuestions(forms, m_folder.path());
        ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("MiscConfiguration")));
        ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("Show:TformMsg")));
        formMain->butNetwrkConfigClick();
        ASSERT_TRUE(formNetwork);
        QORnetwork *network = formNetwork->qor;
        network->engine()->setPassphrase(QStringLiteral("moonstone"), 1000);
        network->SetQORport(FreeTcpPort());
        network->SetQORisServer(true);
        network->SetQORconnected(true);
        port = network->engine()->listeningPort();
        ASSERT_GT(port, 0);
        network->ShowDialog();
        // The guide floats beside them, and the preferences are still up as the start left them: closing
        // those at the end must not open the guide again and keep the run alive.
        ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("Show:TformGuide")));
        TformPref *preferences = TformPref::Instance(m_folder.path());
        preferences->chkShowGuide->setChecked(true);
        preferences->chkEveryStartup->setChecked(true);
        preferences->Start();
        ASSERT_TRUE(preferences->isVisible());
        for (QWidget *floating : QApplication::topLevelWidgets())
            floating->setAttribute(Qt::WA_DontShowOnScreen);

        // File > Exit, answered Yes, inside the running program: the run must end by itself.
        hook.expect(DialogKind::Message, DialogResult::Yes);
        QTimer::singleShot(0, formMain, [] { formMain->Exit1Click(); });
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(90000); // a run that ends stops the watch at once
        EXPECT_EQ(QApplication::exec(), 0) << "the program kept running after Exit";
    }
    // Nothing of the run holds the port any more.
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress(QStringLiteral("127.0.0.1")), port));
}

} // namespace

namespace {

// A start under hostile or damaged files: the program must come up, say what it did and lose nothing.

bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(ProgramStartTest, ARunawayLoopInTheRuleLibraryIsStoppedAndReportedAndTheProgramStarts)
{
    agreeAndIntroduce();
    {
        QFile library(file("qor.js"));
        ASSERT_TRUE(library.open(QIODevice::Append));
        library.write("\nwhile (true) {}\n");
    }
    EXPECT_EQ(ScriptHost::timeLimitMs, ScriptHost::defaultTimeLimitMs);
    const int keptLimit = std::exchange(ScriptHost::timeLimitMs, 300);
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    {
        ProgramForms forms;
        hook.expect(DialogKind::Window, DialogResult::Ok);
        startWithoutQuestions(forms, m_folder.path());
        ScriptHost::timeLimitMs = keptLimit;
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_TRUE(hook.shown()[0].text.startsWith("Script stopped")) << hook.shown()[0].text.toStdString();
        // The program runs on without the rule scripts, and its engines still evaluate.
        EXPECT_FALSE(ScriptReady);
        EXPECT_TRUE(formMain->isVisible());
        EXPECT_EQ(scriptHost->script.Evaluate(QStringLiteral("6 * 7")), QVariant(42));
        hook.expect(DialogKind::Message, DialogResult::Yes);
        EXPECT_TRUE(formMain->close());
    }
    ScriptHost::timeLimitMs = keptLimit;
}

TEST_F(ProgramStartTest, ADamagedSettingsFileIsSetAsideAndTheStartUsesDefaults)
{
    agreeAndIntroduce();
    const QByteArray garbage("\x7f\x45\x4c\x46\x02\x01\x01\0\0\0[General]\nkey=\xff\xfe\n", 26);
    for (const char *name : { "settings.ini" }) {
        QFile damaged(file(name));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(garbage);
    }
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    {
        ProgramForms forms;
        startWithoutQuestions(forms, m_folder.path());
        hook.expect(DialogKind::Message, DialogResult::Yes);
        EXPECT_TRUE(formMain->close());
    }
    EXPECT_EQ(bytesOf(file("settings.ini.damaged")), garbage);
    EXPECT_TRUE(text(QStringLiteral("Debug.log")).contains(QStringLiteral("settings.ini\" is damaged")));
    EXPECT_TRUE(text(QStringLiteral("settings.ini")).contains(QStringLiteral("CONFIGFILE01")));
    EXPECT_FALSE(text(QStringLiteral("Debug.log")).contains(QStringLiteral("Settings not saved")));
}

TEST_F(ProgramStartTest, AStartThatEndedBeforeTheNewCampaignWasRecalculatedIsFinishedByTheNext)
{
    agreeAndIntroduce();
    // The starter creatures come with the starter rules.
    const QDir rules(TestFolders::contentFile(QStringLiteral("rules")));
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("rules")));
    for (const QString &name : rules.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(rules.filePath(name), file("rules/" + name)));
    // As a first start killed after it made the database: the starter rows, no figures worked out.
    ASSERT_EQ(NewDatabase::ensureShipped(file("db/game.db"), file("schema")).outcome,
        NewDatabase::Outcome::Created);
    const auto figuresWorkedOut = [&](TDatabase &database) {
        TQuery query;
        query.SetDatabase(&database);
        query.SetSQL(QStringLiteral("select count(*) as N from being where AC is not null"));
        query.Open();
        return query.FieldByName(QStringLiteral("N"))->AsInteger();
    };
    {
        TDatabase database;
        database.SetFileName(file("db/game.db"));
        database.Open();
        EXPECT_TRUE(NewDatabase::starterRecalculationPending(database));
        EXPECT_EQ(figuresWorkedOut(database), 0);
    }
    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    {
        ProgramForms forms;
        startWithoutQuestions(forms, m_folder.path());
        QCoreApplication::processEvents();
        EXPECT_FALSE(NewDatabase::starterRecalculationPending(*dmDb->db));
        EXPECT_GT(figuresWorkedOut(*dmDb->db), 0);
        hook.expect(DialogKind::Message, DialogResult::Yes);
        EXPECT_TRUE(formMain->close());
    }
}

TEST_F(ProgramStartTest, AGameDatabaseThatCannotBeWrittenOpensWithAMessageSayingSo)
{
    agreeAndIntroduce();
    const QString gameFile = file("db/game.db");
    ASSERT_EQ(NewDatabase::ensureShipped(gameFile, file("schema")).outcome, NewDatabase::Outcome::Created);
    {
        TDatabase database;
        database.SetFileName(gameFile);
        database.Open();
        NewDatabase::markStarterRecalculated(database);
    }
    QFile::setPermissions(gameFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Root writes through permissions; the immutable flag stops it too.
    const bool immutable = ::geteuid() == 0 && setImmutable(gameFile, true);
    if (::geteuid() == 0 && !immutable)
        GTEST_SKIP() << "the file cannot be made unwritable here";
    struct Writable
    {
        QString path;
        bool immutable;
        ~Writable()
        {
            if (immutable)
                setImmutable(path, false);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    } restore { gameFile, immutable };

    PrepareEnvironment(m_folder.path());
    DialogHook hook;
    {
        ProgramForms forms;
        hook.expect(DialogKind::Notice, DialogResult::Ok);
        startWithoutQuestions(forms, m_folder.path());
        ASSERT_GE(hook.shown().size(), 1);
        EXPECT_TRUE(hook.shown()[0].text.contains(QStringLiteral("can only be read")));
        EXPECT_TRUE(hook.shown()[0].text.contains(QStringLiteral("nothing you change in it will be saved")));
        EXPECT_TRUE(formMain->isVisible());
        hook.expect(DialogKind::Message, DialogResult::Yes);
        EXPECT_TRUE(formMain->close());
    }
}

} // namespace
