#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"
#include "qordesk/creatures/StatBlock.h"

// Reads plain-text statistic blocks, as NPC generators print them: a header line
// "Name, [Male|Female] Race Classes: CR 1; Size M; HP 9; ...; Str 10, Dex 11, ..." and attribute lines
// "Key: value" (languages, skills and feats, known spells, motivations) until a "------" line or the
// end of the text. Nothing here touches the game data.
class QORDESK_CREATURES_EXPORT StatBlockParser
{
public:
    struct Split
    {
        QString head; // trimmed
        QString rest; // as it stands after the separator
        bool found = false;
    };

    static StatBlockText Parse(const QString &text);

    // Cuts the trimmed text at the first separator; with `countParentheses` only one outside
    // parentheses counts.
    static Split SplitAt(const QString &text, QChar separator, bool countParentheses);
    // Splits at every separator outside parentheses; items are trimmed, empty ones dropped.
    static QStringList SplitItems(const QString &text, QChar separator);

    // A challenge rating: a whole number or a fraction such as "1/2"; none for anything else.
    static std::optional<double> ChallengeRating(const QString &text);
    static StatBlockSkill Skill(const QString &item);
    static StatBlockFeat Feat(const QString &item);
    // The classes of a class list such as "Ftr4/Wiz2"; items without a level of 1 or more are left out.
    static QList<StatBlockClass> Classes(const QString &classList);

private:
    static void ReadHeader(const QString &line, StatBlock &block);
    static void ReadStatistics(const QString &statistics, StatBlock &block);
    static void ReadAttribute(const QString &line, StatBlock &block);
    static void ReadKnownSpells(const QString &key, const QString &value, StatBlock &block);
};
