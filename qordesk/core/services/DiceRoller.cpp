#include "qordesk/core/services/DiceRoller.h"

#include <QRandomGenerator>

#include <algorithm>
#include <climits>

namespace {

// Reads the digits at `pos` into `value`, saturating at INT_MAX; false when there is none.
bool readNumber(const QString &text, qsizetype &pos, int &value)
{
    const qsizetype start = pos;
    qint64 number = 0;
    while (pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128) {
        number = std::min<qint64>(number * 10 + (text.at(pos).unicode() - u'0'), INT_MAX);
        ++pos;
    }
    value = int(number);
    return pos > start;
}

} // namespace

DiceRoller::DiceRoller(RandomSource random)
    : m_random(std::move(random))
{
}

QList<DiceRoller::Term> DiceRoller::parse(const QString &diceText)
{
    QString text = diceText.toUpper();
    text.removeIf([](QChar c) { return c.isSpace(); });

    QList<Term> terms;
    qsizetype pos = 0;
    while (pos < text.size()) {
        Term term;
        const qsizetype termStart = pos;
        if (text.at(pos) == u'+' || text.at(pos) == u'-') {
            term.sign = text.at(pos) == u'-' ? -1 : 1;
            ++pos;
        }
        const bool hasCount = readNumber(text, pos, term.count);
        if (pos < text.size() && text.at(pos) == u'D') {
            ++pos;
            int sides = 0;
            readNumber(text, pos, sides);
            term.sides = std::max(sides, 1);
            term.count = std::clamp(term.count, 1, maxDiceInGroup);
        } else if (!hasCount) {
            pos = termStart; // a lone sign or a foreign character ends the text
            break;
        }
        terms.append(term);
    }
    return terms;
}

int DiceRoller::roll(const QString &diceText, int perDieAdd, int perDieFloor) const
{
    qint64 sum = 0;
    for (const Term &term : parse(diceText)) {
        qint64 value = term.count;
        if (term.isDice()) {
            value = 0;
            for (int i = 0; i < term.count; ++i) {
                qint64 die = qint64(perDieAdd) + randomBelow(term.sides) + 1;
                if (perDieFloor != -1 && die < perDieFloor)
                    die = perDieFloor;
                value += die;
            }
        }
        sum += term.sign * value;
    }
    return int(std::clamp<qint64>(sum, INT_MIN, INT_MAX));
}

int DiceRoller::randomBelow(int n) const
{
    if (n <= 0)
        return 0;
    return m_random ? m_random(n) : RandomBelow(n);
}

int RollDice(const QString &diceText, int perDieAdd, int perDieFloor)
{
    return DiceRoller().roll(diceText, perDieAdd, perDieFloor);
}

int RandomBelow(int n)
{
    return n <= 0 ? 0 : int(QRandomGenerator::global()->bounded(n));
}
