/*
 * Tests ScriptLiteral::Quote. Whatever text goes in, the literal it makes must evaluate back to
 * that same text and run nothing else. Plain text stays readable, wrapped in double quotes with
 * only the needed characters escaped.
 */
#include "qordesk/core/script/ScriptLiteral.h"
#include "platform/script/TDCScripter.h"

#include <gtest/gtest.h>

namespace {

// Whatever the value holds, the literal evaluates back to exactly that value and nothing else runs.
TEST(ScriptLiteral, AValueNeverBecomesCode)
{
    // Covers quotes, backslashes, every kind of line end including U+2028 and U+2029, NUL and
    // control characters, and texts built to close the literal and assign sideEffect.
    const QString values[] = { "Hp", "", "O'Brien", "say \"hi\"", "back\\slash", "two\nlines", "cr\rlf\r\n",
        "tab\there", QString::fromUtf8("line\u2028separator\u2029"), QString(QChar(0)) + "nul\x01",
        "\"); sideEffect = 1; (\"", "\\\"); sideEffect = 1; //", "Æsir – ünïcode" };
    TDCScripter engine;
    for (const QString &value : values) {
        const QString literal = ScriptLiteral::Quote(value);
        // The parentheses make the literal an expression on its own.
        EXPECT_EQ(engine.Evaluate("(" + literal + ")"), QVariant(value)) << literal.toStdString();
        EXPECT_FALSE(engine.Failed()) << literal.toStdString();
        // If a crafted value had escaped the literal, sideEffect would now be a property of the
        // global object.
        EXPECT_EQ(
            engine.Evaluate("Object.prototype.hasOwnProperty.call(this, 'sideEffect')"), QVariant(false));
    }
}

TEST(ScriptLiteral, PlainTextsStayReadable)
{
    EXPECT_EQ(ScriptLiteral::Quote("Hp"), "\"Hp\"");
    EXPECT_EQ(ScriptLiteral::Quote("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
}

} // namespace
