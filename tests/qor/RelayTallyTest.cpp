// The relay benchmark's check of the chat its players received: a run in which one message went astray
// fails, with a line saying how.

#include "bench/qor/RelayTally.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One run's arrivals together with the lost, repeated and out-of-order counts the tally must
// report for them.
struct TallyCase
{
    const char *name;
    std::vector<std::pair<const char *, int>> arrivals; // sender, number, in the order they came
    long long lost, repeated, outOfOrder;
};

class RelayTallyCases : public ::testing::TestWithParam<TallyCase>
{
};

// Each arrival is fed to Received in the order listed. Counted then compares them with what each
// player sent: 3 for P0 and 2 for P1. In one_lost_between, P0's 2 never came, so 1 is lost. In
// a_sender_never_heard, both of P1's messages are missing, so 2 are lost. In two_swapped, P0's 2
// comes before its 1, so 1 is out of order.
TEST_P(RelayTallyCases, CountsWhatWentAstrayAndFailsTheRunOnIt)
{
    const TallyCase &c = GetParam();
    RelayTally tally;
    for (const auto &[sender, number] : c.arrivals)
        tally.Received(QString::fromLatin1(sender), number);
    const RelayTally::Count count = tally.Counted({ { QStringLiteral("P0"), 3 }, { QStringLiteral("P1"), 2 } });
    EXPECT_EQ(count.lost, c.lost);
    EXPECT_EQ(count.repeated, c.repeated);
    EXPECT_EQ(count.outOfOrder, c.outOfOrder);
    const QString failure = RelayTally::Failure(count);
    // A clean run yields no failure text and counts all 5 messages (3 + 2) as delivered. Any loss,
    // repeat or reordering yields the one fixed line with all three counts.
    if (c.lost + c.repeated + c.outOfOrder == 0) {
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(tally.Delivered(), 5);
    } else {
        EXPECT_EQ(failure,
            QStringLiteral("messages were lost, repeated or out of order: %1 lost, %2 repeated, %3 out of order")
                .arg(c.lost)
                .arg(c.repeated)
                .arg(c.outOfOrder));
    }
}

// P0 sent 3 messages, P1 sent 2.
INSTANTIATE_TEST_SUITE_P(Runs, RelayTallyCases,
    ::testing::Values(TallyCase { "all_once_in_order", { { "P0", 1 }, { "P1", 1 }, { "P0", 2 }, { "P1", 2 }, { "P0", 3 } },
                          0, 0, 0 },
        TallyCase { "one_lost_between", { { "P0", 1 }, { "P0", 3 }, { "P1", 1 }, { "P1", 2 } }, 1, 0, 0 },
        TallyCase { "the_last_never_came", { { "P0", 1 }, { "P0", 2 }, { "P0", 3 }, { "P1", 1 } }, 1, 0, 0 },
        TallyCase { "a_sender_never_heard", { { "P0", 1 }, { "P0", 2 }, { "P0", 3 } }, 2, 0, 0 },
        TallyCase { "one_repeated",
            { { "P0", 1 }, { "P0", 2 }, { "P0", 2 }, { "P0", 3 }, { "P1", 1 }, { "P1", 2 } }, 0, 1, 0 },
        TallyCase { "two_swapped", { { "P0", 2 }, { "P0", 1 }, { "P0", 3 }, { "P1", 1 }, { "P1", 2 } }, 0, 0, 1 }),
    [](const ::testing::TestParamInfo<TallyCase> &run) { return std::string(run.param.name); });

} // namespace
