#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QByteArrayView>

// Splits RTF into its tokens: braces, control words with their parameters, control symbols, hexadecimal
// character codes, runs of plain text and the data of \bin. It never fails: input that breaks the syntax
// comes out as the tokens it resembles, and the end of the input ends every construct.
class PLATFORM_CORE_EXPORT RtfTokenizer
{
public:
    enum class Type { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, HexChar, Text, Binary };

    struct Token
    {
        Type type = Type::End;
        // Control word letters; the run of a Text token; the data of a Binary token.
        QByteArrayView text;
        int parameter = 0;
        bool hasParameter = false;
        // The character of a control symbol; the byte of a HexChar.
        unsigned char symbol = 0;

        bool is(const char *word) const { return type == Type::ControlWord && text == word; }
    };

    explicit RtfTokenizer(QByteArrayView input);

    Token next();
    // Steps over the rest of the group whose opening brace was the last one read, closing brace included.
    void skipGroup();
    qsizetype position() const { return m_pos; }

    // The value of a hexadecimal digit, or -1.
    static int hexValue(char c);

private:
    Token readBackslash();

    QByteArrayView m_input;
    qsizetype m_pos = 0;
    qsizetype m_pendingBinary = 0;
};
