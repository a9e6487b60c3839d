// fuzz-links: qordesk_core
// The damage text the rule library and the Apply Damage window exchange, over any text (the bytes as
// UTF-8): it is read within its row bound, and what is written of it reads back to the same figures.

#include "qordesk/core/records/DamageText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const DamageText damage = DamageText::Read(text);
    if (damage.parts.size() > 10000)
        __builtin_trap();
    const DamageText again = DamageText::Read(damage.Write(damage.creatureId));
    if (again.creatureId != damage.creatureId || again.enchantment != damage.enchantment
        || again.parts.size() != damage.parts.size())
        __builtin_trap();
    for (qsizetype i = 0; i < damage.parts.size(); ++i)
        if (again.parts.at(i).num != damage.parts.at(i).num || again.parts.at(i).numOrig != damage.parts.at(i).numOrig)
            __builtin_trap();
    DamageText::IsNumberOrDice(text.left(200));
    return 0;
}
