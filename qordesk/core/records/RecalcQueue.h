#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QHash>

// The bits of a creature's pending recalculation steps.
namespace CreatModFlags {
inline constexpr quint32 mfStats = 0x0001;
inline constexpr quint32 mfRace = 0x0002;
inline constexpr quint32 mfConditions = 0x0004;
inline constexpr quint32 mfClass = 0x0008;
inline constexpr quint32 mfAttacks = 0x0010;
inline constexpr quint32 mfSpellLists = 0x0020;
inline constexpr quint32 mfSpellUse = 0x0040;
inline constexpr quint32 mfSkills = 0x0080;
inline constexpr quint32 mfFeats = 0x0100;
inline constexpr quint32 mfItems = 0x0200;
inline constexpr quint32 mfModifiers = 0x0400;
inline constexpr quint32 mfStatBlock = 0x0800;
inline constexpr quint32 mfAbilities = 0x1000;
inline constexpr quint32 mfSkillsFull = 0x2000;
// Every step, as a full recalculation.
inline constexpr quint32 mfAll = 0xFFFFFFFFu;
} // namespace CreatModFlags

// The per-creature recalculation queue as the creature records see it: they mark bits and flush them.
// This one only keeps the marked bits per creature (a program without rule scripts, tests); the program
// installs the queue that runs the steps.
class QORDESK_CORE_EXPORT RecalcQueue
{
public:
    virtual ~RecalcQueue();

    // Makes sure the creature has an entry (a creature that becomes current); the recording queue keeps
    // none of its own.
    virtual void EnsureEntry(int creatureId) { Q_UNUSED(creatureId); }

    // Sets (on) or clears the bits of the creature's entry.
    virtual void SetFlags(int creatureId, quint32 bits, bool on);
    // A rule script's request to update the creature's stats (mfStats); one made while the creature is
    // being recalculated is run by a further pass of that recalculation.
    virtual void MarkUpdated(int creatureId) { SetFlags(creatureId, CreatModFlags::mfStats, true); }
    virtual quint32 Flags(int creatureId) { return m_flags.value(creatureId); }
    void Clear() { m_flags.clear(); }
    // Runs the creature's pending steps; the recording queue has none to run.
    virtual void Recalculate(int creatureId) { Q_UNUSED(creatureId); }
    // Updates the creature's modifiers when its stats are stale.
    virtual void UpdateModifiers(int creatureId) { Q_UNUSED(creatureId); }

    // The program's queue: the installed one, else a recording one made on first use.
    static RecalcQueue &Program();
    // Installs the program's queue (not owned); none goes back to the recording one.
    static void Install(RecalcQueue *queue);

private:
    QHash<int, quint32> m_flags;
};
