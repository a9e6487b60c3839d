/*
 * Carries out the map record steps: storing an accepted picture's PNG bytes and pixel size,
 * emptying the picture, pointing the adventure at a map, and exporting the stored bytes as a
 * bitmap file. Each editing step first checks that the data set stands on a record, then holds a
 * DbEnsureEditable until it returns, so all of its field writes fall in one edit. Export only
 * reads the record and reports a failure through the optional `error`.
 */
#include "qordesk/campaign/MapRecord.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/document/PictureBlob.h"
#include "qordesk/campaign/MapPicture.h"
#include "qordesk/core/data/DbEnsureEditable.h"

#include <QDir>
#include <QFileInfo>

QString MapRecord::SetPicture(TDataSet &maps, const MapPicture &picture)
{
    // The picture is checked before the record, so a refused picture's own message wins even when
    // there is no map.
    if (!picture.ok())
        return picture.error();
    // An active set that is empty while browsing has no record; an empty set being inserted into
    // still takes the picture.
    if (!maps.Active() || (maps.IsEmpty() && maps.State() == TDataSetState::dsBrowse))
        return QStringLiteral("There is no map to take the picture.");
    DbEnsureEditable editable(&maps);
    // The PNG bytes are stored as MapPicture gave them, with IsBMP marking a decoded picture.
    maps.FieldByName(QStringLiteral("Bitmap"))->SetAsBytes(picture.png());
    maps.FieldByName(QStringLiteral("IsBMP"))->SetAsBoolean(true);
    // The size fields tell the picture's size; the calibration in feet stays as it is.
    maps.FieldByName(QStringLiteral("width"))->SetAsInteger(picture.image().width());
    maps.FieldByName(QStringLiteral("height"))->SetAsInteger(picture.image().height());
    return QString();
}

void MapRecord::ClearPicture(TDataSet &maps)
{
    if (!maps.Active() || (maps.IsEmpty() && maps.State() == TDataSetState::dsBrowse))
        return;
    DbEnsureEditable editable(&maps);
    maps.FieldByName(QStringLiteral("Bitmap"))->Clear();
}

void MapRecord::SelectForBattleMap(TDataSet &adventure, int mapId)
{
    if (!adventure.Active() || adventure.IsEmpty())
        return;
    DbEnsureEditable editable(&adventure);
    adventure.FieldByName(QStringLiteral("CurrentMap"))->SetAsInteger(mapId);
}

QString MapRecord::ExportPicture(TDataSet &maps, const QString &folder,
    const std::function<bool(const QString &path)> &overwrite, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (!maps.Active() || maps.IsEmpty())
        return fail(QStringLiteral("There is no map to export."));
    // Only an empty blob is refused here; the stored bytes go to PictureBlob::saveAsBmp unchanged.
    const QByteArray blob = maps.FieldByName(QStringLiteral("Bitmap"))->AsBytes();
    if (blob.isEmpty())
        return fail(QStringLiteral("The map has no picture to export."));
    // mkpath also succeeds for a folder that is there already.
    if (!QDir().mkpath(folder))
        return fail(
            QStringLiteral("The folder \"%1\" cannot be made.").arg(QDir::toNativeSeparators(folder)));
    const QString name = MapPicture::ExportFileName(maps.FieldByName(QStringLiteral("map"))->AsString());
    const QString path = QDir(folder).filePath(name);
    // An existing file with no `overwrite`, or one that answers false, ends with an empty path and
    // an empty reason, so a caller can tell a declined overwrite from a failure.
    if (QFileInfo::exists(path) && !(overwrite && overwrite(path)))
        return fail(QString());
    if (!PictureBlob::saveAsBmp(blob, path))
        return fail(
            QStringLiteral("The picture cannot be written to \"%1\".").arg(QDir::toNativeSeparators(path)));
    return path;
}
