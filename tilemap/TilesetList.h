#pragma once

#include "tilemap/TilemapGlobal.h"

#include <QString>
#include <QStringList>

// One tileset: its name and the paths of its five layer bitmaps ("null" for an unused layer).
struct TilesetRecord
{
    QString name;
    QStringList layerFiles; // always five entries

    bool operator==(const TilesetRecord &) const = default;
};

struct TilesetListResult
{
    bool ok = true;
    QString message;
};

// The tileset list "TESSELLOR.INI": records of six lines, a name and five layer paths. Record k is the
// tileset index k that map files store.
class TILEMAP_EXPORT TilesetList
{
public:
    static const QString FileName;
    static const QString Unused;

    static TilesetRecord defaultRecord();
    // The records of a list's text. A short last record is padded with "null" paths.
    static QList<TilesetRecord> parse(const QString &text);
    static QList<TilesetRecord> parse(const QByteArray &bytes);
    // The six lines of a record, each ended by CR LF.
    static QString recordText(const TilesetRecord &record);

    // Reads the list from the start folder, or writes and uses the default record when there is none.
    TilesetListResult load(const QString &startDir);
    // Adds a record (blank paths become "null") to the list and appends it to the file.
    TilesetListResult add(const QString &startDir, const QString &name, const QStringList &layerFiles);

    const QList<TilesetRecord> &records() const { return Records; }
    qsizetype count() const { return Records.size(); }
    bool isIndex(int index) const { return index >= 0 && index < Records.size(); }
    QStringList TilesetNames() const;
    // The k-th layer path of every record, in record order.
    QStringList LayerFiles(int layer) const;

    // Number of sheets: up to the last layer that is not "null".
    static int pageCount(const TilesetRecord &record);
    // A layer path as a file of the start folder: backslashes read as folder separators, relative paths
    // resolved against the start folder. Empty when the path leaves the start folder, where the sheets,
    // group, hint and glyph files live (an absolute path elsewhere, a ".." step): a list or group file
    // names nothing outside it.
    static QString resolve(const QString &startDir, const QString &layerFile);
    // The file beside a sheet with another extension: the sheet's name up to and including its last dot,
    // then the extension ("city_layer.bmp" gives "city_layer.grp").
    static QString companionFile(const QString &layerFile, const QString &extension);

private:
    QList<TilesetRecord> Records;
};
