#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

class RecalcHost;

// One creature's entry in the recalculation queue: the steps pending for it (CreatModFlags bits) and
// whether its script modifier objects must be made anew before their next update.
class QORDESK_CORE_EXPORT CreatModList
{
public:
    static constexpr int maxPasses = 32;

    CreatModList(int creatureId, RecalcHost &host);
    virtual ~CreatModList();

    int CreatureId() const { return m_creatureId; }
    quint32 Flags() const { return m_flags; }
    void SetFlags(quint32 bits, bool on);
    // Marks the stats for update at a rule script's request; a mark made during a pass outlives the
    // clearing at the pass's end, so the next pass runs it.
    void MarkUpdated();
    bool ModifiersToCreate() const { return m_modifiersToCreate; }

    // Runs the pending steps in their fixed order, pass after pass, until a pass begins with none (or,
    // when the scripts keep marking the creature, until maxPasses passes have run).
    void Recalculate();
    // With mfStats pending: makes the modifier objects when due and updates the creature's modifiers.
    void UpdateModifiers();
    // Makes the creature's script modifier objects when due and the current creature has an ID.
    void CreateModifiers();

private:
    bool has(quint32 bits) const { return (m_flags & bits) != 0; }
    // The selector names the modifier categories of one call: a call nested in a step's script (a rule
    // script that updates the creature's modifiers) has its own.
    void runPasses(bool full, QString &selector);
    // Runs a step's script, notes its modifier categories and moves its bits.
    void step(
        const QString &script, QString &selector, const QString &categories, quint32 clears, quint32 sets);
    void modifiersStep(bool full, QString &selector);
    bool statBlockAllowed(bool full);

    int m_creatureId;
    RecalcHost &m_host;
    quint32 m_flags = 0;
    bool m_modifiersToCreate = true;
    int m_runningPasses = 0; // more than one while a step's script recalculates the creature again
    quint32 m_requestedDuringPass = 0;
};
