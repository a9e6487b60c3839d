// fuzz-links: qordesk_campaign
// An exchange package as a whole: the bytes as a zip archive, unpacked into the export folder and
// checked. Whatever the archive holds, nothing may appear outside the export folder, and a refused
// package leaves the folder empty.

#include "qordesk/campaign/PackageReader.h"

#include "platform/db/TDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir *folder = nullptr;
TDatabase *database = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    folder = new QTemporaryDir;
    database = new TDatabase;
    database->SetFileName(folder->filePath(QStringLiteral("game.db")));
    database->Open();
    database->CreateTable({ QStringLiteral("being"),
        { { QStringLiteral("ID"), TFieldType::ftInteger, 0, false }, { QStringLiteral("Name"), TFieldType::ftString, 50, false } },
        { { QString(), QStringLiteral("ID"), TIndexOption::ixPrimary } }, {} });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = folder->filePath(QStringLiteral("package.zip"));
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly))
        __builtin_trap();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    const QString exportFolder = folder->filePath(QStringLiteral("export"));
    PackageReader package;
    const SysResult opened = package.open(archive, exportFolder, *database);
    const QStringList expected { QStringLiteral("export"), QStringLiteral("game.db"), QStringLiteral("game.db-shm"),
        QStringLiteral("game.db-wal"), QStringLiteral("package.zip") };
    for (const QString &name : QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!expected.contains(name))
            __builtin_trap();
    if (!opened.ok && !QDir(exportFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        __builtin_trap();
    return 0;
}
