/*
 * Tests FrameCutter, which cuts a byte stream of frames written as '#', a decimal body length, ':'
 * and the body, returning each body and refusing malformed input for good. Every stream is read
 * both ways, by append with next and by feed with a handler, and both must give the same bodies.
 * The cases cover reads split anywhere, bad headers, the body cap and a handler that stops
 * feeding.
 */
#include "qor/FrameCutter.h"
#include "qor/MessagePacket.h"

#include <gtest/gtest.h>

namespace {

// Feeds the chunks in turn and collects every body cut, stopping at the first malformed stream.
struct CutOutcome
{
    QList<QByteArray> bodies;
    bool malformed = false;
    qsizetype buffered = 0;
};

// The two ways of reading a stream: appending and cutting in the buffer, or feeding chunks read in place.
enum class Way { AppendThenNext, Feed };

// Stops at the first Malformed result and records what the cutter still holds at the end. In the
// appending way each chunk is drained with next until it answers anything but Frame, so a chunk
// holding two frames yields both.
CutOutcome cut(const QList<QByteArray> &chunks, Way way = Way::AppendThenNext,
    qsizetype cap = FrameCutter::defaultBodyCap)
{
    FrameCutter cutter(cap);
    CutOutcome outcome;
    for (const QByteArray &chunk : chunks) {
        FrameCutter::Result result;
        if (way == Way::Feed) {
            // The handler returns true, so feeding goes on through every frame in the chunk.
            result = cutter.feed(chunk, [&](QByteArrayView body) {
                outcome.bodies.append(body.toByteArray());
                return true;
            });
        } else {
            cutter.append(chunk);
            QByteArray body;
            while ((result = cutter.next(body)) == FrameCutter::Result::Frame)
                outcome.bodies.append(body);
        }
        if (result == FrameCutter::Result::Malformed) {
            outcome.malformed = true;
            break;
        }
    }
    outcome.buffered = cutter.buffered();
    return outcome;
}

struct CutCase
{
    const char *name;
    QList<QByteArray> chunks;
    QList<QByteArray> bodies;
    bool malformed;
};

class FrameCutterCases : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(FrameCutterCases, CutsTheStream)
{
    const CutCase &c = GetParam();
    for (const Way way : { Way::AppendThenNext, Way::Feed }) {
        const CutOutcome outcome = cut(c.chunks, way);
        EXPECT_EQ(outcome.bodies, c.bodies) << "fed: " << (way == Way::Feed);
        EXPECT_EQ(outcome.malformed, c.malformed) << "fed: " << (way == Way::Feed);
    }
}

// The default cap admits a 1048576-byte body: a header of that length waits for its body, while
// 1048577 is malformed. A header is refused as soon as its digits rule it out, as with eight
// digits and no colon yet, and a leading zero, a sign or a letter is never taken. A good frame
// before noise is still delivered: '#3:a::junk' yields 'a::' and then Malformed.
INSTANTIATE_TEST_SUITE_P(Streams, FrameCutterCases,
    ::testing::Values(
        CutCase { "oneFrame", { "#24:Command:DM:GetPlayerList" }, { "Command:DM:GetPlayerList" }, false },
        CutCase { "twoFramesInOneRead", { "#5:a:b:c#3:x:y" }, { "a:b:c", "x:y" }, false },
        CutCase { "headerSplitAcrossReads", { "#2", "4:Command:DM:GetPlayerList" },
            { "Command:DM:GetPlayerList" }, false },
        CutCase { "hashAloneThenRest", { "#", "3:", "a", "::" }, { "a::" }, false },
        CutCase { "bodySplitAcrossReads", { "#14:Message:A", "ll:hi" }, { "Message:All:hi" }, false },
        CutCase { "longestHeaderSplit", { "#1048576", ":" }, {}, false },
        CutCase { "emptyBody", { "#0:" }, { "" }, false },
        CutCase { "payloadWithColonsAndNul", { QByteArray("#9:M:n:a:\0:c", 12) },
            { QByteArray("M:n:a:\0:c", 9) }, false },
        CutCase { "noiseBeforeFrame", { "xyz#24:Command:DM:GetPlayerList" }, {}, true },
        CutCase { "noiseBetweenFrames", { "#3:a::junk#3:b::" }, { "a::" }, true },
        CutCase { "negativeLength", { "#-5:abcde" }, {}, true }, CutCase { "noDigits", { "#::" }, {}, true },
        CutCase { "letterInLength", { "#1x:" }, {}, true },
        CutCase { "leadingZero", { "#03:a::" }, {}, true },
        CutCase { "tooManyDigits", { "#99999999999:" }, {}, true },
        CutCase { "tooManyDigitsNoColonYet", { "#12345678" }, {}, true },
        CutCase { "overCap", { "#1048577:" }, {}, true },
        CutCase { "atCapIsAwaited", { "#1048576:abc" }, {}, false }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(FrameCutter, IncompleteFramesStayBufferedUntilTheyArrive)
{
    FrameCutter cutter;
    QByteArray body;
    cutter.append("#10:Messa");
    // A second next with nothing new still answers NeedMore, so asking does not consume the
    // partial frame; the 10-byte body completes only once 'ge:A:' arrives.
    EXPECT_EQ(cutter.next(body), FrameCutter::Result::NeedMore);
    EXPECT_EQ(cutter.next(body), FrameCutter::Result::NeedMore);
    cutter.append("ge:A:");
    ASSERT_EQ(cutter.next(body), FrameCutter::Result::Frame);
    EXPECT_EQ(body, "Message:A:");
    EXPECT_EQ(cutter.next(body), FrameCutter::Result::NeedMore);
    EXPECT_EQ(cutter.buffered(), 0);
}

TEST(FrameCutter, StaysMalformedAndSaysWhy)
{
    // With a cap of 10 an 11-byte header is refused and the error names the cap; later input is
    // neither cut nor kept, so the state stays Malformed and the buffer stays empty.
    FrameCutter cutter(10);
    cutter.append("#11:");
    QByteArray body;
    EXPECT_EQ(cutter.next(body), FrameCutter::Result::Malformed);
    EXPECT_TRUE(cutter.error().contains(QLatin1String("cap")));
    cutter.append("#1:a");
    EXPECT_EQ(cutter.next(body), FrameCutter::Result::Malformed);
    EXPECT_EQ(cutter.buffered(), 0);
}

TEST(FrameCutter, CutsEveryFrameOfALongStreamWhateverTheReadSize)
{
    QByteArray stream;
    QList<QByteArray> sent;
    // Payload lengths run from 0 to 36 through i % 37, so empty bodies and bodies longer than
    // several read sizes both occur, and the read sizes split headers and bodies at every kind of
    // boundary.
    for (int i = 0; i < 300; ++i) {
        const MessagePacket packet(
            QStringLiteral("Message"), QStringLiteral("All"), QByteArray(i % 37, char('a' + i % 26)));
        packet.appendFrame(stream);
        sent.append(packet.body());
    }
    for (const qsizetype readSize : { 1, 2, 7, 9, 10, 64, 4096 }) {
        QList<QByteArray> chunks;
        for (qsizetype at = 0; at < stream.size(); at += readSize)
            chunks.append(stream.mid(at, readSize));
        for (const Way way : { Way::AppendThenNext, Way::Feed }) {
            const CutOutcome outcome = cut(chunks, way);
            EXPECT_FALSE(outcome.malformed) << readSize;
            EXPECT_EQ(outcome.bodies, sent) << readSize;
            EXPECT_EQ(outcome.buffered, 0) << readSize;
        }
    }
}

TEST(FrameCutter, FeedingStopsWhereTheHandlerClosesTheStream)
{
    FrameCutter cutter;
    QList<QByteArray> bodies;
    const auto takeOne = [&](QByteArrayView body) {
        bodies.append(body.toByteArray());
        return false;
    };
    // The handler returns false after the first body, so feed stops there and answers Frame; the
    // rest of the chunk, '#1:b#1', is dropped rather than buffered.
    EXPECT_EQ(cutter.feed("#1:a#1:b#1", takeOne), FrameCutter::Result::Frame);
    EXPECT_EQ(bodies, QList<QByteArray> { "a" });
    EXPECT_EQ(cutter.buffered(), 0);
}

TEST(FrameCutter, FeedingSaysWhyAHeaderIsRefused)
{
    FrameCutter cutter(10);
    const auto keep = [](QByteArrayView) { return true; };
    // The first frame is delivered before the over-cap header in the same chunk is refused, and a
    // later valid feed stays Malformed.
    EXPECT_EQ(cutter.feed("#2:ab#11:", keep), FrameCutter::Result::Malformed);
    EXPECT_TRUE(cutter.error().contains(QLatin1String("cap")));
    EXPECT_EQ(cutter.feed("#1:a", keep), FrameCutter::Result::Malformed);
    EXPECT_EQ(cutter.buffered(), 0);
}

} // namespace
