/*
 * Reads, writes and queries the tileset list in the start folder, and maps layer paths to files
 * inside that folder. load fills Records from the file or falls back to one default record, which
 * it also writes; add checks a new record's paths, then appends it in memory and to the file.
 * parse and recordText convert between the six-line text form and records, and resolve and
 * companionFile find a layer's sheet and its group and hint files.
 */
#include "tilemap/TilesetList.h"

#include "platform/sys/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString TilesetList::FileName = QStringLiteral("TESSELLOR.INI");
const QString TilesetList::Unused = QStringLiteral("null");

namespace {

constexpr int LayerFileCount = 5;

QStringList fileLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

} // namespace

TilesetRecord TilesetList::defaultRecord()
{
    return { QStringLiteral("City"),
        { QStringLiteral("tilesets\\outdoor_bases.bmp"), QStringLiteral("tilesets\\city_layer.bmp"), Unused,
            Unused, Unused } };
}

QList<TilesetRecord> TilesetList::parse(const QString &text)
{
    const QStringList lines = fileLines(text);
    QList<TilesetRecord> records;
    for (qsizetype i = 0; i < lines.size(); i += 1 + LayerFileCount) {
        TilesetRecord record;
        record.name = lines[i];
        for (int k = 0; k < LayerFileCount; ++k)
            record.layerFiles << (i + 1 + k < lines.size() ? lines[i + 1 + k] : Unused);
        records << record;
    }
    return records;
}

QList<TilesetRecord> TilesetList::parse(const QByteArray &bytes)
{
    return parse(TextFile::decode(bytes));
}

QString TilesetList::recordText(const TilesetRecord &record)
{
    QString text = record.name + QStringLiteral("\r\n");
    for (const QString &file : record.layerFiles)
        text += file + QStringLiteral("\r\n");
    return text;
}

TilesetListResult TilesetList::load(const QString &startDir)
{
    const QString path = QDir(startDir).filePath(FileName);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // A readable file replaces the records as it is, even with no records in it.
        Records = parse(file.readAll());
        return {};
    }
    // Without a file the default record is used even when writing it fails; the failure is only
    // reported.
    Records = { defaultRecord() };
    QFile created(path);
    if (!created.open(QIODevice::WriteOnly) || created.write(recordText(defaultRecord()).toUtf8()) < 0)
        return { false, QStringLiteral("Cannot create default INI file.") };
    return {};
}

TilesetListResult TilesetList::add(
    const QString &startDir, const QString &name, const QStringList &layerFiles)
{
    TilesetRecord record;
    record.name = name;
    for (int k = 0; k < LayerFileCount; ++k) {
        const QString file = layerFiles.value(k).trimmed();
        if (file.isEmpty() || file == Unused) {
            record.layerFiles << Unused;
            continue;
        }
        // A path outside the start folder stops the add before the list or the file changes.
        if (resolve(startDir, file).isEmpty())
            return { false,
                QStringLiteral("\"%1\" is not in the folder \"%2\"; a tileset's sheets must lie there.")
                    .arg(file, QDir(startDir).absolutePath()) };
        record.layerFiles << file;
    }
    Records << record;
    QFile file(QDir(startDir).filePath(FileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(recordText(record).toUtf8()) < 0
        || !file.flush())
        return { false, QStringLiteral("Error: Could not append INI file!") };
    return {};
}

QStringList TilesetList::TilesetNames() const
{
    QStringList names;
    for (const TilesetRecord &record : Records)
        names << record.name;
    return names;
}

QStringList TilesetList::LayerFiles(int layer) const
{
    QStringList files;
    for (const TilesetRecord &record : Records)
        files << record.layerFiles.value(layer, Unused);
    return files;
}

int TilesetList::pageCount(const TilesetRecord &record)
{
    int count = 0;
    // Counts up to the last used layer, so a, null, b, null, null gives 3.
    for (int k = 0; k < record.layerFiles.size() && k < LayerFileCount; ++k)
        if (record.layerFiles[k] != Unused)
            count = k + 1;
    return count;
}

QString TilesetList::resolve(const QString &startDir, const QString &layerFile)
{
    QString file = layerFile;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Any .. step is refused before resolving, even one that would stay inside the folder.
    if (file.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return {};
    const QString folder = QDir::cleanPath(QDir(startDir).absolutePath());
    const QString path = QDir::cleanPath(QDir(startDir).absoluteFilePath(file));
    // The cleaned path must start with the folder plus a slash, so the folder itself and absolute
    // paths elsewhere give empty; tilesets\city_layer.bmp gives startDir/tilesets/city_layer.bmp.
    return path.startsWith(folder + QLatin1Char('/')) ? path : QString();
}

QString TilesetList::companionFile(const QString &layerFile, const QString &extension)
{
    const qsizetype dot = layerFile.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator
        = qMax(layerFile.lastIndexOf(QLatin1Char('/')), layerFile.lastIndexOf(QLatin1Char('\\')));
    // A dot in a folder name is no extension: tiles.v2/sheet gives tiles.v2/sheet.grp.
    if (dot < 0 || dot < separator)
        return layerFile + QLatin1Char('.') + extension;
    return layerFile.left(dot + 1) + extension;
}
