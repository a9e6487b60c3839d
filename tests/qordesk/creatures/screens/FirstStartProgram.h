#pragma once

// The whole program after a first start in a fresh folder of its own, which creates the starter campaign,
// with the creature windows installed: one for a test suite of the creature windows.

#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBEdit.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/creatures/screens/CreatureScreens.h"
#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformSplash.h"
#include "tests/support/TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

class FirstStartProgram
{
public:
    // False, with the failure reported, when the folder cannot be made or the rule scripts do not start.
    static bool Start()
    {
        folder = new QTemporaryDir;
        const QDir target(folder->path());
        const QDir program(TestFolders::programFolder());
        for (const char *sub : { "schema", "rules" })
            if (!copyFolder(program.filePath(QLatin1String(sub)), target.filePath(QLatin1String(sub))))
                return failed("cannot copy the folder ", sub);
        for (const char *file : { "qor.js", "Eula.rtf", "Tirvalen.jpg" })
            if (!QFile::copy(program.filePath(QLatin1String(file)), target.filePath(QLatin1String(file))))
                return failed("cannot copy ", file);
        // As after earlier starts: the start runs without its first-start dialogs.
        if (!TestFolders::writeEarlierStarts(folder->path()))
            return failed("cannot write the files of earlier starts", "");
        QGuiApplication::setQuitOnLastWindowClosed(false);
        return startInFolder();
    }

    // Ends the run without anything of the windows' own ending (a wizard still open stays unfinished, as
    // after a crash), frees the program and starts it again in the same folder: the next start.
    static bool Restart()
    {
        {
            DialogHook hook;
            hook.answer(DialogResult::Yes);
            formMain->close();
        }
        delete forms;
        forms = nullptr;
        ProgramClosing = false;
        ScriptReady = false;
        return startInFolder();
    }

    // Closes the main window, answering its question, runs `afterClose` while the program still stands,
    // and frees the program.
    static void Stop(const std::function<void()> &afterClose = {})
    {
        {
            DialogHook hook;
            hook.answer(DialogResult::Yes);
            formMain->close();
        }
        if (afterClose)
            afterClose();
        delete forms;
        forms = nullptr;
        QDir::setCurrent(previousFolder);
        delete folder;
        folder = nullptr;
        QGuiApplication::setQuitOnLastWindowClosed(true);
        ProgramClosing = false;
        ScriptReady = false;
    }

    // Types into a data-aware edit of the window and leaves it, as the user would.
    static void Type(QWidget *window, const char *name, const QString &text)
    {
        auto *edit = window->findChild<TDBEdit *>(QLatin1String(name));
        ASSERT_TRUE(edit) << name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        edit->DataLink().UpdateRecordReporting(edit);
    }

private:
    static bool startInFolder()
    {
        PrepareEnvironment(folder->path());
        DialogHook quiet;
        forms = new ProgramForms;
        forms->Create(folder->path());
        formSplash->timerTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CreatureScreens::Install();
        return ScriptReady || failed("the rule scripts did not start", "");
    }

    static bool copyFolder(const QString &from, const QString &to)
    {
        QDir target(to);
        if (!target.mkpath(QStringLiteral(".")))
            return false;
        const QDir source(from);
        for (const QString &file : source.entryList(QDir::Files))
            if (!QFile::copy(source.filePath(file), target.filePath(file)))
                return false;
        return true;
    }

    static bool failed(const char *what, const char *name)
    {
        ADD_FAILURE() << what << name;
        return false;
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline ProgramForms *forms = nullptr;
    static inline QString previousFolder = QDir::currentPath();
};
