#include "qordesk/shell/PrepareEnvironment.h"

#include "platform/sys/NamedLibrary.h"
#include "platform/sys/SettingsStore.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

const QString registeredMarker = QStringLiteral("done4_ocx.dat");
const QString configFileKey = QStringLiteral("SOFTWARE\\Borland\\Database Engine\\CONFIGFILE01");

// Registers the network control once: the marker is written after any call of its registration entry,
// whatever it answered, so the call is not repeated at every start. A missing library or entry leaves no
// marker, and the attempt is repeated at the next start.
void RegisterControlOnce(const QDir &folder)
{
    if (QFile::exists(folder.filePath(registeredMarker))) {
        WriteDebugLog(QStringLiteral("OCX already registered"));
        return;
    }
    WriteDebugLog(QStringLiteral("Attempting OCX registration"));
    const QString library = folder.filePath(QStringLiteral("qoronline"));
    const NamedLibrary::CallResult result
        = NamedLibrary::callExport(library, QStringLiteral("DllRegisterServer"));
    if (!result.called()) {
        WriteDebugLog(result.outcome == NamedLibrary::Outcome::LibraryMissing
                ? QStringLiteral("OCX library not found: %1").arg(library)
                : QStringLiteral("OCX registration entry not found: %1").arg(result.message));
        return;
    }
    // The answer is kept in the log only; the registration counts as done.
    if (result.returned != 0)
        WriteDebugLog(QStringLiteral("OCX registration answered %1").arg(result.returned));
    QFile marker(folder.filePath(registeredMarker));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        WriteDebugLog(QStringLiteral("OCX registered"));
}

void KeepDatabaseConfigPath(const QDir &folder)
{
    const QString configFile = folder.filePath(QStringLiteral("IDAPI.CFG"));
    SettingsStore store(SettingsStore::filePathIn(folder.path()));
    if (!store.damageMessage().isEmpty())
        WriteDebugLog(store.damageMessage());
    if (store.value(configFileKey).toString().trimmed() == configFile)
        return;
    store.setValue(configFileKey, configFile);
    if (!store.sync())
        WriteDebugLog(QStringLiteral("Settings not saved: %1").arg(store.errorString()));
}

} // namespace

void PrepareEnvironment(const QString &programFolder)
{
    const QDir folder(programFolder);
    QDir::setCurrent(folder.path());
    OpenDebugLog();
    QApplication::setStartDragDistance(4);
    RegisterControlOnce(folder);
    KeepDatabaseConfigPath(folder);
}

void PrepareEnvironment()
{
    PrepareEnvironment(ProgramFolder::path());
}
