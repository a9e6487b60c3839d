/*
 * Tests MessagePacket's wire form: a body of type, name and payload joined by colons, framed as
 * '#', the body length and ':'. The default packet frames as '#2:::', a body of two colons with
 * nothing between them, and fromBody splits only at the first two colons, so later colons stay in
 * the payload.
 */
#include "qor/MessagePacket.h"

#include <gtest/gtest.h>

namespace {

TEST(MessagePacket, WritesTheFrameByteForByte)
{
    const MessagePacket command(
        QStringLiteral("Command"), QStringLiteral("DM"), QStringLiteral("GetPlayerList"));
    EXPECT_EQ(command.frame(), "#24:Command:DM:GetPlayerList");
    EXPECT_EQ(MessagePacket().frame(), "#2:::");
}

TEST(MessagePacket, TextPayloadEndsAtItsFirstNul)
{
    const MessagePacket packet(
        QStringLiteral("Message"), QStringLiteral("All"), QString::fromUtf8("ab\0cd", 5));
    // A QString payload is cut at its first NUL, while a QByteArray payload keeps all five bytes
    // and only payloadText stops at the NUL.
    EXPECT_EQ(packet.payload, "ab");
    const MessagePacket bytes(QStringLiteral("Message"), QStringLiteral("All"), QByteArray("ab\0cd", 5));
    EXPECT_EQ(bytes.payload.size(), 5);
    EXPECT_EQ(bytes.payloadText(), QStringLiteral("ab"));
}

struct BodyCase
{
    const char *name;
    QByteArray body;
    QString type;
    QString who;
    QByteArray payload;
};

class MessagePacketBodies : public ::testing::TestWithParam<BodyCase>
{
};

TEST_P(MessagePacketBodies, TakesTheBodyApart)
{
    const BodyCase &c = GetParam();
    const MessagePacket packet = MessagePacket::fromBody(c.body);
    EXPECT_EQ(packet.type, c.type);
    EXPECT_EQ(packet.name, c.who);
    EXPECT_EQ(packet.payload, c.payload);
}

// A NUL ends the type and the name, yet the payload keeps its bytes past it; fields that are
// missing come out empty.
INSTANTIATE_TEST_SUITE_P(Bodies, MessagePacketBodies,
    ::testing::Values(BodyCase { "whole", "Command:DM:GetPlayerList", "Command", "DM", "GetPlayerList" },
        BodyCase { "colonsInPayload", "Message:All:a:b:c", "Message", "All", "a:b:c" },
        BodyCase { "empty", "", "", "", "" }, BodyCase { "kindOnly", "System", "System", "", "" },
        BodyCase { "noPayload", "System:Bo", "System", "Bo", "" },
        BodyCase {
            "nulEndsTheTexts", QByteArray("Mes\0x:Al\0y:p\0q", 14), "Mes", "Al", QByteArray("p\0q", 3) },
        BodyCase { "utf8Name", "Message:Zoë:hi", "Message", QString::fromUtf8("Zoë"), "hi" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(MessagePacket, RoundTripsThroughItsBody)
{
    const MessagePacket packet(QStringLiteral("CmdRet"), QStringLiteral("DM"), QByteArray("7:a\0b:c", 7));
    // The payload holds colons and a NUL, so the round trip shows both survive body and fromBody.
    EXPECT_EQ(MessagePacket::fromBody(packet.body()), packet);
}

} // namespace
