// fuzz-links: qordesk_creatures
// The creature text import's statistic-block reading, over any text (the bytes as UTF-8).

#include "qordesk/creatures/StatBlockParser.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const StatBlockText parsed = StatBlockParser::Parse(text);
    const qsizetype lines = text.count(u'\n') + text.count(u'\r') + 1;
    int previous = 0;
    for (const StatBlock &block : parsed.blocks) {
        // Blocks come in text order, each from a header line of the text.
        if (block.line <= previous || block.line > lines)
            __builtin_trap();
        previous = block.line;
        if (block.challengeRating && (!std::isfinite(*block.challengeRating) || *block.challengeRating < 0))
            __builtin_trap();
        for (const StatBlockClass &cls : block.classes)
            if (cls.level < 1)
                __builtin_trap();
    }
    // Blocks left out come in text order too, each at a line of the text, with its reason.
    previous = 0;
    for (const StatBlockSkipped &skipped : parsed.skipped) {
        if (skipped.line <= previous || skipped.line > lines || skipped.reason.isEmpty())
            __builtin_trap();
        previous = skipped.line;
    }
    return 0;
}
