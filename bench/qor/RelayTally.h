#pragma once

#include <QString>

#include <map>
#include <set>

// What the players of the relay benchmark received of each other's numbered chat (each sender counts
// from 1): every message of every sender is to reach every player once and in order. A message that
// never came is lost, one that came again is repeated, one that came after a later one of its sender
// is out of order.
class RelayTally
{
public:
    struct Count
    {
        long long delivered = 0; // distinct messages received
        long long lost = 0;
        long long repeated = 0;
        long long outOfOrder = 0;
    };

    void Received(const QString &sender, int number);

    // The count once the senders have sent what `sent` says (sender -> messages sent).
    Count Counted(const std::map<QString, int> &sent) const;
    long long Delivered() const { return m_delivered; }

    // The line a run ends with when messages went astray; empty when none did.
    static QString Failure(const Count &count);

private:
    struct Sender
    {
        std::set<int> seen;
        int highest = 0;
        long long repeated = 0;
        long long outOfOrder = 0;
    };
    std::map<QString, Sender> m_senders;
    long long m_delivered = 0;
};

RelayTally::Count &operator+=(RelayTally::Count &total, const RelayTally::Count &more);
