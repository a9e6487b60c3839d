/*
 * The out-of-line part of the frame cutter: buffering arriving bytes, the copying form of next(),
 * reset, and the failure path. The inline cut() only says that a header is refused; refuseHeader()
 * then reads the same header again to word the reason, and fail() records it, empties the buffer
 * and latches the malformed state. Only clear() lifts that state.
 */
#include "qor/FrameCutter.h"

FrameCutter::FrameCutter(qsizetype bodyCap)
    : m_bodyCap(bodyCap)
{
}

void FrameCutter::append(QByteArrayView bytes)
{
    // Once failed, new bytes are dropped: the stream stays malformed until clear().
    if (m_failed || bytes.isEmpty())
        return;
    // Handed-out bytes are dropped once they are the larger part, so the buffer moves each byte at most
    // about once while frames are cut in place; with everything handed out this moves nothing.
    if (m_start > 0 && m_start >= m_inbox.size() - m_start) {
        // For example, with 10 bytes buffered and m_start at 6, the 6 handed-out bytes are at
        // least the 4 left, so they are removed and the 4 move to the front.
        m_inbox.remove(0, m_start);
        m_start = 0;
    }
    m_inbox.append(bytes.data(), bytes.size());
}

FrameCutter::Result FrameCutter::refuseHeader()
{
    const char *data = m_inbox.constData();
    const qsizetype size = m_inbox.size();
    // Reached only after cut() refused a header, which needs m_start < size, so this byte exists.
    if (data[m_start] != '#')
        return fail(QStringLiteral("bytes outside a frame"));
    qsizetype at = m_start + 1;
    qint64 length = 0;
    // Reads at most maxLengthDigits + 1 digits, one past the limit, so that an over-long length is
    // told apart from a malformed one.
    while (at < size && data[at] >= '0' && data[at] <= '9' && at - m_start <= maxLengthDigits + 1) {
        length = length * 10 + (data[at] - '0');
        ++at;
    }
    const qsizetype digits = at - m_start - 1;
    if (digits > maxLengthDigits)
        return fail(QStringLiteral("frame header too long"));
    if (at >= size || data[at] != ':' || digits == 0)
        return fail(QStringLiteral("malformed frame header"));
    if (digits > 1 && data[m_start + 1] == '0')
        return fail(QStringLiteral("frame length with a leading zero"));
    // The header has passed every check of its form, so of cut()'s refusals only a length over the
    // cap is left.
    return fail(QStringLiteral("frame of %1 bytes over the cap of %2").arg(length).arg(m_bodyCap));
}

FrameCutter::Result FrameCutter::next(QByteArray &body)
{
    QByteArrayView view;
    const Result result = next(view);
    // On NeedMore or Malformed, body is left as it was.
    if (result == Result::Frame)
        body = view.toByteArray();
    return result;
}

void FrameCutter::clear()
{
    m_inbox.clear();
    m_start = 0;
    m_expected = -1;
    m_error.clear();
    m_failed = false;
}

FrameCutter::Result FrameCutter::fail(const QString &why)
{
    m_error = why;
    m_failed = true;
    // The buffer is emptied, so buffered() is 0 after a failure, and the refused header kept by
    // feed() for this wording is gone.
    m_inbox.clear();
    m_start = 0;
    m_expected = -1;
    return Result::Malformed;
}
