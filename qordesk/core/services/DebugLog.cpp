#include "qordesk/core/services/DebugLog.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

QMutex logMutex;
std::unique_ptr<QFile> logFile; // empty until OpenDebugLog succeeds

// Opens the log emptied; the caller holds the lock.
void openEmptied()
{
    logFile.reset();
    auto file = std::make_unique<QFile>(QStringLiteral("Debug.log"));
    if (file->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Text))
        logFile = std::move(file);
}

} // namespace

void OpenDebugLog()
{
    QMutexLocker lock(&logMutex);
    openEmptied();
}

void WriteDebugLog(const QString &text)
{
    QMutexLocker lock(&logMutex);
    if (!logFile)
        return;
    logFile->write(text.toUtf8());
    logFile->write("\n");
    logFile->flush();
    if (logFile->size() > debugLogSizeLimit) {
        const QString name = logFile->fileName();
        logFile.reset();
        QFile::remove(previousDebugLogName);
        QFile::rename(name, previousDebugLogName);
        openEmptied();
    }
}
