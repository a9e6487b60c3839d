#include "platform/sys/OneLineText.h"

#include <gtest/gtest.h>

// A name from outside keeps every letter it shows; what would hide part of it, turn it around, make it
// differ from a name that looks the same, or split a line built from it becomes a space.
TEST(OneLineTextTest, ControlDirectionAndInvisibleFormatCharactersBecomeSpaces)
{
    const QString letters = QString::fromUtf16(u"\u05d3\u05d5\u05d3 \u00c9lodie e\u0301 \u9f8d\u738b "
                                               u"\u0645\u062d\u0645\u062f \u0928\u092e\u0938\u094d\u0924\u0947 \U0001F409");
    const QString loneSurrogate = QString(QChar(0xd800)) + QStringLiteral("x");
    const struct
    {
        QString text;
        QString oneLine;
        QString lines;
    } cases[] = {
        { QStringLiteral("Goblin Chief"), QStringLiteral("Goblin Chief"), QStringLiteral("Goblin Chief") },
        { QString::fromUtf16(u"Evil\u0000Hidden", 11), QStringLiteral("Evil Hidden"), QStringLiteral("Evil Hidden") },
        { QStringLiteral("Ork\r\n9999:Forged King"), QStringLiteral("Ork  9999:Forged King"),
            QStringLiteral("Ork\r\n9999:Forged King") },
        { QString::fromUtf16(u"\u001b[31mRed\tTab\u007f\u0085"), QStringLiteral(" [31mRed Tab  "),
            QStringLiteral(" [31mRed Tab  ") },
        { QString::fromUtf16(u"Gob\u202elin\u2066x\u2069\u2028"), QStringLiteral("Gob lin x  "),
            QStringLiteral("Gob lin x  ") },
        // Invisible format characters: zero-width space, non-joiner and joiner, the direction marks, the
        // byte-order mark, the paragraph separator, a soft hyphen and a tag character beyond 16 bits.
        { QString::fromUtf16(u"Gob\u200blin\u200c\u200dKing"), QStringLiteral("Gob lin  King"),
            QStringLiteral("Gob lin  King") },
        { QString::fromUtf16(u"\u200eSeth\u200f \u05d3\u05d5\u05d3 \u200f\u00c9lodie"),
            QString::fromUtf16(u" Seth  \u05d3\u05d5\u05d3  \u00c9lodie"),
            QString::fromUtf16(u" Seth  \u05d3\u05d5\u05d3  \u00c9lodie") },
        { QString::fromUtf16(u"Orc\ufeffChief\u2029War\u00adlord"), QStringLiteral("Orc Chief War lord"),
            QStringLiteral("Orc Chief War lord") },
        { QString::fromUtf16(u"Flag\U000E0041End"), QStringLiteral("Flag End"), QStringLiteral("Flag End") },
        // Letters of any script, their combining marks, pictographs and a lone surrogate stay as they are.
        { letters, letters, letters },
        { loneSurrogate, loneSurrogate, loneSurrogate },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OneLineText::Cleaned(c.text), c.oneLine) << c.text.toStdString();
        EXPECT_EQ(OneLineText::CleanedLines(c.text), c.lines) << c.text.toStdString();
    }
}
