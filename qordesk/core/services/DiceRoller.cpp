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

namespace {

// The terms as written, up to the limit: a dice group's count is at least 1, its sides at least 1.
QList<DiceRoller::Term> readTerms(const QString &diceText, qsizetype limit)
{
    QString text = diceText.toUpper();
    text.removeIf([](QChar c) { return c.isSpace(); });

    QList<DiceRoller::Term> terms;
    qsizetype pos = 0;
    while (pos < text.size() && terms.size() < limit) {
        DiceRoller::Term term;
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
            term.count = std::max(term.count, 1);
        } else if (!hasCount) {
            pos = termStart; // a lone sign or a foreign character ends the text
            break;
        }
        terms.append(term);
    }
    return terms;
}

} // namespace

QList<DiceRoller::Term> DiceRoller::parse(const QString &diceText)
{
    QList<Term> terms = readTerms(diceText, maxTerms);
    for (Term &term : terms)
        if (term.isDice())
            term.count = std::min(term.count, maxDiceInGroup);
    return terms;
}

QString DiceRoller::problem(const QString &diceText)
{
    const QList<Term> terms = readTerms(diceText, maxTerms + 1);
    if (terms.size() > maxTerms)
        return QStringLiteral("the dice text has more than %1 groups").arg(maxTerms);
    qint64 dice = 0;
    int sides = 0;
    // The largest sum the text can come to, either way; counted only as far as past the largest roll.
    qint64 reach = 0;
    const qint64 pastLargest = qint64(INT_MAX) + 1;
    for (const Term &term : terms) {
        qint64 most = term.count;
        if (term.isDice()) {
            dice += term.count;
            sides = std::max(sides, term.sides);
            most = qint64(std::max(term.count, 1)) * std::max(term.sides, 1);
        }
        reach = std::min(reach + most, pastLargest);
    }
    if (dice > maxDiceInText)
        return QStringLiteral("the dice text rolls %1 dice; at most %2 are rolled").arg(dice).arg(maxDiceInText);
    if (sides > maxSides)
        return QStringLiteral("the dice text has a die of %1 sides; a die has at most %2").arg(sides).arg(maxSides);
    // A sum past the largest whole number would be cut to it and shown as if rolled.
    if (reach > INT_MAX)
        return QStringLiteral("the dice text can come to more than %1, the most a roll gives").arg(INT_MAX);
    return {};
}

int DiceRoller::roll(const QString &diceText, int perDieAdd, int perDieFloor) const
{
    qint64 sum = 0;
    int left = maxDiceInText;
    for (const Term &term : parse(diceText)) {
        qint64 value = term.count;
        if (term.isDice()) {
            value = 0;
            const int count = std::min(term.count, left);
            left -= count;
            for (int i = 0; i < count; ++i) {
                // A script's time limit stops the engine, which cannot reach into a host function's loop.
                if (m_stop && i % 1024 == 1023 && m_stop())
                    return 0;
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
