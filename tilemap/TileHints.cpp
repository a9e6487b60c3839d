/*
 * Reads a hint file as one string per line and looks up a tile's hint by index.
 */
#include "tilemap/TileHints.h"

#include "platform/sys/TextFile.h"

#include <QFile>

const QString TileHints::NoDescription = QStringLiteral("No Description");

QStringList TileHints::parse(const QByteArray &bytes)
{
    QStringList lines = TextFile::decode(bytes).split(QLatin1Char('\n'));
    // A final line break leaves an empty last piece, dropped here, and CR is stripped, so LF and
    // CR LF files read alike.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QStringList TileHints::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

QString TileHints::hint(const QStringList &hints, int tile)
{
    return tile >= 0 && tile < hints.size() ? hints[tile] : NoDescription;
}
