#include "qor/FrameCutter.h"

FrameCutter::FrameCutter(qsizetype bodyCap)
    : m_bodyCap(bodyCap)
{
}

void FrameCutter::append(QByteArrayView bytes)
{
    if (malformed() || bytes.isEmpty())
        return;
    // Handed-out bytes are dropped once they are the larger part, so the buffer moves each byte at most
    // about once while frames are cut in place; with everything handed out this moves nothing.
    if (m_start > 0 && m_start >= m_inbox.size() - m_start) {
        m_inbox.remove(0, m_start);
        m_start = 0;
    }
    m_inbox.append(bytes.data(), bytes.size());
}

FrameCutter::Result FrameCutter::next(QByteArrayView &body)
{
    if (malformed())
        return Result::Malformed;
    const char *data = m_inbox.constData();
    const qsizetype size = m_inbox.size();
    if (m_expected < 0) {
        if (m_start >= size)
            return Result::NeedMore;
        if (data[m_start] != '#')
            return fail(QStringLiteral("bytes outside a frame"));
        qsizetype at = m_start + 1;
        qint64 length = 0;
        int digits = 0;
        while (at < size && data[at] >= '0' && data[at] <= '9') {
            if (++digits > maxLengthDigits)
                return fail(QStringLiteral("frame header too long"));
            if (digits == 2 && length == 0)
                return fail(QStringLiteral("frame length with a leading zero"));
            length = length * 10 + (data[at] - '0');
            ++at;
        }
        if (at >= size)
            return Result::NeedMore;
        if (data[at] != ':' || digits == 0)
            return fail(QStringLiteral("malformed frame header"));
        if (length > m_bodyCap)
            return fail(QStringLiteral("frame of %1 bytes over the cap of %2").arg(length).arg(m_bodyCap));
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

FrameCutter::Result FrameCutter::next(QByteArray &body)
{
    QByteArrayView view;
    const Result result = next(view);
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
}

FrameCutter::Result FrameCutter::fail(const QString &why)
{
    m_error = why;
    m_inbox.clear();
    m_start = 0;
    m_expected = -1;
    return Result::Malformed;
}
