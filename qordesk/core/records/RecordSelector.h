#pragma once

#include "qordesk/core/CoreGlobal.h"
#include "qordesk/core/records/ListSelector.h"

// The list selections that add rule rows to a creature, a class or a race: each kind is a row of one
// table giving the dialog's caption, the list and the fields the new target record gets.
class QORDESK_CORE_EXPORT RecordSelector : public ListSelector
{
public:
    enum class Kind {
        ClassFeat,
        ClassSkill,
        CreatClass,
        CreatFeat,
        CreatSkill,
        KnownSpell,
        RaceFeat,
        RaceSkill,
        SpellClass
    };

    // `spellClass` narrows the known-spell list to one class; the other kinds ignore it.
    RecordSelector(Kind kind, TDataSet *target, const QString &spellClass = QString());

    bool AddRecord(TDataSet *list) override;

private:
    Kind m_kind;
};
