#pragma once

// The program's core over a fresh game database made from the shipped schema, starter rows and starter
// rules, with the shipped rule library loaded into its rule engine: what a first start runs on, without
// windows. Dialogs and script errors are collected; a creature is recalculated through the program's
// queue. Shared by the tests and the benchmark of the rule library.

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/script/TScriptError.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatModListManager.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/script/ScriptAssembly.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/PersonalData.h"
#include "qordesk/core/services/ProgramContext.h"
#include "qorparts/data/QorTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class StarterProgram
{
public:
    static constexpr quint32 allSteps = 0xFFFFFFFFu;

    // `sourceFolder` is the source tree (its content/), `programFolder` the built program's folder (qor.js).
    StarterProgram(const QString &sourceFolder, const QString &programFolder)
    {
        savedGenerateID = QorTable::generateID;
        savedSetGenerateID = QorTable::setGenerateID;
        savedErrors = ScriptErrorReporter::SetHandler(
            [this](TDCScripter &, const TScriptError &reported) { scriptErrors.push_back(reported); });
        HostDialogs::Install([this](const QString &text, bool, QString *, const QString &) {
            messages.append(text);
            return false;
        });
        const QDir here(folder.path());
        for (const char *part : { "schema", "rules" }) {
            const QDir shipped(QDir(sourceFolder).filePath(QStringLiteral("content/") + QLatin1String(part)));
            here.mkdir(QLatin1String(part));
            for (const QString &file : shipped.entryList(QDir::Files))
                QFile::copy(shipped.filePath(file), here.filePath(QLatin1String(part) + u'/' + file));
        }
        QFile::copy(QDir(programFolder).filePath(ScriptAssembly::libraryFileName),
            here.filePath(ScriptAssembly::libraryFileName));
        start();
    }

    // As the program started again on the same folder after it ended, however it ended: the same
    // database, everything held in memory made anew.
    void restart()
    {
        context.reset();
        error.clear();
        start();
    }

    // The program on this folder killed part-way through `work`: the work runs in a child process that
    // starts the program anew on the same folder and is killed at the point under test (`work` raises
    // SIGKILL there: no write-back, no destructor). Then this program starts again on what the kill left.
    // False when the child ended otherwise.
    bool runKilled(const std::function<void()> &work)
    {
        context.reset(); // the database is held exclusively
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            restart();
            if (error.isEmpty())
                work();
            _exit(3);
        }
        int status = 0;
        const bool killed = child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status)
            && WTERMSIG(status) == SIGKILL;
        restart();
        return killed;
    }

    ~StarterProgram()
    {
        context.reset();
        ScriptReady = false;
        HostDialogs::Install(nullptr);
        ScriptErrorReporter::SetHandler(savedErrors);
        QorTable::generateID = savedGenerateID;
        QorTable::setGenerateID = savedSetGenerateID;
    }

    TdmDb &data() const { return context->GameData(); }
    TDCScripter &rules() const { return context->Scripts().script2; }
    RecalcQueue &queue() const { return context->RecalculationQueue(); }

    bool makeCurrent(int id)
    {
        if (!data().SetCurrentCreature(id))
            return false;
        data().tabBeing->Refresh();
        return !data().tabBeing->IsEmpty()
            && data().tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger() == id;
    }

    // A full recalculation of the creature, as the program runs it for the current creature.
    bool recalculate(int id)
    {
        if (!makeCurrent(id))
            return false;
        recalculateCurrent(id);
        return true;
    }

    // A full recalculation of the creature that is current already.
    void recalculateCurrent(int id)
    {
        queue().SetFlags(id, allSteps, true);
        queue().Recalculate(id);
    }

    // A field of the current creature as stored.
    QVariant stored(const QString &name) const
    {
        const TField *field = data().tabBeing->FieldByName(name);
        return field->IsNull() ? QVariant() : field->Value();
    }

    QTemporaryDir folder;
    std::unique_ptr<ProgramContext> context;
    QString error;
    QStringList messages;
    std::vector<TScriptError> scriptErrors;

private:
    void start()
    {
        // As at a start: no rule scripts until they are loaded (an earlier program in this process left
        // the flag set).
        ScriptReady = false;
        context = std::make_unique<ProgramContext>(folder.path());
        QorTable::generateID = [](const QString &counter) { return dmDb ? dmDb->NextID(counter) : 0; };
        QorTable::setGenerateID = [](const QString &counter, const QVariant &lastId) {
            if (dmDb)
                dmDb->SetID(counter, lastId);
        };
        try {
            data().db->Open();
            QStringList names;
            data().OpenDatasets(data(), false, names);
            data().OpenDatasets(context->CreatureData(), false, names);
            // As a start puts the user's personal data in force: new records take IDs from his window.
            data().SetIdBase(PersonalData::defaultIdBase);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
            return;
        }
        if (!ScriptAssembly::Load(
                context->Scripts().script2, *data().tabScripts, folder.path()))
            error = QStringLiteral("the rule library did not load: ") + messages.join(u'\n');
    }

    QorTable::GenerateIDHook savedGenerateID;
    QorTable::SetGenerateIDHook savedSetGenerateID;
    ScriptErrorReporter::Handler savedErrors;
};
