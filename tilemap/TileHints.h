#pragma once

#include "tilemap/TilemapGlobal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The hint file of a sheet (".tip"): line k is the hint of tile k.
class TILEMAP_EXPORT TileHints
{
public:
    static const QString NoDescription;

    static QStringList parse(const QByteArray &bytes);
    // The hints of the file beside a sheet; none when it is missing.
    static QStringList load(const QString &path);
    static QString hint(const QStringList &hints, int tile);
};
