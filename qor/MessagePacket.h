#pragma once

#include "qor/QorGlobal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>

// One frame being built or taken apart: its kind, its name and its raw payload. On the wire a frame is
// "#" + the body length in decimal + ":" followed by the body "kind:name:payload".
class QOR_EXPORT MessagePacket
{
public:
    MessagePacket() = default;
    MessagePacket(const QString &type, const QString &name, const QString &text);
    MessagePacket(const QString &type, const QString &name, const QByteArray &payload);

    QString type;
    QString name;
    QByteArray payload;

    // The payload up to its first NUL byte, read as UTF-8.
    QString payloadText() const;

    // The body "kind:name:payload" without its header.
    QByteArray body() const;
    // Appends the whole frame, header and body, to the buffer.
    void appendFrame(QByteArray &out) const;
    QByteArray frame() const;

    // Takes a body apart: the kind runs to the first ":", the name to the second, the payload is the rest;
    // the two texts also end at a NUL byte. A body with fewer colons gives empty fields.
    static MessagePacket fromBody(QByteArrayView body);

    friend bool operator==(const MessagePacket &, const MessagePacket &) = default;
};

Q_DECLARE_METATYPE(MessagePacket)
