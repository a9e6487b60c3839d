#pragma once

#include "qordesk/campaign/CampaignGlobal.h"
#include "qordesk/campaign/RandomSource.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TGenCat;
class TGenGenerator;
class TGenGrp;
struct TGenGrpItem;

// The text generators of the folder "tables": one category per sub-folder, one generator per ".tab" file.
//
// Expansion is bounded: references nest at most maxDepth deep, one roll follows at most maxReferences of
// them and writes at most maxRollChars characters of item text, so a group that names itself, directly or
// through others, or lines that each name many long lines, end the roll with a message instead of running
// out of stack, time or memory. A reference that names nothing, or a group every choice of which leads back
// to it, gives empty text and a message; each message
// names the generator file and line of the item that holds the reference. Messages of the last roll started
// from outside are in Problems().
class QORDESK_CAMPAIGN_EXPORT TGenMgr
{
public:
    static constexpr int maxDepth = 64;
    static constexpr int maxReferences = 100000;
    static constexpr qsizetype maxRollChars = 1'000'000;

    // Scans the folder's sub-folders (not those beginning with "."), in name order; loads nothing.
    TGenMgr(const QString &tablesFolder, RandomSource random);
    ~TGenMgr();

    const std::vector<std::unique_ptr<TGenCat>> &Categories() const { return m_categories; }
    QStringList CategoryNames() const;
    TGenCat *FindCategory(const QString &name) const;
    // A roll of the group of the first generator of that name, in any category; empty when there is none.
    QString RollReference(const QString &generatorName, const QString &groupName);
    // One roll of the "Start" group of a generator of a category; empty text when either is unknown.
    QString Generate(const QString &categoryName, const QString &generatorName);

    // The first maxProblems different messages; MoreProblems counts the different ones after them.
    static constexpr int maxProblems = 100;
    const QStringList &Problems() const { return m_problems; }
    int MoreProblems() const { return int(m_moreProblems.size()); }

    // Used by the generators while they roll.
    int Random(int n) const;
    void AddGenerator(TGenGenerator *generator) { m_allGenerators.push_back(generator); }
    TGenGenerator *FindAnyGenerator(const QString &name) const;
    // Brackets one reference's expansion; false when the bounds say stop (the reason is then a problem).
    bool EnterReference(const TGenGenerator &generator, const QString &group);
    void LeaveReference();
    // Counts a reference that names nothing, as EnterReference counts one that is followed: a line of
    // such references costs a message each. False when the bound says stop.
    bool CountReference();
    // Counts item text a roll is about to write; false when the bound says stop (the reason is then a
    // problem).
    bool AddText(qsizetype chars);
    // Brackets one item's expansion, so that messages can name its place.
    void EnterItem(const TGenGrpItem *item);
    void LeaveItem();
    bool Stopped() const { return m_stopped; }
    // Whether a roll of the group can end: not when every choice of it leads back to it. Worked out once
    // a roll for all the groups it reaches.
    bool Finishes(const TGenGrp *group);
    void ReportProblem(const QString &message);
    QString CurrentPlace() const;

private:
    struct Step
    {
        const TGenGenerator *generator;
        QString group;
    };

    RandomSource m_random;
    std::vector<std::unique_ptr<TGenCat>> m_categories;
    std::vector<TGenGenerator *> m_allGenerators;
    std::vector<Step> m_chain;
    std::vector<const TGenGrpItem *> m_items;
    int m_references = 0;
    qsizetype m_rollChars = 0;
    bool m_stopped = false;
    QHash<const TGenGrp *, bool> m_finishing;
    QStringList m_problems;
    QSet<size_t> m_moreProblems; // hashes: a roll may name a hundred thousand missing groups
};
