#include "qordesk/core/services/DebugLog.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

QMutex logMutex;
std::unique_ptr<QFile> logFile; // empty until OpenDebugLog succeeds

} // namespace

void OpenDebugLog()
{
    QMutexLocker lock(&logMutex);
    logFile.reset();
    // The last run's trace is what tells why it ended: it is kept once, as the previous log.
    if (QFileInfo(QStringLiteral("Debug.log")).isFile()) {
        QFile::remove(QStringLiteral("Debug.old.log"));
        QFile::rename(QStringLiteral("Debug.log"), QStringLiteral("Debug.old.log"));
    }
    auto file = std::make_unique<QFile>(QStringLiteral("Debug.log"));
    if (file->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Text))
        logFile = std::move(file);
}

void WriteDebugLog(const QString &text)
{
    QMutexLocker lock(&logMutex);
    if (!logFile)
        return;
    logFile->write(text.toUtf8());
    logFile->write("\n");
    logFile->flush();
}
