/*
 * Parses a generator memo into lines with consecutive roll ranges and picks the line a random roll
 * falls in. Parse gives each line that is not joined the range after the running total: chances 2,
 * 3, + make ranges 1–2 and 3–5, plus a third line joined to the second. Roll draws from 1 to the
 * total and takes the first line whose range reaches the draw, together with the lines joined to
 * it.
 */
#include "qordesk/campaign/Generator.h"

#include "qordesk/campaign/GenResult.h"

#include <limits>

namespace {

// Caps the text kept after each colon, so the fields after it hold at most this many characters in
// all.
constexpr qsizetype maxRemainder = 10000;

// The text before the next ":" of what remains, which then starts after it; empty, with the rest left
// whole, when no ":" remains.
QString takeField(QString &rest)
{
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0)
        return {};
    QString field = rest.left(colon);
    rest = rest.mid(colon + 1, maxRemainder);
    return field;
}

} // namespace

Generator::Generator(const QString &name)
    : Name_(name)
{
}

qint64 Generator::LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    // A sign is taken only at the very start: "+5" gives 5, "-3" gives -3, "d6" gives 0.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    while (i < text.size() && text[i].isDigit()) {
        value = std::min<qint64>(value * 10 + text[i++].digitValue(), 1000000000);
    }
    return negative ? -value : value;
}

QString Generator::ChanceProblem(const QString &chance, const QString &name)
{
    if (chance == u"+" || LeadingNumber(chance) >= 0)
        return {};
    return QStringLiteral("the chance \"%1\" of \"%2\" is below zero, so the line is never chosen and the "
                          "lines after it lose that many rolls.")
        .arg(chance, name);
}

void Generator::Parse(const QString &data)
{
    Lines_.clear();
    Problems_.clear();
    Total_ = 0;
    QString text = data;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return;
    int number = 0;
    for (const QString &line : text.split(u'\n')) {
        ++number;
        GenLine parsed;
        QString rest = line;
        const QString chance = takeField(rest);
        parsed.Chance = chance;
        parsed.Count = takeField(rest);
        parsed.Name = takeField(rest);
        parsed.Desc = rest;
        if (chance == u"+") {
            parsed.Joined = true;
        } else {
            // A chance of -2 after a total of 5 gives Low 6 and High 3, an empty range, and drops
            // the total to 3. The next line then starts at 4, while rolls 4 and 5 still go to the
            // earlier line that reaches them.
            parsed.Low = Total_ + 1;
            Total_ += LeadingNumber(chance);
            parsed.High = Total_;
            // Read as written (it takes rolls from the lines after it), but not without a word.
            if (const QString problem = ChanceProblem(chance, parsed.Name); !problem.isEmpty())
                Problems_ << QStringLiteral("line %1: %2").arg(QString::number(number), problem);
        }
        Lines_.append(parsed);
    }
}

void Generator::Roll(GenResult &result, const RandomSource &random, const DiceRoll &dice) const
{
    if (Total_ <= 0)
        return;
    const int range = int(std::min<qint64>(Total_, std::numeric_limits<int>::max()));
    // Without a random source, or when a draw falls outside 0 to range-1, the roll is 1, which
    // picks the first line that has a range.
    int drawn = random ? random(range) : 0;
    if (drawn < 0 || drawn >= range)
        drawn = 0;
    const qint64 roll = qint64(drawn) + 1;
    for (qsizetype i = 0; i < Lines_.size(); ++i) {
        const GenLine &line = Lines_[i];
        if (line.joined() || line.High < line.Low || line.High < roll)
            continue;
        result.Add(line.Name, dice ? dice(line.Count) : int(LeadingNumber(line.Count)), line.Desc);
        // Joined lines follow the chosen one up to the first line that is not joined; their counts
        // are read as numbers and never rolled.
        for (qsizetype j = i + 1; j < Lines_.size() && Lines_[j].joined(); ++j)
            result.Add(Lines_[j].Name, int(LeadingNumber(Lines_[j].Count)), Lines_[j].Desc);
        return;
    }
}
