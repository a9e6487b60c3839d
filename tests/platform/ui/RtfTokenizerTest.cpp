#include "platform/document/RtfTokenizer.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <string>

namespace {

// The tokens of an input, one word each: { } \word \wordN \'hh \symbol "text" bin[n].
std::string tokens(const QByteArray &input)
{
    RtfTokenizer tokenizer(input);
    std::string out;
    for (;;) {
        const RtfTokenizer::Token token = tokenizer.next();
        if (token.type == RtfTokenizer::Type::End)
            return out;
        if (!out.empty())
            out += ' ';
        switch (token.type) {
        case RtfTokenizer::Type::GroupStart:
            out += '{';
            break;
        case RtfTokenizer::Type::GroupEnd:
            out += '}';
            break;
        case RtfTokenizer::Type::ControlWord:
            out += '\\' + token.text.toByteArray().toStdString();
            if (token.hasParameter)
                out += std::to_string(token.parameter);
            break;
        case RtfTokenizer::Type::ControlSymbol:
            out += '\\';
            out += char(token.symbol);
            break;
        case RtfTokenizer::Type::HexChar:
            out += "\\'" + QByteArray(1, char(token.symbol)).toHex().toStdString();
            break;
        case RtfTokenizer::Type::Text:
            out += '"' + token.text.toByteArray().toStdString() + '"';
            break;
        case RtfTokenizer::Type::Binary:
            out += "bin[" + token.text.toByteArray().toStdString() + ']';
            break;
        case RtfTokenizer::Type::End:
            break;
        }
    }
}

TEST(RtfTokenizerTest, SplitsIntoTokens)
{
    const struct
    {
        QByteArray input;
        std::string tokens;
    } cases[] = {
        { "{\\rtf1 Hi}", "{ \\rtf1 \"Hi\" }" },
        { "\\b0\\fs-24  x", "\\b0 \\fs-24 \" x\"" },     // one blank ends the word, the next is text
        { "\\par\r\nnext", "\\par \"next\"" },           // line breaks are no text
        { "\\'e9\\'E9\\'zz", "\\'e9 \\'e9 \\' \"zz\"" }, // bad hex leaves its characters as text
        { "\\\\\\{\\}\\~\\*", "\\\\ \\{ \\} \\~ \\*" },
        { "a\\\nb", "\"a\" \\par \"b\"" },
        { "\\bin3 {}\\rest", "\\bin3 bin[{}\\] \"rest\"" },
        { "\\bin99 ab", "\\bin99 bin[ab]" },
        { "\\u-10179?", "\\u-10179 \"?\"" },
        { "\\fs99999999999999999999", "\\fs2147483647" },
        { "\\fs-99999999999999999999", "\\fs-2147483647" },
        { "\\-5", "\\- \"5\"" },
        { "\\", "" },
        { "\\'4", "\\' \"4\"" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(tokens(c.input), c.tokens) << c.input.constData();
}

TEST(RtfTokenizerTest, LongWordsAreCutAndReadWhole)
{
    EXPECT_EQ(tokens("\\" + QByteArray(100, 'a') + "7 x"), "\\" + std::string(32, 'a') + "7 \"x\"");
}

TEST(RtfTokenizerTest, SkipsTheRestOfAGroup)
{
    RtfTokenizer tokenizer("{\\*\\unknown {nested \\bin1 }}} done}after");
    tokenizer.next(); // {
    tokenizer.skipGroup();
    EXPECT_EQ(tokenizer.next().text, " done");
    EXPECT_EQ(tokenizer.next().type, RtfTokenizer::Type::GroupEnd);

    RtfTokenizer truncated("{\\*\\x {never closed");
    truncated.next();
    truncated.skipGroup();
    EXPECT_EQ(truncated.next().type, RtfTokenizer::Type::End);
}

} // namespace
