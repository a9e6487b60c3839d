// The frame cutter against the least any cutter must do with the same bytes: copy each received chunk
// into its buffer. The stream is chat-sized frames (64, 256 and 1,024 bytes of payload) arriving in 64 KiB
// reads, as the engine reads its sockets. The goal: the cutter within 2 times the copy ("ratio"), measured
// on feed(), the engine's path, which reads whole frames where they lie. "bufferedRatio" is append() and
// next(), which copy every byte into the buffer first.

#include "qor/FrameCutter.h"
#include "qor/MessagePacket.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

namespace {

constexpr qsizetype chunkSize = 64 * 1024;
constexpr qsizetype streamSize = 16 * 1024 * 1024;

QByteArray streamOf(int payloadSize)
{
    QByteArray stream;
    const MessagePacket packet(
        QStringLiteral("Message"), QStringLiteral("Aria"), QByteArray(payloadSize, 'x'));
    const QByteArray frame = packet.frame();
    stream.reserve(streamSize + frame.size());
    while (stream.size() < streamSize)
        stream.append(frame);
    return stream;
}

qsizetype cutAll(const QByteArray &stream, bool buffered = false)
{
    FrameCutter cutter;
    qsizetype bodyBytes = 0;
    for (qsizetype at = 0; at < stream.size(); at += chunkSize) {
        const QByteArrayView chunk = QByteArrayView(stream).sliced(at, qMin(chunkSize, stream.size() - at));
        if (buffered) {
            cutter.append(chunk);
            QByteArrayView body;
            while (cutter.next(body) == FrameCutter::Result::Frame)
                bodyBytes += body.size();
        } else {
            cutter.feed(chunk, [&](QByteArrayView body) {
                bodyBytes += body.size();
                return true;
            });
        }
    }
    return bodyBytes;
}

qsizetype copyAll(const QByteArray &stream, QByteArray &buffer)
{
    for (qsizetype at = 0; at < stream.size(); at += chunkSize) {
        const qsizetype count = qMin(chunkSize, stream.size() - at);
        std::memcpy(buffer.data(), stream.constData() + at, size_t(count));
        benchmark::DoNotOptimize(buffer.data());
    }
    return stream.size();
}

void BM_FrameCutter(benchmark::State &state)
{
    const QByteArray stream = streamOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(cutAll(stream));
    state.SetBytesProcessed(state.iterations() * stream.size());
}

void BM_CopyOnly(benchmark::State &state)
{
    const QByteArray stream = streamOf(int(state.range(0)));
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (auto _ : state)
        benchmark::DoNotOptimize(copyAll(stream, buffer));
    state.SetBytesProcessed(state.iterations() * stream.size());
}

// Both on the same bytes in each iteration; "ratio" is the cutter's time over the copy's.
void BM_CutterOverCopy(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QByteArray stream = streamOf(int(state.range(0)));
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    Clock::duration cutting {};
    Clock::duration bufferedCutting {};
    Clock::duration copying {};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(cutAll(stream));
        const auto cut = Clock::now();
        benchmark::DoNotOptimize(cutAll(stream, true));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(copyAll(stream, buffer));
        copying += Clock::now() - middle;
        bufferedCutting += middle - cut;
        cutting += cut - start;
    }
    const double copied = double(qMax<Clock::rep>(1, copying.count()));
    state.counters["ratio"] = double(cutting.count()) / copied;
    state.counters["bufferedRatio"] = double(bufferedCutting.count()) / copied;
}

BENCHMARK(BM_FrameCutter)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_CopyOnly)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_CutterOverCopy)->Arg(64)->Arg(256)->Arg(1024);

} // namespace
