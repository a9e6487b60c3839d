#include "qordesk/shell/PersonalInfoCommand.h"

#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/RecordIdCounters.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/TformPersonal.h"
#include "qorparts/data/QorTable.h"

#include <QDir>
#include <QLineEdit>

#include <limits>

PersonalInfoCommand::PersonalInfoCommand(const QString &workingDir, Editor editor)
    : m_workingDir(workingDir)
    , m_editor(std::move(editor))
{
    if (m_workingDir.isEmpty())
        m_workingDir = manager ? manager->WorkingDir() : QDir::currentPath();
    if (!m_editor)
        m_editor = [](TformPersonal &form) { return form.Run(); };
}

QString PersonalInfoCommand::FilePath() const
{
    return QDir(m_workingDir).filePath(QLatin1String(PersonalData::fileName));
}

void PersonalInfoCommand::PersonalInfo()
{
    if (!load())
        return;
    putInForce();
    edit();
}

void PersonalInfoCommand::PersonalInfoTest()
{
    // Unreadable, the defaults stand for the run and the file is left as it is.
    const bool ask = load() && (!m_data.fileFound() || !m_data.usable());
    m_data.repairForStart();
    putInForce();
    if (ask)
        edit();
}

bool PersonalInfoCommand::load()
{
    const SysResult loaded = m_data.load(FilePath());
    if (!loaded) {
        // A file that exists but cannot be read is never written over: its other lines would be lost.
        Dialogs::error(loaded.message);
        return false;
    }
    return true;
}

void PersonalInfoCommand::edit()
{
    TformPersonal form;
    form.edGenerate->setText(QString::number(m_data.idBase()));
    form.edUser->setText(m_data.userId());
    int idBase = 0;
    for (;;) {
        if (m_editor(form) != DialogResult::Ok)
            return;
        const QString refused = refusal(form.edGenerate->text(), idBase);
        if (refused.isEmpty())
            break;
        // The window comes back with what was typed, so the user can put it right or cancel.
        Dialogs::warning(refused);
    }
    m_data.setValues(idBase, form.edUser->text());
    putInForce();
    const SysResult saved = m_data.save(FilePath());
    if (!saved)
        Dialogs::error(saved.message);
}

QString PersonalInfoCommand::refusal(const QString &generateText, int &idBase)
{
    bool isNumber = false;
    idBase = generateText.trimmed().toInt(&isNumber, 10);
    // Below the lowest base start-up accepts, or so high that the user's window of IDs would pass the
    // largest whole number, IDs would clash with other users' records or turn negative.
    constexpr int lowest = PersonalData::lowestIdBase;
    constexpr int highest = std::numeric_limits<int>::max() - RecordIdCounters::windowSize;
    if (!isNumber || idBase < lowest || idBase > highest)
        return QStringLiteral("GenerateID \"%1\" is not a whole number from %2 to %3.")
            .arg(generateText.trimmed())
            .arg(lowest)
            .arg(highest);
    return QString();
}

void PersonalInfoCommand::putInForce() const
{
    QorTable::User = m_data.userIdInForce();
    if (dmDb)
        dmDb->SetIdBase(m_data.idBase());
}
