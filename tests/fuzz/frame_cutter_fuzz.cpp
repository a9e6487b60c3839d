// fuzz-links: qor
// Fuzz target of the frame cutter: any byte stream, cut into chunks at positions the input chooses, must
// give the same frames as the stream fed whole, whether cut in the buffer or fed in place, never a body over
// the cap, and nothing after a malformed header.
#include "qor/FrameCutter.h"
#include "qor/MessagePacket.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Cut
{
    QList<QByteArray> bodies;
    bool malformed = false;
};

Cut cutAll(const QByteArray &stream, const QList<qsizetype> &splits, qsizetype cap, bool fed = false)
{
    FrameCutter cutter(cap);
    Cut cut;
    qsizetype from = 0;
    QList<qsizetype> ends = splits;
    ends.append(stream.size());
    for (const qsizetype end : ends) {
        const QByteArrayView chunk = QByteArrayView(stream).sliced(from, end - from);
        from = end;
        const auto take = [&](QByteArrayView body) {
            if (body.size() > cap)
                std::abort();
            cut.bodies.append(body.toByteArray());
            // Taking a body apart must hold for any bytes.
            const MessagePacket packet = MessagePacket::fromBody(body);
            if (packet.payload.size() > body.size())
                std::abort();
            return true;
        };
        FrameCutter::Result result;
        if (fed) {
            result = cutter.feed(chunk, take);
        } else {
            cutter.append(chunk);
            QByteArrayView body;
            while ((result = cutter.next(body)) == FrameCutter::Result::Frame)
                take(body);
        }
        if (result == FrameCutter::Result::Malformed) {
            cut.malformed = true;
            if (cutter.buffered() != 0)
                std::abort();
            break;
        }
    }
    return cut;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks a cap; the second how often the stream is split.
    const qsizetype cap = 1 + data[0] * 4;
    const int every = 1 + data[1] % 16;
    const QByteArray stream(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    QList<qsizetype> splits;
    for (qsizetype at = every; at < stream.size(); at += every)
        splits.append(at);

    const Cut whole = cutAll(stream, {}, cap);
    const Cut pieces = cutAll(stream, splits, cap);
    const Cut fed = cutAll(stream, splits, cap, true);
    if (whole.malformed != pieces.malformed || whole.bodies != pieces.bodies)
        std::abort();
    if (fed.malformed != whole.malformed || fed.bodies != whole.bodies)
        std::abort();
    // Every frame written back gives the same bodies again.
    if (!whole.malformed) {
        QByteArray again;
        for (const QByteArray &body : whole.bodies)
            again.append('#').append(QByteArray::number(body.size())).append(':').append(body);
        if (cutAll(again, {}, cap).bodies != whole.bodies)
            std::abort();
    }
    return 0;
}
