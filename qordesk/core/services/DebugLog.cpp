#include "qordesk/core/services/DebugLog.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

QMutex logMutex;
std::unique_ptr<QFile> logFile; // empty until OpenDebugLog succeeds

// Keeps the log as the previous log, replacing the one before it, and opens an empty log; the caller holds
// the lock.
void keepAndOpenEmptied()
{
    logFile.reset();
    if (QFileInfo(QStringLiteral("Debug.log")).isFile()) {
        QFile::remove(previousDebugLogName);
        QFile::rename(QStringLiteral("Debug.log"), previousDebugLogName);
    }
    auto file = std::make_unique<QFile>(QStringLiteral("Debug.log"));
    if (file->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Text))
        logFile = std::move(file);
}

} // namespace

void OpenDebugLog()
{
    QMutexLocker lock(&logMutex);
    // The last run's trace is what tells why it ended.
    keepAndOpenEmptied();
}

void WriteDebugLog(const QString &text)
{
    QMutexLocker lock(&logMutex);
    if (!logFile)
        return;
    logFile->write(text.toUtf8());
    logFile->write("\n");
    logFile->flush();
    if (logFile->size() > debugLogSizeLimit)
        keepAndOpenEmptied();
}
