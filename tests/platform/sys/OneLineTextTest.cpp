#include "platform/sys/OneLineText.h"

#include <gtest/gtest.h>

// A name from outside keeps every letter it shows; what would hide part of it, turn it around or split a
// line built from it becomes a space.
TEST(OneLineTextTest, ControlAndDirectionCharactersBecomeSpaces)
{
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
        // Letters of any script and the marks that only say which way a word reads stay.
        { QString::fromUtf16(u"\u05d3\u05d5\u05d3 \u200fÉlodie"), QString::fromUtf16(u"\u05d3\u05d5\u05d3 \u200fÉlodie"),
            QString::fromUtf16(u"\u05d3\u05d5\u05d3 \u200fÉlodie") },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OneLineText::Cleaned(c.text), c.oneLine) << c.text.toStdString();
        EXPECT_EQ(OneLineText::CleanedLines(c.text), c.lines) << c.text.toStdString();
    }
}
