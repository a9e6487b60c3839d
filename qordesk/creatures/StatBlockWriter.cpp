#include "qordesk/creatures/StatBlockWriter.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/creatures/ItemInstances.h"
#include "qorparts/data/QorTable.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

TField *FieldOf(TDataSet *dataSet, const char *name)
{
    return dataSet->FieldByName(QLatin1String(name));
}

QList<TDataSet *> TablesWritten()
{
    return { dmDb->tabBeing, dmDb->tabCharClasses, dmDb->tabCreat_Skills, dmDb->tabCreat_Feats,
        dbCreature->tabCreatSpellClass, dbCreature->tabSpellsKnown, dmDb->tabItemInst };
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
        if (field && !table->IsEmpty() && field->AsString().compare(text, Qt::CaseInsensitive) == 0)
            return true;
        // Blocks write names as their authors do ("detect magic", "move silently").
        return table->Locate(fieldName, text, TLocateOption::loCaseInsensitive);
    } catch (const std::exception &) {
        return false;
    }
}

StatBlockWriter::Possession StatBlockWriter::ReadPossession(const QString &text)
{
    Possession possession;
    QString name = text.trimmed();
    static const QRegularExpression coins(
        QStringLiteral(R"(^(\d+(?:\.\d+)?)\s*(pp|gp|sp|cp)$)"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = coins.match(name); match.hasMatch()) {
        static const QHash<QString, double> perGold { { QStringLiteral("pp"), 10 }, { QStringLiteral("gp"), 1 },
            { QStringLiteral("sp"), 0.1 }, { QStringLiteral("cp"), 0.01 } };
        possession.gold = match.captured(1).toDouble() * perGold.value(match.captured(2).toLower());
        return possession;
    }
    static const QRegularExpression counted(QStringLiteral(R"(^(\d+)\s+(.+)$)"));
    if (const QRegularExpressionMatch match = counted.match(name); match.hasMatch()) {
        possession.quantity = match.captured(1).toInt();
        name = match.captured(2);
    }
    // The name as written ("Spellbook (blank)"), then without a closing remark ("(in a pouch)").
    QString plain = name;
    plain.remove(QRegularExpression(QStringLiteral(R"(\s*\([^)]*\)\s*$)")));
    for (const QString &each : { name, plain }) {
        if (possession.names.contains(each))
            continue;
        possession.names.append(each);
        // A plural names the catalogue's singular: "javelins", "potions of cure light wounds".
        const qsizetype of = each.indexOf(QLatin1String(" of "), 0, Qt::CaseInsensitive);
        QString head = of < 0 ? each : each.left(of);
        if (head.endsWith(u's', Qt::CaseInsensitive)) {
            head.chop(1);
            possession.names.append(head + (of < 0 ? QString() : each.mid(of)));
        }
    }
    return possession;
}

QStringList StatBlockWriter::WritePossessions(const StatBlock &block, int creatureId)
{
    QStringList missing;
    // The whole catalogue, not the item window's view of one item type.
    TTable *catalogue = dmDb->tabItemsLookup;
    TTable *items = dmDb->tabItemInst;
    double gold = 0;
    for (const QString &text : block.possessions) {
        const Possession possession = ReadPossession(text);
        if (possession.names.isEmpty()) {
            gold += possession.gold;
            continue;
        }
        const auto found = std::find_if(possession.names.begin(), possession.names.end(),
            [catalogue](const QString &name) { return LocateByName(catalogue, QStringLiteral("Name"), name); });
        if (found == possession.names.end()) {
            missing.append(text);
            continue;
        }
        items->Append();
        ItemInstances::FillFromCatalogue(*items, *catalogue, QStringLiteral(":ID:OwnerCreatID:"));
        FieldOf(items, "OwnerCreatID")->SetAsInteger(creatureId);
        FieldOf(items, "Qty")->SetAsInteger(possession.quantity);
        // Arms and armour are worn or held; the rest is carried.
        const QString type = FieldOf(catalogue, "TypeItem")->AsString();
        if (type == QLatin1String("Weapon") || type == QLatin1String("Armor") || type == QLatin1String("Shield"))
            FieldOf(items, "isActive")->SetAsString(QStringLiteral("E"));
        items->Post();
    }
    if (gold > 0) {
        TTable *being = dmDb->tabBeing;
        being->Edit();
        FieldOf(being, "Gold")->SetAsFloat(FieldOf(being, "Gold")->AsFloat() + gold);
        being->Post();
    }
    return missing;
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
        const QStringList missing = WritePossessions(block, creatureId);
        transaction.Commit();
        if (!missing.isEmpty())
            HostDialogs::Message(QStringLiteral("Couldn't find possessions of %1 (add them by hand):\n%2")
                                     .arg(block.name, missing.join(u'\n')));
        return creatureId;
    } catch (...) {
        ForgetUndoneRows();
        throw;
    }
}
