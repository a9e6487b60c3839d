/*
 * Turns the clipboard's image or the tile mapper's map picture into a MapPicture, refusing with a
 * message when there is nothing to take.
 */
#include "qordesk/campaign/screens/MapPictureSources.h"

#include "tilemap/screens/TileMapper.h"

#include <QClipboard>
#include <QGuiApplication>

MapPicture MapPictureSources::FromClipboard()
{
    const QImage image = QGuiApplication::clipboard()->image();
    // A clipboard without image data gives a null QImage.
    if (image.isNull())
        return MapPicture::Refused(QStringLiteral("The clipboard holds no picture."));
    return MapPicture::FromImage(image);
}

const QString &MapPictureSources::NoTileMapper()
{
    // A function-local static, so every caller gets the same string object.
    static const QString message = QStringLiteral("You must first start up the TileMapper");
    return message;
}

MapPicture MapPictureSources::FromTileMapper()
{
    if (!TileMapper::Form1())
        return MapPicture::Refused(NoTileMapper());
    return MapPicture::FromImage(TileMapper::MapPicture());
}
