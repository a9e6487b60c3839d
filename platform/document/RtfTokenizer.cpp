/*
 * Splits RTF bytes into tokens, one per call of next(), keeping only a read position in the input
 * view and a count of \bin bytes still owed. next() turns braces into group tokens and hands a
 * backslash to readBackslash. It drops line breaks and NUL bytes, and reads any other byte as the
 * start of a text run. readBackslash reads control symbols, \'hh codes and control words with an
 * optional signed parameter; a \bin with a positive parameter makes the following next() return
 * that many raw bytes. Tokens are views into the input, which must outlive them.
 */
#include "platform/document/RtfTokenizer.h"

#include <array>
#include <limits>

namespace {

// Control words are at most 32 letters; longer runs of letters are read but not kept.
constexpr qsizetype maxWordLength = 32;
// Parameters are 16- or 32-bit numbers; anything longer saturates instead of overflowing.
constexpr long long parameterLimit = std::numeric_limits<int>::max();

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The bytes that end a run of text: most of a document is text, read a byte at a time.
constexpr auto textEnds = [] {
    std::array<bool, 256> ends {};
    for (const unsigned char c : { '{', '}', '\\', '\r', '\n', '\0' })
        ends[c] = true;
    return ends;
}();

} // namespace

int RtfTokenizer::hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

RtfTokenizer::RtfTokenizer(QByteArrayView input)
    : m_input(input)
{
}

RtfTokenizer::Token RtfTokenizer::next()
{
    Token token;
    // The bytes after \bin N are taken raw, braces and backslashes included, and clipped to what
    // is left: \bin10 with 4 bytes left gives 4. The count is cleared first so the next call reads
    // tokens again.
    if (m_pendingBinary > 0) {
        const qsizetype length = std::min(m_pendingBinary, m_input.size() - m_pos);
        m_pendingBinary = 0;
        token.type = Type::Binary;
        token.text = m_input.sliced(m_pos, length);
        m_pos += length;
        return token;
    }
    const qsizetype size = m_input.size();
    const char *data = m_input.data();
    while (m_pos < size) {
        const char c = data[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            token.type = Type::GroupStart;
            return token;
        case '}':
            ++m_pos;
            token.type = Type::GroupEnd;
            return token;
        case '\\':
            return readBackslash();
        case '\r':
        case '\n':
        case '\0':
            ++m_pos; // line breaks are not text in RTF
            continue;
        default:
            break;
        }
        const qsizetype start = m_pos;
        while (m_pos < size) {
            if (textEnds[static_cast<unsigned char>(data[m_pos])])
                break;
            ++m_pos;
        }
        token.type = Type::Text;
        token.text = m_input.sliced(start, m_pos - start);
        return token;
    }
    return token;
}

RtfTokenizer::Token RtfTokenizer::readBackslash()
{
    Token token;
    const qsizetype size = m_input.size();
    const char *data = m_input.data();
    ++m_pos; // the backslash
    if (m_pos >= size)
        return token;
    const char c = data[m_pos];
    if (!isLetter(c)) {
        ++m_pos;
        if (c == '\r' || c == '\n') { // a backslash ending a line is a paragraph mark
            token.type = Type::ControlWord;
            token.text = "par";
            return token;
        }
        // Without two hex digits after the quote, as in \'4g, the quote falls through to a control
        // symbol and "4g" is read later as text; \'e9 gives 14 * 16 + 9 = 233.
        if (c == '\'' && m_pos + 1 < size) {
            const int high = hexValue(data[m_pos]);
            const int low = hexValue(data[m_pos + 1]);
            if (high >= 0 && low >= 0) {
                m_pos += 2;
                token.type = Type::HexChar;
                token.symbol = static_cast<unsigned char>(high * 16 + low);
                return token;
            }
        }
        token.type = Type::ControlSymbol;
        token.symbol = static_cast<unsigned char>(c);
        return token;
    }

    const qsizetype start = m_pos;
    while (m_pos < size && isLetter(data[m_pos]))
        ++m_pos;
    token.type = Type::ControlWord;
    // The position passes every letter, but only the first 32 are kept as the word.
    token.text = m_input.sliced(start, std::min(m_pos - start, maxWordLength));

    bool negative = false;
    // A minus counts only when a digit follows it; otherwise it stays for the next token.
    if (m_pos + 1 < size && data[m_pos] == '-' && isDigit(data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < size && isDigit(data[m_pos])) {
        long long value = 0;
        while (m_pos < size && isDigit(data[m_pos])) {
            // value stays at most INT_MAX, so value * 10 still fits a long long; 99999999999 reads
            // as 2147483647.
            value = std::min(value * 10 + (data[m_pos] - '0'), parameterLimit);
            ++m_pos;
        }
        token.hasParameter = true;
        token.parameter = static_cast<int>(negative ? -value : value);
    }
    // Only a blank is consumed here; any other delimiter starts the next token.
    if (m_pos < size && data[m_pos] == ' ')
        ++m_pos; // the delimiting blank belongs to the word

    // A \bin without a parameter, or with zero or less, owes no bytes.
    if (token.text == "bin" && token.parameter > 0)
        m_pendingBinary = token.parameter;
    return token;
}

void RtfTokenizer::skipGroup()
{
    // Depth starts at 1 because the group's opening brace is already read. Binary data comes
    // through next() as one token, so braces in it are not counted, and the end of the input ends
    // the skip.
    int depth = 1;
    for (;;) {
        const Token token = next();
        switch (token.type) {
        case Type::End:
            return;
        case Type::GroupStart:
            ++depth;
            break;
        case Type::GroupEnd:
            if (--depth == 0)
                return;
            break;
        default:
            break;
        }
    }
}
