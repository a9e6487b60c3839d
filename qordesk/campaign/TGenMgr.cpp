/*
 * Owns the categories and a flat list of every generator, and holds the state that one roll shares
 * across all generators: the chain of references and the stack of items being expanded, the
 * reference and character counters, the stopped flag, the cached finishing results and the
 * messages. A roll started from outside reaches EnterReference with an empty chain, which resets
 * that state. The generators then bracket each reference and item with Enter and Leave calls. Once
 * a bound is passed, the stopped flag makes every later EnterReference, CountReference and AddText
 * return false, so the expansion unwinds with what it has so far.
 */
#include "qordesk/campaign/TGenMgr.h"

#include "qordesk/campaign/TGenCat.h"
#include "qordesk/campaign/TGenGenerator.h"
#include "qordesk/campaign/TGenGrp.h"
#include "qordesk/campaign/TGenGrpItem.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

TGenMgr::TGenMgr(const QString &tablesFolder, RandomSource random)
    : m_random(std::move(random))
{
    const QDir dir(tablesFolder);
    const QStringList folders
        = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &folder : folders) {
        // Folders whose names begin with "." are skipped, besides "." and "..".
        if (folder.startsWith(u'.'))
            continue;
        m_categories.push_back(std::make_unique<TGenCat>(this, folder, dir.filePath(folder)));
    }
}

TGenMgr::~TGenMgr() = default;

QStringList TGenMgr::CategoryNames() const
{
    QStringList names;
    for (const auto &category : m_categories)
        names << category->Name();
    return names;
}

TGenCat *TGenMgr::FindCategory(const QString &name) const
{
    for (const auto &category : m_categories)
        if (category->Name() == name)
            return category.get();
    return nullptr;
}

TGenGenerator *TGenMgr::FindAnyGenerator(const QString &name) const
{
    for (TGenGenerator *generator : m_allGenerators)
        if (generator->Name() == name)
            return generator;
    return nullptr;
}

QString TGenMgr::RollReference(const QString &generatorName, const QString &groupName)
{
    TGenGenerator *generator = FindAnyGenerator(generatorName);
    // An unknown generator gives empty text without entering a reference, so Problems still holds
    // the messages of the previous roll.
    return generator ? generator->RollGroup(groupName) : QString();
}

QString TGenMgr::Generate(const QString &categoryName, const QString &generatorName)
{
    const TGenCat *category = FindCategory(categoryName);
    TGenGenerator *generator = category ? category->FindGenerator(generatorName) : nullptr;
    return generator ? generator->RollGroup(QStringLiteral("Start")) : QString();
}

int TGenMgr::Random(int n) const
{
    if (n <= 0 || !m_random)
        return 0;
    const int value = m_random(n);
    // A value out of range from the source becomes 0, so the roll stays between 1 and n.
    return value < 0 || value >= n ? 0 : value;
}

bool TGenMgr::EnterReference(const TGenGenerator &generator, const QString &group)
{
    if (m_chain.empty()) { // a roll started from outside
        m_problems.clear();
        m_moreProblems.clear();
        m_references = 0;
        m_rollChars = 0;
        m_stopped = false;
        // The finishing cache lives for one roll only.
        m_finishing.clear();
    }
    if (m_stopped)
        return false;
    // Depth is checked before the reference is counted. The search runs backwards, so it finds the
    // latest earlier visit of the same group, or starts at 0 when there is none; at most 10 steps
    // are listed, then the step being entered.
    if (int(m_chain.size()) >= maxDepth) {
        // Name the loop: the steps from the first earlier visit of this group on.
        qsizetype from = 0;
        for (qsizetype i = qsizetype(m_chain.size()) - 1; i >= 0; --i) {
            if (m_chain[i].generator == &generator && m_chain[i].group == group) {
                from = i;
                break;
            }
        }
        QStringList steps;
        for (qsizetype i = from; i < qsizetype(m_chain.size()) && steps.size() < 10; ++i)
            steps << m_chain[i].generator->Name() + u'.' + m_chain[i].group;
        steps << generator.Name() + u'.' + group;
        ReportProblem(
            QStringLiteral("%1: references nest more than %2 deep, so the roll stops; they go round %3.")
                .arg(CurrentPlace())
                .arg(maxDepth)
                .arg(steps.join(QStringLiteral(" -> "))));
        m_stopped = true;
        return false;
    }
    // A followed reference counts towards maxReferences as well.
    if (!CountReference())
        return false;
    m_chain.push_back({ &generator, group });
    return true;
}

bool TGenMgr::CountReference()
{
    if (m_stopped)
        return false;
    // The count is raised before the comparison, so reference number 100,001 is the first that is
    // refused.
    if (++m_references <= maxReferences)
        return true;
    ReportProblem(QStringLiteral("%1: one roll follows more than %2 references, so it stops.")
                      .arg(CurrentPlace())
                      .arg(maxReferences));
    m_stopped = true;
    return false;
}

bool TGenMgr::AddText(qsizetype chars)
{
    if (m_stopped)
        return false;
    // The characters are counted before the check, so text that would pass the bound is never
    // appended, because ExpandText appends only on true.
    m_rollChars += chars;
    if (m_rollChars <= maxRollChars)
        return true;
    ReportProblem(QStringLiteral("%1: one roll writes more than %2 characters of text, so it stops.")
                      .arg(CurrentPlace(), QLocale(QLocale::English).toString(qlonglong(maxRollChars))));
    m_stopped = true;
    return false;
}

bool TGenMgr::Finishes(const TGenGrp *group)
{
    // Finishing, run from the group's own generator, fills the cache for every group reachable
    // from it, so later queries in the same roll are lookups.
    if (!m_finishing.contains(group))
        m_finishing.insert(group->Generator()->Finishing({ group }));
    return m_finishing.value(group);
}

void TGenMgr::LeaveReference()
{
    // Must only follow an EnterReference that returned true, since a refused entry pushes nothing.
    m_chain.pop_back();
}

void TGenMgr::EnterItem(const TGenGrpItem *item)
{
    m_items.push_back(item);
}

void TGenMgr::LeaveItem()
{
    m_items.pop_back();
}

void TGenMgr::ReportProblem(const QString &message)
{
    // Repeated messages are dropped. After maxProblems messages only hashes are kept, so two
    // messages with the same hash count once in MoreProblems.
    if (m_problems.contains(message))
        return;
    if (m_problems.size() < maxProblems)
        m_problems << message;
    else
        m_moreProblems.insert(qHash(message));
}

QString TGenMgr::CurrentPlace() const
{
    // The innermost item gives its file and line; without one, the innermost reference gives its
    // file path; outside any roll, the text is "generator".
    if (!m_items.empty())
        return m_items.back()->group->Generator()->Place(m_items.back()->line);
    if (!m_chain.empty())
        return m_chain.back().generator->FilePath();
    return QStringLiteral("generator");
}
