/*
 * Builds and takes apart the "kind:name:payload" body and its "#length:" frame. The text
 * constructor cuts the payload at its first NUL byte; the byte-array constructor keeps the payload
 * as given. Parsing splits at the first two colons only, so colons in the payload survive, while a
 * colon inside a kind or name would shift the fields.
 */
#include "qor/MessagePacket.h"

namespace {

// The whole view when it holds no NUL byte.
QByteArrayView upToNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.first(nul);
}

} // namespace

MessagePacket::MessagePacket(const QString &kind, const QString &sender, const QString &text)
    : type(kind)
    , name(sender)
    , payload(text.toUtf8())
{
    // Cut here so that payloadText() gives back exactly the text passed in, up to a NUL it held.
    const qsizetype nul = payload.indexOf('\0');
    if (nul >= 0)
        payload.truncate(nul);
}

MessagePacket::MessagePacket(const QString &kind, const QString &sender, const QByteArray &body)
    : type(kind)
    , name(sender)
    , payload(body)
{
}

QString MessagePacket::payloadText() const
{
    return QString::fromUtf8(upToNul(payload));
}

QByteArray MessagePacket::body() const
{
    const QByteArray kind = type.toUtf8();
    const QByteArray who = name.toUtf8();
    QByteArray out;
    // The 2 is for the two colons between the three fields.
    out.reserve(kind.size() + who.size() + 2 + payload.size());
    out.append(kind).append(':').append(who).append(':').append(payload);
    return out;
}

void MessagePacket::appendFrame(QByteArray &out) const
{
    const QByteArray content = body();
    // The length counts the body's bytes: "Message:DM:hi" is 13 bytes, so the frame is
    // "#13:Message:DM:hi".
    out.append('#').append(QByteArray::number(content.size())).append(':').append(content);
}

QByteArray MessagePacket::frame() const
{
    QByteArray out;
    appendFrame(out);
    return out;
}

MessagePacket MessagePacket::fromBody(QByteArrayView body)
{
    MessagePacket packet;
    const qsizetype first = body.indexOf(':');
    // No colon at all: the whole body, up to a NUL byte, is the kind; name and payload stay empty.
    if (first < 0) {
        packet.type = QString::fromUtf8(upToNul(body));
        return packet;
    }
    packet.type = QString::fromUtf8(upToNul(body.first(first)));
    const QByteArrayView rest = body.sliced(first + 1);
    const qsizetype second = rest.indexOf(':');
    if (second < 0) {
        packet.name = QString::fromUtf8(upToNul(rest));
        return packet;
    }
    packet.name = QString::fromUtf8(upToNul(rest.first(second)));
    // Everything after the second colon, including further colons and NUL bytes, is the payload.
    packet.payload = rest.sliced(second + 1).toByteArray();
    return packet;
}
