// fuzz-links: qordesk_campaign
// One entry file of an exchange package, checked and, when accepted, merged into a small game database.
// The first input byte picks the entry's name: even "being.db" (a keyed table), odd "char_feats.db" (a
// creature detail table without a key, merged by owner); the rest is the file.

#include "qordesk/campaign/PackageMerge.h"
#include "qordesk/campaign/PackageReader.h"
#include "qordesk/campaign/PackageWriter.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir *folder = nullptr;
TDatabase *database = nullptr;

void createTables(TDatabase &db)
{
    TableDescription being { QStringLiteral("being"),
        { { QStringLiteral("ID"), TFieldType::ftInteger, 0, false }, { QStringLiteral("Name"), TFieldType::ftString, 50, false },
            { QStringLiteral("PlayerID"), TFieldType::ftFloat, 0, false } },
        { { QString(), QStringLiteral("ID"), TIndexOption::ixPrimary } }, {} };
    TableDescription feats { QStringLiteral("char_feats"),
        { { QStringLiteral("char_id"), TFieldType::ftInteger, 0, false },
            { QStringLiteral("feat_id"), TFieldType::ftInteger, 0, false } },
        {}, {} };
    db.CreateTable(being);
    db.CreateTable(feats);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    folder = new QTemporaryDir;
    database = new TDatabase;
    database->SetFileName(folder->filePath(QStringLiteral("game.db")));
    database->Open();
    createTables(*database);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString exportFolder = folder->filePath(QStringLiteral("export"));
    PackageWriter::clearFolder(exportFolder);
    QFile entry(QDir(exportFolder).filePath((data[0] % 2) ? QStringLiteral("char_feats.db") : QStringLiteral("being.db")));
    if (!entry.open(QIODevice::WriteOnly))
        __builtin_trap();
    entry.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    entry.close();
    PackageReader package;
    const SysResult checked = package.inspect(exportFolder, *database);
    if (checked.ok == package.entries().isEmpty())
        __builtin_trap();
    if (checked.ok)
        PackageMerge::merge(*database, package);
    return 0;
}
