/*
 * Packs files into zip archives and unpacks them with libzip. create checks every input file and
 * name before touching the archive, and writes a bare end record when the list is empty. unpack
 * works in two passes. The first walks every entry, confining its path to the target folder,
 * checking for links and summing declared sizes against Limits into a plan. The second creates
 * folders and streams files through extractFile, which stops any entry that yields more than it
 * declared.
 */
#include "platform/sys/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <optional>

namespace {

// Owns an open archive. zip_discard drops it without writing, so a handle that leaves scope on an
// error path leaves the file on disk untouched.
struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

// Closes an entry opened with zip_fopen_index when extractFile returns, on every path.
struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

// Turns a libzip error code into its message; the text is copied into the QString before
// zip_error_fini releases the error that owns it.
QString libzipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Opens the archive, or says in the result why it cannot be opened.
ArchiveHandle openArchive(const QString &path, int flags, SysResult &result)
{
    int errorCode = 0;
    // The path is passed in the file system's 8-bit encoding from QFile::encodeName; on failure
    // libzip leaves its reason in errorCode.
    ArchiveHandle archive(zip_open(QFile::encodeName(path).constData(), flags, &errorCode));
    // The result is set only on failure, so callers pass a default (successful) SysResult and test
    // the handle, not the result.
    if (!archive)
        result = SysResult::failure(
            QStringLiteral("Cannot open the archive \"%1\": %2").arg(path, libzipError(errorCode)));
    return archive;
}

// One entry to unpack: its index and its path below the target folder.
struct PlannedEntry
{
    // Position in libzip's entry table, used again in the second pass to open the entry.
    zip_uint64_t index;
    QString relativePath;
    // Taken from a trailing slash or backslash on the raw name, which the confined path no longer
    // shows.
    bool isFolder;
    // Clamped to one byte above maxTotalBytes, and used by extractFile as the ceiling on the bytes
    // actually read.
    qint64 size; // as the archive declares it
};

// The entry's path below the target folder (empty for the folder itself), or none when it would leave
// that folder. Archives written on Windows may separate with backslashes, so both count as separators.
std::optional<QString> confinedRelativePath(QString name)
{
    // Backslashes become slashes first so every later check sees one separator; for example
    // "a\..\b" splits into a, .. and b and is refused.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // A leading slash or a drive letter such as "C:" makes the name absolute, and it is refused
    // whole.
    if (name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch())
        return std::nullopt;
    QStringList parts;
    // Empty parts from doubled or trailing slashes are skipped and "." parts dropped, so "./a//b/"
    // yields "a/b".
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Any ".." refuses the name outright instead of being resolved, even where the path would
        // stay inside, as in "a/../b".
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            parts << part;
    }
    // A name made only of "." parts and separators, such as "./", yields an empty path, which
    // unpack skips as the folder itself.
    return parts.join(QLatin1Char('/'));
}

bool isInside(const QString &canonicalPath, const QString &canonicalFolder)
{
    // The slash added to the prefix keeps a sibling such as "/data/out2" from counting as inside
    // "/data/out".
    return canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

// True when writing the path cannot reach outside the folder through a link that already exists there.
bool staysInside(const QString &canonicalFolder, const QString &relativePath)
{
    // canonicalFolder has its links resolved already, so only links below it can lead outside.
    const QString path = canonicalFolder + QLatin1Char('/') + relativePath;
    const QFileInfo target(path);
    // A link already standing at the entry's own path is refused, whatever it points to.
    if (target.isSymLink())
        return false;
    // The nearest folder on the way that exists already must resolve to a place inside.
    QString existing = target.absolutePath();
    // Walks up the parents until one exists, stopping at the target folder, which unpack has
    // created. For example, "a/b/c.txt" with only "a" present checks "<folder>/a".
    while (!QFileInfo::exists(existing) && existing.size() > canonicalFolder.size())
        existing = QFileInfo(existing).absolutePath();
    // canonicalFilePath resolves links on the existing part; if that lands outside, or gives an
    // empty string because it cannot be resolved, isInside is false.
    return isInside(QFileInfo(existing).canonicalFilePath(), canonicalFolder);
}

// Streams one planned file through a 64 KB buffer into a QSaveFile. A failure returns before
// commit, so the destination keeps whatever it held before and no partial file appears.
SysResult extractFile(zip_t *archive, const PlannedEntry &entry, const QString &destination)
{
    const auto failure = [&](const QString &reason) {
        return SysResult::failure(QStringLiteral("Cannot unpack \"%1\": %2").arg(entry.relativePath, reason));
    };
    // Parent folders are created here because a file entry may come without an entry for its
    // folder.
    if (!QDir().mkpath(QFileInfo(destination).absolutePath()))
        return failure(QStringLiteral("its folder cannot be created."));
    EntryHandle source(zip_fopen_index(archive, entry.index, 0));
    if (!source)
        return failure(QString::fromUtf8(zip_strerror(archive)));
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    char buffer[64 * 1024];
    qint64 written = 0;
    for (;;) {
        // zip_fread gives the count of bytes read, 0 at the entry's end and -1 on error.
        const zip_int64_t read = zip_fread(source.get(), buffer, sizeof buffer);
        if (read < 0)
            return failure(QString::fromUtf8(zip_file_strerror(source.get())));
        if (read == 0)
            break;
        // The declared size was checked against the limits; an entry may not bring more than that.
        written += read;
        // The running total is checked before writing. For example, a declared 100 000 bytes with
        // more inside fails after the second read (131 072 bytes), with only the first 65 536
        // written.
        if (written > entry.size)
            return failure(QStringLiteral("it holds more than the archive declares."));
        if (file.write(buffer, read) != read)
            return failure(file.errorString());
    }
    // commit renames the temporary file over destination, replacing a file of that name.
    if (!file.commit())
        return failure(file.errorString());
    return SysResult::success();
}

// The smallest valid archive: an end-of-central-directory record and nothing else. libzip removes an
// archive that would hold no entry, but an empty export is still a package the import can open.
SysResult writeEmptyArchive(const QString &archivePath)
{
    // Every field after the four signature bytes stays zero, so the record declares no entries.
    QByteArray record(22, '\0');
    record[0] = 'P';
    record[1] = 'K';
    record[2] = 5;
    record[3] = 6;
    // QSaveFile replaces an existing archive at the path only once the record is complete.
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(record) != record.size() || !file.commit())
        return SysResult::failure(
            QStringLiteral("Cannot write the archive \"%1\": %2").arg(archivePath, file.errorString()));
    return SysResult::success();
}

} // namespace

SysResult ZipArchive::create(const QString &archivePath, const QStringList &files)
{
    // Every file is checked before the archive is opened, so a missing file or a repeated name
    // refuses the call without changing any existing archive.
    QSet<QString> names;
    for (const QString &path : files) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return SysResult::failure(QStringLiteral("Cannot read the file \"%1\".").arg(path));
        // Names collide on the file name alone, since each file is stored without its folder:
        // "x/a.txt" and "y/a.txt" both become "a.txt".
        if (names.contains(info.fileName()))
            return SysResult::failure(
                QStringLiteral("Two files named \"%1\" cannot share one archive.").arg(info.fileName()));
        names.insert(info.fileName());
    }
    if (files.isEmpty())
        return writeEmptyArchive(archivePath);

    SysResult opened;
    // ZIP_TRUNCATE starts from an empty archive even if the path holds one; nothing reaches the
    // path until zip_close.
    ArchiveHandle archive = openArchive(archivePath, ZIP_CREATE | ZIP_TRUNCATE, opened);
    if (!archive)
        return opened;
    for (const QString &path : files) {
        // Start 0 and length -1 take the whole file; libzip reads it when the archive is closed.
        zip_source_t *source = zip_source_file(archive.get(), QFile::encodeName(path).constData(), 0, -1);
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        if (!source || zip_file_add(archive.get(), name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes ownership of the source only when it succeeds, so a refused
            // source is freed here.
            if (source)
                zip_source_free(source);
            return SysResult::failure(
                QStringLiteral("Cannot add \"%1\" to the archive \"%2\": %3")
                    .arg(path, archivePath, QString::fromUtf8(zip_strerror(archive.get()))));
        }
    }
    // The archive is written to a temporary file and renamed only when complete.
    if (zip_close(archive.get()) < 0)
        return SysResult::failure(QStringLiteral("Cannot write the archive \"%1\": %2")
                                      .arg(archivePath, QString::fromUtf8(zip_strerror(archive.get()))));
    // A successful zip_close has freed the archive already; release keeps ArchiveCloser from
    // discarding it a second time. On a failed close the handle still owns it.
    archive.release();
    return SysResult::success();
}

SysResult ZipArchive::unpack(const QString &archivePath, const QString &targetFolder)
{
    // Uses the default Limits.
    return unpack(archivePath, targetFolder, Limits());
}

SysResult ZipArchive::unpack(const QString &archivePath, const QString &targetFolder, const Limits &limits)
{
    // Checked first so a missing archive gets its own message instead of libzip's.
    if (!QFileInfo(archivePath).isFile())
        return SysResult::failure(QStringLiteral("The archive \"%1\" does not exist.").arg(archivePath));
    SysResult opened;
    // ZIP_CHECKCONS has libzip run extra consistency checks while opening, so more damaged
    // archives are refused up front.
    ArchiveHandle archive = openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS, opened);
    if (!archive)
        return opened;

    // The folder must exist before canonicalFilePath, which gives an empty string for a missing
    // path.
    if (!QDir().mkpath(targetFolder))
        return SysResult::failure(QStringLiteral("Cannot create the folder \"%1\".").arg(targetFolder));
    const QString folder = QFileInfo(targetFolder).canonicalFilePath();

    // Every entry is checked before the first one is written, so a refused archive leaves no trace.
    std::vector<PlannedEntry> plan;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    const auto tooLarge = [&](const QString &what) {
        return SysResult::failure(QStringLiteral("The archive \"%1\" is refused: %2; nothing was unpacked.")
                                      .arg(archivePath, what));
    };
    // The count is limited before any entry is read, so an archive of very many entries is refused
    // at once.
    if (count > limits.maxEntries)
        return tooLarge(
            QStringLiteral("it holds %1 entries, more than %2").arg(count).arg(limits.maxEntries));
    qint64 total = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        // ZIP_FL_ENC_GUESS has libzip convert names not flagged as UTF-8 into UTF-8, so fromUtf8
        // below reads every name the same way.
        const char *rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (!rawName)
            return SysResult::failure(QStringLiteral("The archive \"%1\" is damaged: %2")
                                          .arg(archivePath, QString::fromUtf8(zip_strerror(archive.get()))));
        const QString name = QString::fromUtf8(rawName);
        const std::optional<QString> relativePath = confinedRelativePath(name);
        if (!relativePath)
            return SysResult::failure(QStringLiteral(
                "The archive \"%1\" holds the entry \"%2\", which would be written outside the "
                "folder \"%3\"; nothing was unpacked.")
                                          .arg(archivePath, name, targetFolder));
        // An empty path is the target folder itself, which exists already.
        if (relativePath->isEmpty())
            continue;
        // The link check looks at the disk as it is now, before any entry of this archive is
        // written.
        if (!staysInside(folder, *relativePath))
            return SysResult::failure(QStringLiteral(
                "The archive \"%1\" holds the entry \"%2\", which would be written through a link "
                "in the folder \"%3\"; nothing was unpacked.")
                                          .arg(archivePath, name, targetFolder));
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Both sizes must be known: the size feeds the limits and the ratio needs the compressed
        // size.
        if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) < 0
            || (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
            return SysResult::failure(QStringLiteral("The archive \"%1\" is damaged: %2")
                                          .arg(archivePath, QString::fromUtf8(zip_strerror(archive.get()))));
        // Clamping to one past maxTotalBytes keeps a huge declared size inside qint64 and still
        // refused. With the defaults, a declared 2^64-1 becomes 268 435 457.
        const qint64 size = qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(limits.maxTotalBytes) + 1));
        if (size > limits.maxEntryBytes)
            return tooLarge(QStringLiteral("the entry \"%1\" unpacks to more than %2 bytes")
                                .arg(name)
                                .arg(limits.maxEntryBytes));
        total += size;
        if (total > limits.maxTotalBytes)
            return tooLarge(QStringLiteral("it unpacks to more than %1 bytes").arg(limits.maxTotalBytes));
        // Integer division over a compressed size of at least 1. For example, 2 MB packed into 10
        // KB gives 204, over the default 100, while an entry of 500 KB is never ratio-checked.
        if (size > limits.ratioFloorBytes
            && size / std::max<qint64>(qint64(stat.comp_size), 1) > limits.maxRatio)
            return tooLarge(QStringLiteral("the entry \"%1\" is packed more than %2 to 1")
                                .arg(name)
                                .arg(limits.maxRatio));
        // isFolder comes from the raw name, since the separator that marks a folder entry is gone
        // from the confined path.
        plan.push_back({ zip_uint64_t(index), *relativePath,
            name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')), size });
    }

    // Second pass, in archive order: an error stops it, and files already committed stay in place.
    for (const PlannedEntry &entry : plan) {
        const QString destination = folder + QLatin1Char('/') + entry.relativePath;
        // A folder entry only creates the folder; a file entry creates its own parents in
        // extractFile.
        if (entry.isFolder) {
            if (!QDir().mkpath(destination))
                return SysResult::failure(
                    QStringLiteral("Cannot create the folder \"%1\".").arg(destination));
            continue;
        }
        if (const SysResult result = extractFile(archive.get(), entry, destination); !result)
            return result;
    }
    return SysResult::success();
}

SysResult ZipArchive::unpackAndDelete(const QString &archivePath, const QString &targetFolder)
{
    // Uses the default Limits.
    return unpackAndDelete(archivePath, targetFolder, Limits());
}

SysResult ZipArchive::unpackAndDelete(
    const QString &archivePath, const QString &targetFolder, const Limits &limits)
{
    if (SysResult result = unpack(archivePath, targetFolder, limits); !result)
        return result;
    // Reached only after a full unpack; if the delete fails, the unpacked files remain and the
    // failure is reported.
    if (!QFile::remove(archivePath))
        return SysResult::failure(
            QStringLiteral("The archive \"%1\" was unpacked but cannot be deleted.").arg(archivePath));
    return SysResult::success();
}
