#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A picture as the maps and notes keep it: decoded before anything is stored, within the size a battle map
// can carry, and stored as PNG bytes. A picture that does not decode or is too large is refused with a
// message and nothing is stored.
class QORDESK_CAMPAIGN_EXPORT MapPicture
{
public:
    static constexpr int MaxSide = 16384;
    static constexpr qint64 MaxPixels = 64LL * 1024 * 1024;

    // The picture read from a file, a picture in memory or stored bytes. Refused: error holds the message.
    static MapPicture FromFile(const QString &path);
    // `what` names the picture's source in the message of one that does not decode ("The file \"x\"").
    static MapPicture FromBytes(const QByteArray &bytes, const QString &what);
    static MapPicture FromImage(const QImage &image);
    static MapPicture Refused(const QString &message);

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QImage &image() const { return m_image; }
    // The PNG bytes to store.
    const QByteArray &png() const { return m_png; }

    // The refusal for a picture of that size; empty when it is within the limits.
    static QString SizeRefusal(QSize size);
    // The one file-name component an exported map picture is written under: separators and ".." never
    // reach the path; an empty result becomes "map".
    static QString ExportFileName(const QString &mapName);

private:
    // The decoded picture, with the PNG bytes it came in when it came as PNG.
    static MapPicture accept(const QImage &image, const QByteArray &png);

    QImage m_image;
    QByteArray m_png;
    QString m_error;
};
