#pragma once

#include "qor/QorGlobal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Cuts frames out of one connection's byte stream. Bytes are appended as they arrive; next() hands out
// one complete body at a time. The stream must be frames back to back: a header is "#", one to seven
// decimal digits without leading zeros, ":" and announces a body no larger than the cap. Anything else
// (noise, an over-long or oversized header) is malformed, and the cutter stays malformed: its connection
// is to be closed, since nothing after a broken header can be trusted to be a frame boundary.
class QOR_EXPORT FrameCutter
{
public:
    enum class Result { Frame, NeedMore, Malformed };

    static constexpr qsizetype defaultBodyCap = 1024 * 1024;
    static constexpr int maxLengthDigits = 7;

    explicit FrameCutter(qsizetype bodyCap = defaultBodyCap);

    qsizetype bodyCap() const { return m_bodyCap; }
    void setBodyCap(qsizetype cap) { m_bodyCap = cap; }

    void append(QByteArrayView bytes);

    // Cuts at most one frame. On Frame, body views the body's bytes; the view stays valid until the next
    // call of append() or next().
    Result next(QByteArrayView &body);
    // The same, with the body copied.
    Result next(QByteArray &body);

    // Why the stream is malformed; empty while it is not.
    QString error() const { return m_error; }
    bool malformed() const { return m_failed; }
    // Bytes received and not yet handed out.
    qsizetype buffered() const { return m_inbox.size() - m_start; }
    void clear();

private:
    Result fail(const QString &why);
    // Says what is wrong with the header at the front and fails.
    Result refuseHeader();

    qsizetype m_bodyCap;
    QByteArray m_inbox;
    qsizetype m_start = 0;     // first byte not yet handed out
    qsizetype m_expected = -1; // body length of the header read last, -1 while no header is pending
    QString m_error;
    bool m_failed = false;
};

// Inline: it runs once per frame, and a call would cost as much as the work. Refusals are out of line.
inline FrameCutter::Result FrameCutter::next(QByteArrayView &body)
{
    if (m_failed)
        return Result::Malformed;
    const char *data = m_inbox.constData();
    const qsizetype size = m_inbox.size();
    if (m_expected < 0) {
        if (m_start >= size)
            return Result::NeedMore;
        const qsizetype digitsStart = m_start + 1;
        const qsizetype digitsEnd = qMin(size, digitsStart + maxLengthDigits + 1);
        qsizetype at = digitsStart;
        qint64 length = 0;
        while (at < digitsEnd && unsigned(data[at] - '0') < 10u) {
            length = length * 10 + (data[at] - '0');
            ++at;
        }
        const qsizetype digits = at - digitsStart;
        if (at >= size && data[m_start] == '#' && digits <= maxLengthDigits)
            return Result::NeedMore;
        if (data[m_start] != '#' || at >= size || data[at] != ':' || digits == 0 || digits > maxLengthDigits
            || (digits > 1 && data[digitsStart] == '0') || length > m_bodyCap)
            return refuseHeader();
        m_expected = length;
        m_start = at + 1;
    }
    if (size - m_start < m_expected)
        return Result::NeedMore;
    body = QByteArrayView(data + m_start, m_expected);
    m_start += m_expected;
    m_expected = -1;
    return Result::Frame;
}
