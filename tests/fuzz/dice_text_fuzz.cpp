// fuzz-links: qordesk_core
// A dice text as a script or a table hands it to the roll (the bytes as UTF-8): it reads within its
// bounds of groups and dice, a text named over them is never rolled by a script, and a roll stays within
// its bound of dice whatever it says.

#include "qordesk/core/services/DiceRoller.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<DiceRoller::Term> terms = DiceRoller::parse(text);
    if (terms.size() > DiceRoller::maxTerms)
        __builtin_trap();
    for (const DiceRoller::Term &term : terms)
        if (term.isDice() && (term.count < 1 || term.count > DiceRoller::maxDiceInGroup))
            __builtin_trap();
    DiceRoller::problem(text);
    qsizetype rolled = 0;
    const DiceRoller roller([&](int n) {
        ++rolled;
        return n - 1;
    });
    roller.roll(text, 1, 2);
    if (rolled > DiceRoller::maxDiceInText)
        __builtin_trap();
    return 0;
}
