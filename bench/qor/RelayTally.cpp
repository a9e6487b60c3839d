/*
 * Records the numbered chat messages one player receives, per sender, and turns the record into
 * counts. Received sorts each arrival into new, repeated or out of order as it comes. Counted
 * compares the distinct numbers seen with what each sender says it sent. Failure turns a count
 * into a line of text, and operator+= sums the counts of several players into one.
 */
#include "bench/qor/RelayTally.h"

void RelayTally::Received(const QString &sender, int number)
{
    Sender &from = m_senders[sender];
    // A number already in the set is a repeat: it is not counted as delivered, and it does not
    // move the highest number seen.
    if (!from.seen.insert(number).second) {
        ++from.repeated;
        return;
    }
    ++m_delivered;
    // With arrivals 1, 3, 2, the 2 comes below the highest seen (3), so it counts once as out of
    // order and the highest stays 3.
    if (number < from.highest)
        ++from.outOfOrder;
    else
        from.highest = number;
}

RelayTally::Count RelayTally::Counted(const std::map<QString, int> &sent) const
{
    Count count;
    count.delivered = m_delivered;
    for (const auto &[name, number] : sent) {
        const auto from = m_senders.find(name);
        long long arrived = 0;
        if (from != m_senders.end()) {
            // Only the numbers that were sent count as arrived.
            arrived = std::distance(from->second.seen.lower_bound(1), from->second.seen.upper_bound(number));
        }
        // With 5 sent and {1, 2, 4, 7} seen, three numbers fall in 1..5, so 2 are lost; a sender
        // never heard from loses all it sent.
        count.lost += number - arrived;
    }
    // Repeats and out-of-order arrivals are summed over every sender heard from, even one missing
    // from `sent`.
    for (const auto &[name, from] : m_senders) {
        count.repeated += from.repeated;
        count.outOfOrder += from.outOfOrder;
    }
    return count;
}

QString RelayTally::Failure(const Count &count)
{
    if (count.lost == 0 && count.repeated == 0 && count.outOfOrder == 0)
        return {};
    return QStringLiteral("messages were lost, repeated or out of order: %1 lost, %2 repeated, %3 out of order")
        .arg(count.lost)
        .arg(count.repeated)
        .arg(count.outOfOrder);
}

RelayTally::Count &operator+=(RelayTally::Count &total, const RelayTally::Count &more)
{
    total.delivered += more.delivered;
    total.lost += more.lost;
    total.repeated += more.repeated;
    total.outOfOrder += more.outOfOrder;
    return total;
}
