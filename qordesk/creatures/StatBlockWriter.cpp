#include "qordesk/creatures/StatBlockWriter.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qorparts/data/QorTable.h"

#include <algorithm>

namespace {

TField *FieldOf(TDataSet *dataSet, const char *name)
{
    return dataSet->FieldByName(QLatin1String(name));
}

QList<TDataSet *> TablesWritten()
{
    return { dmDb->tabBeing, dmDb->tabCharClasses, dmDb->tabCreat_Skills, dmDb->tabCreat_Feats,
        dbCreature->tabCreatSpellClass, dbCreature->tabSpellsKnown };
}

// After a rollback: open edits dropped, details first (a master that moves would post a detail's pending
// row), then every cursor re-read, so no undone row stays in view.
void ForgetUndoneRows()
{
    QList<TDataSet *> tables = TablesWritten();
    std::reverse(tables.begin(), tables.end());
    for (TDataSet *dataSet : tables) {
        try {
            if (dataSet->State() == TDataSetState::dsInsert || dataSet->State() == TDataSetState::dsEdit)
                dataSet->Cancel();
        } catch (const std::exception &) {
        }
    }
    for (TDataSet *dataSet : TablesWritten()) {
        try {
            dataSet->Refresh();
        } catch (const std::exception &) {
        }
    }
}

} // namespace

bool StatBlockWriter::LocateByName(TTable *table, const QString &fieldName, const QString &text)
{
    try {
        const TField *field = table->FindField(fieldName);
        if (field && !table->IsEmpty() && field->AsString() == text)
            return true;
        return table->FindKey({ text });
    } catch (const std::exception &) {
        return false;
    }
}

void StatBlockWriter::WriteCreature(const StatBlock &block, int raceId, bool characterRace)
{
    TTable *being = dmDb->tabBeing;
    being->Append();
    for (const char *base : { "Str_Base", "Dex_base", "Con_base", "Intel_base", "Wis_Base", "Cha_Base" })
        FieldOf(being, base)->SetAsInteger(0);
    FieldOf(being, "Name")->SetAsString(block.name);
    FieldOf(being, "Gender")->SetAsString(block.gender);
    FieldOf(being, "SubRace")->SetAsString(block.subRace);
    FieldOf(being, "Race_ID")->SetAsInteger(raceId);
    FieldOf(being, "IsPureCharacter")->SetValue(characterRace);
    if (block.challengeRating)
        FieldOf(being, "CR")->SetValue(*block.challengeRating);
    if (!block.size.isEmpty())
        FieldOf(being, "Size")->SetAsString(block.size);
    if (block.hitPoints)
        FieldOf(being, "HP_base")->SetAsInteger(*block.hitPoints);
    if (block.speed)
        FieldOf(being, "Speed_Base")->SetAsInteger(*block.speed);
    if (block.armourClass)
        FieldOf(being, "AC")->SetAsInteger(*block.armourClass);
    if (!block.alignment.isEmpty())
        FieldOf(being, "Alignment")->SetAsString(block.alignment);
    static const char *const bases[6]
        = { "Str_Base", "Dex_base", "Con_base", "Intel_base", "Wis_Base", "Cha_Base" };
    for (int ability = 0; ability < 6; ++ability)
        FieldOf(being, bases[ability])->SetAsInteger(block.abilities[ability]);
    if (block.languages)
        FieldOf(being, "Languages")->SetAsString(*block.languages);
    if (!block.notes.isEmpty())
        FieldOf(being, "Notes")->SetAsString(FieldOf(being, "Notes")->AsString() + block.notes);
    being->Post();
}

void StatBlockWriter::WriteDetails(const StatBlock &block, int creatureId)
{
    TTable *classes = dmDb->tabCharClasses;
    for (const StatBlockClass &cls : block.classes) {
        classes->Append();
        FieldOf(classes, "Class_ID")->SetAsString(cls.classId);
        FieldOf(classes, "Being_ID")->SetAsInteger(creatureId);
        FieldOf(classes, "Level")->SetAsInteger(cls.level);
        FieldOf(classes, "Level_Base")->SetAsInteger(cls.level);
        FieldOf(classes, "Can_Advance")->SetValue(true);
        classes->Post();
    }

    TTable *skills = dmDb->tabCreat_Skills;
    for (const StatBlockSkill &skill : block.skills) {
        QString subType = skill.subType;
        if (!LocateByName(dmDb->tabSkills, QStringLiteral("Name"), skill.name)) {
            // The rules may hold each kind as a skill of its own, such as "Knowledge (arcana)".
            const QString kind = QStringLiteral("%1 (%2)").arg(skill.name, skill.subType);
            if (subType.isEmpty()
                || !dmDb->tabSkills->Locate(QStringLiteral("Name"), kind, TLocateOption::loCaseInsensitive)) {
                HostDialogs::Message(QStringLiteral("Couldn't find skill:\n%1").arg(skill.name));
                continue;
            }
            subType.clear();
        }
        skills->Append();
        FieldOf(skills, "Skill_ID")->SetAsInteger(FieldOf(dmDb->tabSkills, "ID")->AsInteger());
        FieldOf(skills, "SubType")->SetAsString(subType);
        FieldOf(skills, "Creat_ID")->SetAsInteger(creatureId);
        FieldOf(skills, "RanksFull")->SetValue(skill.ranks);
        skills->Post();
    }

    TTable *feats = dmDb->tabCreat_Feats;
    for (const StatBlockFeat &feat : block.feats) {
        if (!LocateByName(dmDb->tabFeats, QStringLiteral("Name"), feat.name)) {
            HostDialogs::Message(QStringLiteral("Couldn't find feat:\n%1").arg(feat.name));
            continue;
        }
        feats->Append();
        FieldOf(feats, "Feat_ID")->SetAsInteger(FieldOf(dmDb->tabFeats, "ID")->AsInteger());
        FieldOf(feats, "Char_ID")->SetAsInteger(creatureId);
        FieldOf(feats, "SubType")->SetAsString(feat.subType);
        feats->Post();
    }

    TTable *spellClasses = dbCreature->tabCreatSpellClass;
    TTable *known = dbCreature->tabSpellsKnown;
    for (const StatBlockSpellClass &spellClass : block.spellClasses) {
        spellClasses->Append();
        FieldOf(spellClasses, "Class_ID")->SetAsString(spellClass.classCode);
        FieldOf(spellClasses, "Creat_ID")->SetAsInteger(creatureId);
        spellClasses->Post();
        for (const StatBlockSpellGroup &group : spellClass.groups) {
            for (const QString &spell : group.spells) {
                if (!LocateByName(dmDb->tabSpells, QStringLiteral("Name"), spell)) {
                    HostDialogs::Message(QStringLiteral("Couldn't find spell:%1\n").arg(spell));
                    continue;
                }
                known->Append();
                FieldOf(known, "Class_ID")->SetAsString(spellClass.classCode);
                FieldOf(known, "Creat_ID")->SetAsInteger(creatureId);
                FieldOf(known, "Spell_ID")->SetAsInteger(FieldOf(dmDb->tabSpells, "ID")->AsInteger());
                FieldOf(known, "Level")->SetAsInteger(group.level);
                FieldOf(known, "Num")->SetAsInteger(0);
                known->Post();
            }
        }
    }
}

int StatBlockWriter::Write(const StatBlock &block)
{
    TTable *races = dmDb->tabRace;
    if (block.raceName.isEmpty()
        || !races->Locate(QStringLiteral("Name"), block.raceName, TLocateOption::loCaseInsensitive)) {
        HostDialogs::Message(QStringLiteral("Cancelling - Race \"%1\" not found.").arg(block.raceName));
        return 0;
    }
    const int raceId = FieldOf(races, "ID")->AsInteger();
    const bool characterRace = FieldOf(races, "IsCharacterRace")->AsBoolean();
    try {
        DbTransaction transaction(dmDb->db);
        WriteCreature(block, raceId, characterRace);
        const int creatureId = FieldOf(dmDb->tabBeing, "ID")->AsInteger();
        WriteDetails(block, creatureId);
        transaction.Commit();
        return creatureId;
    } catch (...) {
        ForgetUndoneRows();
        throw;
    }
}
