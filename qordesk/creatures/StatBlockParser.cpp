/*
 * Reads plain-text statistic blocks into StatBlock records line by line. A line with "------"
 * closes the open block, and the next non-empty line is a header that ReadHeader splits into name,
 * gender, race, classes and ";"-separated statistics. Each later line is a "key: value" attribute
 * that ReadAttribute dispatches by key. Lower helpers split text at separators outside parentheses
 * and take skills, feats, classes and spell lists apart. A line that cannot be read throws
 * UnreadableLine, which Parse catches to drop the open block and skip to the next separator.
 */
#include "qordesk/creatures/StatBlockParser.h"

#include "qordesk/core/records/ChallengeRating.h"
#include "qordesk/core/script/LeadingInteger.h"

#include <QRegularExpression>

namespace {

// A line the reading cannot take; its block is left out.
struct UnreadableLine
{
    QString reason;
};

QString UpperFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// The first blank ends the word: " female Dwarf Ftr4" gives "female".
QString FirstWord(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    return blank < 0 ? trimmed : trimmed.left(blank);
}

// The number at the start of the text as a text-to-number conversion reads it; 0 when none.
double LeadingFloat(const QString &text)
{
    // Allows leading blanks, a sign, then digits with an optional point, or a point and digits.
    // "4.5 Ranks" gives 4.5, "+3" gives 3 and "abc" gives 0. The match is trimmed because it
    // includes the leading blanks.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured().trimmed().toDouble() : 0.0;
}

// The digits and points just before "Rank" (blanks between them skipped).
double RanksBeforeRank(const QString &text)
{
    // The text must contain "Rank". For "4 Ranks)" the end steps back over the blank to just after
    // "4", the start steps back over "4", and the result is 4.
    qsizetype end = text.indexOf(QStringLiteral("Rank"));
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    qsizetype start = end;
    while (start > 0 && (text.at(start - 1).isDigit() || text.at(start - 1) == u'.'))
        --start;
    return LeadingFloat(text.mid(start, end - start));
}

double Ranks(const QString &text)
{
    // Without "Rank" the leading number counts: for "Hide +5 (3)" the rest "3)" gives 3.
    return text.contains(QStringLiteral("Rank")) ? RanksBeforeRank(text) : LeadingFloat(text);
}

} // namespace

// The head is trimmed and the rest is not. With no separator outside parentheses, the whole
// trimmed text comes back with found false. For example, "Spells (a: b): c" split at ":" gives
// head "Spells (a: b)" and rest " c".
StatBlockParser::Split StatBlockParser::SplitAt(const QString &text, QChar separator, bool countParentheses)
{
    const QString trimmed = text.trimmed();
    int depth = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c == separator && (!countParentheses || depth == 0))
            return { trimmed.left(i).trimmed(), trimmed.mid(i + 1), true };
        if (countParentheses && c == u'(')
            ++depth;
        else if (countParentheses && c == u')')
            --depth;
    }
    return { trimmed, QString(), false };
}

// One pass over the text: a pasted line of hundreds of thousands of items is not copied again per item.
QStringList StatBlockParser::SplitItems(const QString &text, QChar separator)
{
    QStringList items;
    qsizetype start = 0;
    int depth = 0;
    const auto take = [&](qsizetype end) {
        const QString item = QStringView(text).mid(start, end - start).trimmed().toString();
        if (!item.isEmpty())
            items.append(item);
        // The next item starts just past the separator. Items that are empty after trimming are
        // dropped, so "a,,b" gives two items.
        start = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == separator && depth == 0)
            take(i);
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
    }
    take(text.size());
    return items;
}

std::optional<double> StatBlockParser::ChallengeRating(const QString &text)
{
    return ::ChallengeRating::Parse(text);
}

QList<StatBlockClass> StatBlockParser::Classes(const QString &classList)
{
    QList<StatBlockClass> classes;
    // "Ftr4/Wiz2" gives Ftr at 4 and Wiz at 2. The class ID is the text before the first digit
    // with its first letter raised, so "ftr4" becomes "Ftr". Parts with no digit, or a level below
    // 1, are dropped.
    for (const QString &part : classList.split(u'/')) {
        const QString item = part.trimmed();
        qsizetype digit = 0;
        while (digit < item.size() && !item.at(digit).isDigit())
            ++digit;
        if (digit == item.size())
            continue;
        const int level = leadingInteger(item.mid(digit));
        if (level < 1)
            continue;
        classes.append({ UpperFirst(item.left(digit).trimmed()), level });
    }
    return classes;
}

StatBlockSkill StatBlockParser::Skill(const QString &item)
{
    StatBlockSkill skill;
    const qsizetype open = item.indexOf(u'(');
    const QString nameAndBonus = open < 0 ? item : item.left(open);
    const QString rest = open < 0 ? QString() : item.mid(open + 1);
    // The name ends at the first sign outside parentheses. When there is no "+", the split at "-"
    // returns the whole trimmed text, so a plain "Hide" keeps its name.
    const Split plus = SplitAt(nameAndBonus, u'+', true);
    skill.name = plus.found ? plus.head : SplitAt(nameAndBonus, u'-', true).head;
    // For "Craft (alchemy) +5 (4 Ranks)" the rest is "alchemy) +5 (4 Ranks)". Its "Rank" gives 4
    // here, and the branch below takes "Alchemy" as the kind.
    skill.ranks = Ranks(rest);
    // "Craft (alchemy) +5 (4 Ranks)": the first parentheses name the kind, the second hold the ranks.
    const qsizetype second = rest.indexOf(u'(');
    if (second >= 0) {
        QString inside = rest.left(second);
        const qsizetype close = inside.indexOf(u')');
        if (close >= 0)
            inside = inside.left(close);
        skill.subType = UpperFirst(inside.trimmed());
        const QString ranks = rest.mid(second + 1);
        if (ranks.contains(QStringLiteral("Rank")))
            skill.ranks = RanksBeforeRank(ranks);
    } else if (const qsizetype close = rest.indexOf(u')');
               close >= 0 && !plus.found && !nameAndBonus.contains(u'-')) {
        // "Knowledge (arcana) +5": parentheses between the name and its bonus still name the kind; the
        // bonus is no count of ranks.
        const QString after = rest.mid(close + 1);
        // With no sign after the closing parenthesis, as in "Hide (3)", the parentheses hold ranks
        // and no kind is set.
        if (after.contains(u'+') || after.contains(u'-'))
            skill.subType = UpperFirst(rest.left(close).trimmed());
    }
    return skill;
}

StatBlockFeat StatBlockParser::Feat(const QString &item)
{
    QString text = item.trimmed();
    // "[Weapon Focus (bite)]" loses its brackets first. A missing "]" drops only the "[".
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        text = close < 0 ? text.mid(1) : text.mid(1, close - 1);
    }
    StatBlockFeat feat;
    const qsizetype open = text.indexOf(u'(');
    if (open < 0) {
        feat.name = text.trimmed();
        return feat;
    }
    const qsizetype close = text.indexOf(u')', open);
    // A missing ")" takes everything after "(" as the kind, so "Weapon Focus (bite" still gives
    // "Bite".
    feat.subType = UpperFirst(text.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed());
    feat.name = text.left(open).trimmed();
    return feat;
}

void StatBlockParser::ReadHeader(const QString &line, StatBlock &block)
{
    // For "Grel, male Dwarf Ftr4: CR 4; hp 30" the name is "Grel", the descriptor "male Dwarf
    // Ftr4" and the statistics "CR 4; hp 30". Without a comma, the name runs up to the colon and
    // the descriptor is empty.
    const qsizetype comma = line.indexOf(u',');
    const qsizetype colon = line.indexOf(u':', comma < 0 ? 0 : comma);
    block.name = (comma < 0 ? line.left(colon) : line.left(comma)).trimmed();
    QString descriptor = comma < 0 ? QString() : line.mid(comma + 1, colon < 0 ? -1 : colon - comma - 1);
    const QString statistics = colon < 0 ? QString() : line.mid(colon + 1);

    descriptor = descriptor.trimmed();
    const QString gender = FirstWord(descriptor).toLower();
    // Every first word except "female" gives "M", including no word at all. Only "male" or
    // "female" is removed from the descriptor.
    block.gender = gender == QLatin1String("female") ? QStringLiteral("F") : QStringLiteral("M");
    if (gender == QLatin1String("male") || gender == QLatin1String("female"))
        descriptor = descriptor.mid(gender.size()).trimmed();

    // "Dwarf Ftr4": the class list follows the last blank.
    const qsizetype lastBlank = descriptor.lastIndexOf(u' ');
    // With no blank, the whole descriptor is the class list and the race text is empty.
    QString raceText = lastBlank < 0 ? QString() : descriptor.left(lastBlank);
    QString classList = lastBlank < 0 ? descriptor : descriptor.mid(lastBlank + 1);
    if (raceText.contains(u'(')) {
        const qsizetype open = raceText.indexOf(u'(');
        const qsizetype close = raceText.indexOf(u')', open);
        // "Elf (wood) Rgr3" gives sub-race "Wood" and race "Elf"; text between ")" and the class
        // list is dropped.
        block.subRace = UpperFirst(raceText.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed());
        raceText = raceText.left(open);
    } else {
        // No digit: the last word belongs to the race ("Half Orc"); a ";" or ":" ends the race's part.
        qsizetype at = 0;
        while (at < classList.size() && !classList.at(at).isDigit() && classList.at(at) != u';'
            && classList.at(at) != u':')
            ++at;
        if (at == classList.size()) {
            // A lone "Kobold" has an empty race text, so the race becomes " Kobold", which is
            // trimmed to "Kobold" below, and there are no classes.
            raceText += u' ' + classList;
            classList.clear();
        } else if (!classList.at(at).isDigit()) {
            raceText += u' ' + classList.left(at);
            classList = classList.mid(at);
        }
    }
    block.raceName = raceText.trimmed();
    block.classes = Classes(classList);
    ReadStatistics(statistics, block);
}

void StatBlockParser::ReadStatistics(const QString &statistics, StatBlock &block)
{
    // Each ";" part's first word, lowercased, is its key, and the rest is its value: "hp 30 (4
    // HD)" reads hp from "30". Unknown keys are ignored.
    for (const QString &part : statistics.split(u';')) {
        const QString item = part.trimmed();
        const qsizetype blank = item.indexOf(u' ');
        const QString key = (blank < 0 ? item : item.left(blank)).toLower();
        const QString value = blank < 0 ? QString() : item.mid(blank + 1).trimmed();
        const QString first = FirstWord(value);
        if (key == QLatin1String("cr")) {
            // CR is the only statistic whose bad value throws, so it drops the whole block.
            block.challengeRating = ChallengeRating(value);
            if (!block.challengeRating)
                throw UnreadableLine { QStringLiteral(
                    "The challenge rating \"%1\" is neither a whole number nor a fraction.")
                                           .arg(value) };
        } else if (key == QLatin1String("size")) {
            block.size = first;
        } else if (key == QLatin1String("hp")) {
            block.hitPoints = leadingInteger(first);
        } else if (key == QLatin1String("spd")) {
            block.speed = leadingInteger(first);
        } else if (key == QLatin1String("ac")) {
            block.armourClass = leadingInteger(first);
        } else if (key == QLatin1String("al")) {
            block.alignment = first;
        } else if (key == QLatin1String("str")) {
            static const char *const abbreviations[6] = { "Str", "Dex", "Con", "Int", "Wis", "Cha" };
            for (int ability = 0; ability < 6; ++ability) {
                // Only the part keyed "str" is read. Each abbreviation is searched for in that
                // part, case sensitive, and the number after its three letters is taken, as in
                // "Str 12, Dex 10, Con 14, Int 8, Wis 11, Cha 9". An abbreviation that is absent
                // gives 0.
                const qsizetype at = item.indexOf(QLatin1String(abbreviations[ability]));
                block.abilities[ability] = at < 0 ? 0 : leadingInteger(item.mid(at + 3, 20));
            }
        }
    }
}

void StatBlockParser::ReadKnownSpells(const QString &key, const QString &value, StatBlock &block)
{
    static const QHash<QString, QString> codes { { QStringLiteral("wizard"), QStringLiteral("Wiz") },
        { QStringLiteral("bard"), QStringLiteral("Brd") },
        { QStringLiteral("sorcerer"), QStringLiteral("Sor") },
        { QStringLiteral("assassin"), QStringLiteral("Ass") } };
    // The key is already lowercased, so "Wizard Spells Known" matches "wizard" and gives "Wiz".
    // Other classes add nothing.
    const QString code = codes.value(FirstWord(key));
    if (code.isEmpty())
        return;
    StatBlockSpellClass spellClass { code, {} };
    // "0- Detect Magic, Light. 1st- Magic Missile"
    for (const QString &group : SplitItems(value, u'.')) {
        // A group's level is the number before its dash, and its spells are the comma items after
        // the dash. A group without a dash is skipped.
        const qsizetype dash = group.indexOf(u'-');
        if (dash < 0)
            continue;
        spellClass.groups.append({ leadingInteger(group.left(dash)), SplitItems(group.mid(dash + 1), u',') });
    }
    block.spellClasses.append(spellClass);
}

void StatBlockParser::ReadAttribute(const QString &line, StatBlock &block)
{
    const Split split = SplitAt(line, u':', true);
    const QString key = split.head.toLower();
    const QString value = split.rest.trimmed();
    const auto addNote = [&block, &value](const char *caption) {
        // Each note appends a blank line, its caption and its value to the notes already there.
        // Two notes therefore stand as "\r\nPrimary Motivation: X\r\n\r\nSecondary Motivation:
        // Y\r\n".
        block.notes = QStringLiteral("%1\r\n%2: %3\r\n").arg(block.notes, QLatin1String(caption), value);
    };
    if (key == QLatin1String("languages spoken")) {
        block.languages = value;
    } else if (key == QLatin1String("skills and feats")) {
        // Skills come before the first ";" outside parentheses and feats after it. With no ";" the
        // rest is empty, so no feats are read.
        const Split parts = SplitAt(value, u';', true);
        for (const QString &item : SplitItems(parts.head, u','))
            block.skills.append(Skill(item));
        for (const QString &item : SplitItems(parts.rest, u','))
            block.feats.append(Feat(item));
    } else if (key == QLatin1String("primary motivation")) {
        addNote("Primary Motivation");
    } else if (key == QLatin1String("secondary motivation")) {
        addNote("Secondary Motivation");
    } else if (key == QLatin1String("recent past")) {
        addNote("Recent Past");
    } else if (key == QLatin1String("possessions")) {
        // A second Possessions line replaces the first.
        block.possessions = SplitItems(value, u',');
    } else if (key.contains(QLatin1String("spells known"))) {
        ReadKnownSpells(key, value, block);
    }
}

StatBlockText StatBlockParser::Parse(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    StatBlockText result;
    std::optional<StatBlock> open;
    // After an unreadable line, up to the next separator: the rest of a block that is left out.
    bool skipping = false;
    // "\r\n" is tried before its parts, so a Windows line break counts as one break and line
    // numbers stay right.
    const QStringList lines = text.split(lineBreak);
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString line = lines.at(index).trimmed();
        // One trailing period is dropped, so "Possessions: Longsword, 25 gp." ends with "25 gp"
        // and a spell list's last group loses its final ".".
        if (line.endsWith(u'.'))
            line.chop(1);
        try {
            // The separator is tested before the skipping flag, so it both ends a skip and closes
            // any open block. A separator with no open block adds nothing.
            if (line.contains(QStringLiteral("------"))) {
                if (open)
                    result.blocks.append(*open);
                open.reset();
                skipping = false;
            } else if (line.isEmpty() || skipping) {
                continue;
            } else if (!open) {
                open.emplace();
                open->line = int(index + 1);
                ReadHeader(line, *open);
            } else {
                ReadAttribute(line, *open);
            }
        } catch (const UnreadableLine &unreadable) {
            // A header that fails on its CR still names the skipped block, because ReadHeader sets
            // the name before it reads the statistics.
            result.skipped.append({ int(index + 1), open ? open->name : QString(), unreadable.reason });
            open.reset();
            skipping = true;
        }
    }
    // The last block is kept even without a separator after it.
    if (open)
        result.blocks.append(*open);
    return result;
}
