#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One creature as a plain-text statistic block describes it, before anything is looked up in the rule
// tables. Values that the block does not give stay unset (or empty) and leave the record's own.
struct StatBlockClass
{
    QString classId;
    int level = 0;
};

struct StatBlockSkill
{
    QString name;
    QString subType;
    double ranks = 0;
};

struct StatBlockFeat
{
    QString name;
    QString subType;
};

struct StatBlockSpellGroup
{
    int level = 0;
    QStringList spells;
};

struct StatBlockSpellClass
{
    QString classCode; // "Wiz", "Brd", "Sor" or "Ass"
    QList<StatBlockSpellGroup> groups;
};

struct StatBlock
{
    int line = 0; // the header's line, counted from 1
    QString name;
    QString gender; // "M" or "F"
    QString raceName;
    QString subRace;
    QList<StatBlockClass> classes;

    std::optional<double> challengeRating;
    QString size;
    std::optional<int> hitPoints;
    std::optional<int> speed;
    std::optional<int> armourClass;
    QString alignment;
    // Str, Dex, Con, Int, Wis, Cha; all 0 lets the race's scores stand in.
    std::array<int, 6> abilities {};

    std::optional<QString> languages;
    QString notes;
    QList<StatBlockSkill> skills;
    QList<StatBlockFeat> feats;
    QList<StatBlockSpellClass> spellClasses;
    // The "Possessions" line's items as written ("Longsword", "2 javelins", "25 gp").
    QStringList possessions;
};

// A block left out because a line of it could not be read: where, whose, and why.
struct StatBlockSkipped
{
    int line = 0; // the unreadable line, counted from 1
    QString name;
    QString reason;
};

// What a text gave: its complete blocks in order, and the blocks it left out, each up to its separator,
// because a line of them could not be read.
struct StatBlockText
{
    QList<StatBlock> blocks;
    QList<StatBlockSkipped> skipped;
};
