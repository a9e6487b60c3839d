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

    // Cuts every frame it can out of chunk, handing each body to onFrame(QByteArrayView), and keeps only an
    // incomplete last frame. Whole frames are read where they lie, without copying the chunk. onFrame
    // returns false when the stream is done with (its connection closed); the rest of the chunk is dropped.
    // Returns Malformed or NeedMore as next() would after the chunk, or Frame when onFrame stopped.
    template<class OnFrame> Result feed(QByteArrayView chunk, OnFrame &&onFrame);

    // Why the stream is malformed; empty while it is not.
    QString error() const { return m_error; }
    bool malformed() const { return m_failed; }
    // Bytes received and not yet handed out.
    qsizetype buffered() const { return m_inbox.size() - m_start; }
    void clear();

private:
    // Cuts one frame out of data from start; expected is the body length of a header already read, or -1.
    // Malformed here only means the header at start is refused: the caller says why.
    Result cut(
        const char *data, qsizetype size, qsizetype &start, qsizetype &expected, QByteArrayView &body) const;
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
inline FrameCutter::Result FrameCutter::cut(
    const char *data, qsizetype size, qsizetype &start, qsizetype &expected, QByteArrayView &body) const
{
    if (expected < 0) {
        if (start >= size)
            return Result::NeedMore;
        const qsizetype digitsStart = start + 1;
        const qsizetype digitsEnd = qMin(size, digitsStart + maxLengthDigits + 1);
        qsizetype at = digitsStart;
        qint64 length = 0;
        while (at < digitsEnd && unsigned(data[at] - '0') < 10u) {
            length = length * 10 + (data[at] - '0');
            ++at;
        }
        const qsizetype digits = at - digitsStart;
        if (at >= size && data[start] == '#' && digits <= maxLengthDigits)
            return Result::NeedMore;
        if (data[start] != '#' || at >= size || data[at] != ':' || digits == 0 || digits > maxLengthDigits
            || (digits > 1 && data[digitsStart] == '0') || length > m_bodyCap)
            return Result::Malformed;
        expected = length;
        start = at + 1;
    }
    if (size - start < expected)
        return Result::NeedMore;
    body = QByteArrayView(data + start, expected);
    start += expected;
    expected = -1;
    return Result::Frame;
}

inline FrameCutter::Result FrameCutter::next(QByteArrayView &body)
{
    if (m_failed)
        return Result::Malformed;
    const Result result = cut(m_inbox.constData(), m_inbox.size(), m_start, m_expected, body);
    return result == Result::Malformed ? refuseHeader() : result;
}

template<class OnFrame> FrameCutter::Result FrameCutter::feed(QByteArrayView chunk, OnFrame &&onFrame)
{
    constexpr qsizetype longestHeader = maxLengthDigits + 2;
    QByteArrayView body;
    // A frame begun in an earlier chunk is completed in the buffer, taking from this chunk only the bytes
    // it lacks (at most a header's worth while its length is unknown).
    while (m_expected >= 0 || buffered() > 0) {
        if (m_failed)
            return Result::Malformed;
        if (chunk.isEmpty())
            return Result::NeedMore;
        const qsizetype lacking = m_expected >= 0 ? m_expected - buffered() : longestHeader - buffered();
        const qsizetype taken = qBound(qsizetype(1), lacking, chunk.size());
        append(chunk.first(taken));
        chunk = chunk.sliced(taken);
        Result result;
        while ((result = next(body)) == Result::Frame) {
            if (!onFrame(body))
                return Result::Frame;
        }
        if (result == Result::Malformed)
            return result;
    }
    if (m_failed)
        return Result::Malformed;
    m_inbox.truncate(0);
    m_start = 0;

    qsizetype start = 0;
    qsizetype expected = -1;
    Result result;
    while ((result = cut(chunk.data(), chunk.size(), start, expected, body)) == Result::Frame) {
        if (!onFrame(body))
            return Result::Frame;
    }
    // Only the incomplete frame at the end is kept; a refused header is kept too, so the refusal can say why.
    m_inbox.append(chunk.data() + start, chunk.size() - start);
    m_expected = expected;
    return result == Result::Malformed ? refuseHeader() : result;
}
