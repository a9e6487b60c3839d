/*
 * Builds a group's items one line at a time, with each item's rolls starting right after the
 * previous item's end, and finds the item for a roll.
 */
#include "qordesk/campaign/TGenGrp.h"

namespace {

// Optional sign and leading digits; anything else reads as 0.
int leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    // Reading stops once the value reaches a billion, so the int cannot overflow. For example,
    // "12abc" gives 12, "-5" gives -5 and "abc" gives 0.
    while (i < text.size() && text[i].isDigit() && value < 1000000000)
        value = value * 10 + text[i++].digitValue();
    return int(negative ? -value : value);
}

} // namespace

TGenGrp::TGenGrp(TGenGenerator *generator, const QString &name, bool semicolonHeader, bool bangHeader)
    : m_generator(generator)
    , m_name(name)
    , m_semicolonHeader(semicolonHeader)
    , m_bangHeader(bangHeader)
{
}

void TGenGrp::AddItemLine(const QString &line, int lineNumber)
{
    TGenGrpItem item;
    item.group = this;
    item.line = lineNumber;
    // The first roll is always one past the previous item's end, whatever the file writes before
    // the "-".
    item.low = m_total + 1;
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0) {
        item.text = line;
        item.high = item.writtenLow = item.low;
    } else {
        item.text = line.mid(comma + 1);
        const QString range = line.left(comma).trimmed();
        const qsizetype dash = range.indexOf(u'-');
        // Only the number after "-" is read; a range without one covers a single roll.
        item.high = dash < 0 ? item.low : leadingInteger(range.mid(dash + 1));
        item.writtenLow = dash < 0 ? item.low : leadingInteger(range.left(dash));
    }
    // The total follows the item's end even when that end falls below the old total, so a range
    // that ends too early lowers the total for the items after it.
    m_total = item.high;
    m_items.append(item);
}

const TGenGrpItem *TGenGrp::ItemForRoll(int roll) const
{
    if (m_items.isEmpty())
        return nullptr;
    // The first item whose range holds the roll wins, and a roll past every range goes to the last
    // item.
    for (const TGenGrpItem &item : m_items)
        if (item.low <= roll && roll <= item.high)
            return &item;
    return &m_items.last();
}
