#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "platform/sys/DialogHook.h"
#include "qordesk/core/services/PersonalData.h"

#include <QString>

#include <functional>

class TformPersonal;

// The commands "PersonalInfo" and "PersonalInfoTest": load the user's ID base and user ID from
// "personal.dat" in the working directory, let the user edit them, and put them in force for the run
// (the user ID stamped on posted records, the ID base of the data module's record-ID counters).
class QORDESK_SHELL_EXPORT PersonalInfoCommand
{
public:
    // Runs the filled-in window and says how it was closed; the default shows it modally.
    using Editor = std::function<DialogResult(TformPersonal &form)>;

    // An empty folder means the manager's working directory, or the current one without a manager.
    explicit PersonalInfoCommand(const QString &workingDir = QString(), Editor editor = {});

    // Always offers the values for editing; on Ok they are saved.
    void PersonalInfo();
    // At start-up: repairs unusable values for the run and asks only when the file was missing or its
    // values unusable.
    void PersonalInfoTest();

    QString FilePath() const;
    // The values last loaded, repaired or entered.
    int IdBase() const { return m_data.idBase(); }
    const QString &UserId() const { return m_data.userId(); }

private:
    // False, with the reason shown, when the file exists but cannot be read.
    bool load();
    void edit();
    // Reads the "GenerateID" text into idBase: empty when it is accepted, otherwise the reason.
    static QString refusal(const QString &generateText, int &idBase);
    void putInForce() const;

    QString m_workingDir;
    Editor m_editor;
    PersonalData m_data;
};
