/*
 * Runs one creature's recalculation. Its pending CreatModFlags bits choose which rule scripts run,
 * in a fixed order. Each step clears its own bit and sets the bits of the steps it makes stale, so
 * steps further down in the same pass pick them up. Recalculate wraps all passes in one batch of
 * host writes and commits even when a step throws. Passes repeat while one begins with bits
 * pending, and marks that scripts make during a pass are kept apart and restored after that pass's
 * own clearing. The modifier objects are made lazily, just before their next update.
 */
#include "qordesk/core/records/CreatModList.h"

#include "qordesk/core/records/RecalcHost.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/services/DebugLog.h"

#include <QScopeGuard>

using namespace CreatModFlags;

namespace {

// Either spell bit runs the single g_spellUpdate step, and that step clears both.
constexpr quint32 mfSpells = mfSpellLists | mfSpellUse;
const QString raceCategories = QStringLiteral("RACE_AB:RACE:CLASS_FEATURES:ABILITIES:");
const QString classCategories = QStringLiteral("CLASS_FEATURES:ABILITIES:");

} // namespace

CreatModList::CreatModList(int creatureId, RecalcHost &host)
    : m_creatureId(creatureId)
    , m_host(host)
{
}

CreatModList::~CreatModList() = default;

void CreatModList::SetFlags(quint32 bits, bool on)
{
    m_flags = on ? m_flags | bits : m_flags & ~bits;
}

void CreatModList::MarkUpdated()
{
    m_flags |= mfStats;
    if (m_runningPasses > 0)
        m_requestedDuringPass |= mfStats;
}

void CreatModList::step(
    const QString &script, QString &selector, const QString &categories, quint32 clears, quint32 sets)
{
    m_host.RunScript(script);
    selector += categories;
    m_flags &= ~clears;
    m_flags |= sets;
}

void CreatModList::Recalculate()
{
    // This is read before anything runs. Only an entry with every bit set counts as full: a full
    // run clears the script's V_ variables and collects every modifier category.
    const bool full = m_flags == mfAll;
    if (m_host.StartingUp())
        return;
    QString selector = QStringLiteral(":");
    const ScriptErrorReporter::Batch oneReportPerFailingLine;
    m_host.BeginWrites();
    try {
        runPasses(full, selector);
    } catch (...) {
        // What was written before the failure stays written, as it would with a commit per post.
        try {
            m_host.CommitWrites();
        } catch (...) {
        }
        throw;
    }
    m_host.CommitWrites();
}

void CreatModList::runPasses(bool full, QString &selector)
{
    const bool wasEditing = m_host.CreatureBeingEdited();
    // The count lets MarkUpdated tell that a mark was made inside a pass; the guard lowers it
    // again on a throw too.
    ++m_runningPasses;
    const auto passesEnd = qScopeGuard([this] { --m_runningPasses; });

    quint32 snapshot = 0;
    int passes = 0;
    do {
        // Rule scripts that mark their own creature in every pass would otherwise never let the call end.
        if (++passes > maxPasses) {
            WriteDebugLog(
                QStringLiteral("Recalculation of creature %1 stopped after %2 passes; steps %3 still pending")
                    .arg(m_creatureId)
                    .arg(maxPasses)
                    .arg(m_flags, 0, 16));
            break;
        }
        snapshot = m_flags;
        // With the stat-block option off, a pending stat-block bit alone neither starts a pass nor
        // keeps the loop going.
        if (!m_host.StatblockUpdateOption())
            snapshot &= ~mfStatBlock;
        if (snapshot != 0) {
            if (full)
                m_host.RunScript(
                    QStringLiteral("g_clearVars( global.Creatures.getRecord(\"%1\"), \"V_\", NULL );")
                        .arg(m_creatureId));
            m_host.RunScript(
                QStringLiteral("global.Creatures.getCurrent();global.Creatures.updateCurrentToDb();"));
            // For example, with only mfRace pending, the race step sets the class, modifier,
            // attack and item bits, so the same pass also runs those steps further down.
            if (has(mfRace))
                step(QStringLiteral("g_updateRaceFeatures();"), selector, raceCategories, mfRace,
                    mfClass | mfModifiers | mfAttacks | mfItems);
            if (has(mfClass))
                step(QStringLiteral("g_createClassDef();"), selector, classCategories, mfClass,
                    mfModifiers | mfAttacks | mfSpellLists);
            if (has(mfAbilities))
                step(QStringLiteral("g_updateAbilities();"), selector, classCategories, mfAbilities,
                    mfModifiers | mfAttacks | mfSpellLists);
            if (has(mfSpells))
                step(QStringLiteral("g_spellUpdate();"), selector, QString(), mfSpells, mfStatBlock);
            if (has(mfConditions))
                step(QStringLiteral("g_updateConditions();"), selector, QStringLiteral("CONDITIONS:"),
                    mfConditions, mfModifiers);
            if (has(mfFeats))
                step(QStringLiteral("g_updateFeats();"), selector, QStringLiteral("FEATS:"), mfFeats,
                    mfModifiers | mfAttacks);
            if (has(mfItems))
                step(QStringLiteral("g_updateItems();"), selector, QStringLiteral("ITEMINST:ABILITIES:"),
                    mfItems, mfStatBlock | mfModifiers | mfAttacks);
            if (has(mfModifiers))
                modifiersStep(full, selector);
            if (has(mfStats)) {
                UpdateModifiers();
                m_flags = (m_flags & ~mfStats) | mfStatBlock;
            }
            if (has(mfSkills | mfSkillsFull))
                step(has(mfSkillsFull) ? QStringLiteral("g_updateSkills( true );")
                                       : QStringLiteral("g_updateSkills( false );"),
                    selector, QString(), mfSkills | mfSkillsFull, 0);
            if (has(mfAttacks)) {
                // A failing post leaves this step's bits and the later ones set.
                m_host.PostAttackTables();
                step(
                    QStringLiteral("g_updt_CreatureAttacks();"), selector, QString(), mfAttacks, mfStatBlock);
            }
            if (has(mfStatBlock) && statBlockAllowed(full))
                step(QStringLiteral("g_updateStatblock();"), selector, QString(), mfStatBlock, 0);
            m_host.RunScript(QStringLiteral("global.Creatures.updateCurrentToDb();"));
            m_flags &= ~(mfStats | mfItems);
            m_host.RefreshItems();
        }
        // A full run drops whatever its steps left set, including a stat block the option held
        // back; only marks made by scripts survive it.
        if (full)
            m_flags = 0;
        // What the scripts asked for during the pass was not done by it.
        m_flags |= m_requestedDuringPass;
        m_requestedDuringPass = 0;
        // After each pass, the creature is put back into edit when it was in edit before the
        // passes began.
        if (wasEditing)
            m_host.EditCreature();
    } while (snapshot != 0);
}

void CreatModList::modifiersStep(bool full, QString &selector)
{
    m_modifiersToCreate = true;
    // A full recalculation collects every category and replaces what the earlier steps noted.
    if (full)
        selector = QStringLiteral(":ALL:");
    m_host.CollectModifiers(selector);
    // The creature's collection marks mfStats of the creature for every source it reads; the queue's
    // update of the current creature then makes the objects and updates them.
    const int current = m_host.CurrentCreatureId();
    if (current == m_creatureId)
        UpdateModifiers();
    else
        RecalcQueue::Program().UpdateModifiers(current);
    // mfStats is set even when the update just above cleared it, so the stats step later in this
    // pass runs UpdateModifiers again.
    m_flags = (m_flags & ~mfModifiers) | mfStats;
}

bool CreatModList::statBlockAllowed(bool full)
{
    // The stat block is rewritten when the option allows it, on a full run, or when the current
    // creature has no stat-block text yet.
    return m_host.StatblockUpdateOption() || full || m_host.CurrentStatBlock().trimmed().isEmpty();
}

void CreatModList::UpdateModifiers()
{
    if (!has(mfStats))
        return;
    m_flags &= ~mfStats;
    // This update serves a request made earlier in the pass.
    m_requestedDuringPass &= ~mfStats;
    CreateModifiers();
    m_host.RunScript(
        QStringLiteral("var c = global.Creatures.getRecord(%1);\nc.updateModifiers();\n").arg(m_creatureId));
}

void CreatModList::CreateModifiers()
{
    const int current = m_host.CurrentCreatureId();
    // The objects are made for the current creature, which may not be this entry's creature. The
    // flag is set at construction and by the modifiers step, and it is cleared only once the
    // script has run.
    if (!m_modifiersToCreate || current <= 0)
        return;
    m_host.RunScript(
        QStringLiteral("var c = global.Creatures.getRecord( %1 );\ng_modsCreate( c );\n").arg(current));
    m_modifiersToCreate = false;
    m_flags &= ~(mfStats | mfModifiers);
}
