/*
 * Builds dice texts from per-die counts and keeps a fixed row of Size slots ranked by a running
 * counter: Use stamps a slot with the next counter value, and RecentFirst sorts the used slots by
 * stamp, highest first.
 */
#include "qordesk/encounters/DiceHistory.h"

#include "qordesk/core/script/LeadingInteger.h"

#include <algorithm>

const std::array<int, 7> DiceHistory::Sides = { 4, 6, 8, 10, 12, 20, 100 };

QString DiceHistory::BuildText(const QList<int> &counts, int modifier)
{
    QString text;
    // Counts past the seventh are ignored. Counts {0,2,0,0,0,1} with modifier -3 give
    // "2d6+1d20-3".
    for (int i = 0; i < int(Sides.size()) && i < counts.size(); ++i) {
        if (counts.at(i) <= 0)
            continue;
        if (!text.isEmpty())
            text += u'+';
        text += QStringLiteral("%1d%2").arg(counts.at(i)).arg(Sides.at(i));
    }
    if (modifier > 0)
        text += QStringLiteral("+%1").arg(modifier);
    else if (modifier < 0)
        text += QStringLiteral("-%1").arg(qint64(modifier) * -1);
    return text;
}

bool DiceHistory::Remembers(const QString &diceText)
{
    const QString text = diceText.trimmed();
    const int count = leadingInteger(text);
    // A count read as 0 counts as one die, so such a text is remembered only when it holds a sign.
    return (count == 0 ? 1 : count) > 1 || text.contains(u'+') || text.contains(u'-');
}

void DiceHistory::Use(const QString &diceText)
{
    auto slot = std::find_if(m_slots.begin(), m_slots.end(),
        [&diceText](const Slot &each) { return each.stamp > 0 && each.text == diceText; });
    // Unused slots have stamp 0 and so are taken first; on equal stamps min_element gives the
    // first in the row.
    if (slot == m_slots.end())
        slot = std::min_element(
            m_slots.begin(), m_slots.end(), [](const Slot &a, const Slot &b) { return a.stamp < b.stamp; });
    slot->text = diceText;
    slot->stamp = ++m_counter;
}

QStringList DiceHistory::RecentFirst() const
{
    QList<const Slot *> used;
    for (const Slot &slot : m_slots)
        if (slot.stamp > 0)
            used.append(&slot);
    std::sort(used.begin(), used.end(), [](const Slot *a, const Slot *b) { return a->stamp > b->stamp; });
    QStringList texts;
    for (const Slot *slot : std::as_const(used))
        texts.append(slot->text);
    return texts;
}
