/*
 * Imports one parsed statistic block into the database. Write finds the race, then inside one
 * DbTransaction calls WriteCreature to append the being row, WriteDetails for classes, skills,
 * feats and known spells, and WritePossessions for items and coins; when the block lists no
 * possessions or no feats, the race's gear or feats are written instead. Most lookups go through
 * LocateByName, which leaves the rule table's cursor on the match, so each following read of that
 * table's ID depends on this call order. Names that are not found become short note lines. On any
 * exception, open edits are cancelled and the written tables are re-read before the error is
 * rethrown.
 */
#include "qordesk/creatures/StatBlockWriter.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/LeadingInteger.h"
#include "qordesk/creatures/DefaultClassLevel.h"
#include "qordesk/creatures/ItemInstances.h"
#include "qordesk/creatures/RaceGear.h"
#include "qorparts/data/QorTable.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

TField *FieldOf(TDataSet *dataSet, const char *name)
{
    return dataSet->FieldByName(QLatin1String(name));
}

// Masters come before details here. ForgetUndoneRows cancels the tables in reverse of this order
// and refreshes them in this order.
QList<TDataSet *> TablesWritten()
{
    return { dmDb->tabBeing, dmDb->tabCharClasses, dmDb->tabCreat_Skills, dmDb->tabCreat_Feats,
        dbCreature->tabCreatSpellClass, dbCreature->tabSpellsKnown, dmDb->tabItemInst, dmDb->tabCreat_Attacks,
        dmDb->tabCreat_AttackWeap };
}

// After a rollback: open edits dropped, details first (a master that moves would post a detail's pending
// row), then every cursor re-read, so no undone row stays in view.
void ForgetUndoneRows()
{
    QList<TDataSet *> tables = TablesWritten();
    // Reversed so that each detail's pending row is cancelled before its master can move.
    std::reverse(tables.begin(), tables.end());
    for (TDataSet *dataSet : tables) {
        // Each table is guarded on its own and its errors are swallowed, so one failing table
        // still lets the rest be reset and the caller's original exception is the one rethrown.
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
        // The empty check keeps the fast path off a table with no current record. When the current
        // row already matches, Locate is skipped and the cursor stays where it is.
        if (field && !table->IsEmpty() && field->AsString().compare(text, Qt::CaseInsensitive) == 0)
            return true;
        // Blocks write names as their authors do ("detect magic", "move silently").
        return table->Locate(fieldName, text, TLocateOption::loCaseInsensitive);
    } catch (const std::exception &) {
        // A missing field or a failing Locate counts as not found, so the caller lists the name as
        // missing instead of aborting the import.
        return false;
    }
}

// "12.5 sp" gives gold 1.25 and no names. "3 javelins (in a quiver)" gives quantity 3 and the
// names "javelins (in a quiver)", "javelins", "javelin", in that order.
StatBlockWriter::Possession StatBlockWriter::ReadPossession(const QString &text)
{
    Possession possession;
    QString name = text.trimmed();
    // The whole trimmed text must be an amount and a coin; "25 gp in a pouch" is read as an item.
    static const QRegularExpression coins(
        QStringLiteral(R"(^(\d+(?:\.\d+)?)\s*(pp|gp|sp|cp)$)"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = coins.match(name); match.hasMatch()) {
        // Each coin's worth in gold pieces.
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
    // Only a parenthesised remark at the very end is removed; one in the middle stays.
    plain.remove(QRegularExpression(QStringLiteral(R"(\s*\([^)]*\)\s*$)")));
    for (const QString &each : { name, plain }) {
        // With no remark, plain equals name and is skipped as a duplicate.
        if (possession.names.contains(each))
            continue;
        possession.names.append(each);
        // A plural names the catalogue's singular: "javelins", "potions of cure light wounds".
        const qsizetype of = each.indexOf(QLatin1String(" of "), 0, Qt::CaseInsensitive);
        // Only the part before the first " of " is singularised, so "potions of cure light wounds"
        // also gives "potion of cure light wounds".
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
        // find_if stops at the first name that Locate finds, so the catalogue cursor stays on that
        // item for the fill and for the TypeItem read below.
        const auto found = std::find_if(possession.names.begin(), possession.names.end(),
            [catalogue](const QString &name) { return LocateByName(catalogue, QStringLiteral("Name"), name); });
        if (found == possession.names.end()) {
            missing.append(text);
            continue;
        }
        items->Append();
        ItemInstances::FillFromCatalogue(*items, *catalogue, QStringLiteral(":ID:OwnerCreatID:"));
        // Owner and quantity are set after the fill, so they hold this creature's values whatever
        // the fill copied.
        FieldOf(items, "OwnerCreatID")->SetAsInteger(creatureId);
        FieldOf(items, "Qty")->SetAsInteger(possession.quantity);
        // Arms and armour are worn or held; the rest is carried.
        const QString type = FieldOf(catalogue, "TypeItem")->AsString();
        if (type == QLatin1String("Weapon") || type == QLatin1String("Armor") || type == QLatin1String("Shield"))
            FieldOf(items, "isActive")->SetAsString(QStringLiteral("E"));
        items->Post();
    }
    // Coins are added to the Gold already on tabBeing's current row, which Write leaves on the new
    // creature after WriteCreature posts it.
    if (gold > 0) {
        TTable *being = dmDb->tabBeing;
        being->Edit();
        FieldOf(being, "Gold")->SetAsFloat(FieldOf(being, "Gold")->AsFloat() + gold);
        being->Post();
    }
    return missing;
}

// Reads the race adjustments from tabRace's current record, which Write has located. Worked
// example: a block giving Str 12, on a race whose Str_adj is 2, stores Str_Base 10.
void StatBlockWriter::WriteCreature(const StatBlock &block, int raceId, bool characterRace)
{
    // The race table is on the creature's race.
    static const char *const adjustments[6]
        = { "Str_adj", "Dex_adj", "Con_adj", "Intel_adj", "Wis_adj", "Cha_adj" };
    std::array<int, 6> raceAdjustments {};
    for (int ability = 0; ability < 6; ++ability)
        raceAdjustments[ability] = leadingInteger(FieldOf(dmDb->tabRace, adjustments[ability])->AsString());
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
    // A block's scores include its race's adjustments, which the rules add to the bases again. All 0
    // lets the race's scores stand in.
    const bool scoresGiven
        = std::any_of(block.abilities.begin(), block.abilities.end(), [](int s) { return s != 0; });
    for (int ability = 0; ability < 6; ++ability)
        FieldOf(being, bases[ability])
            ->SetAsInteger(scoresGiven ? block.abilities[ability] - raceAdjustments[ability] : 0);
    if (block.languages)
        FieldOf(being, "Languages")->SetAsString(*block.languages);
    if (!block.notes.isEmpty())
        FieldOf(being, "Notes")->SetAsString(FieldOf(being, "Notes")->AsString() + block.notes);
    // Write reads the new ID from this posted row, so the post must come before any detail is
    // written.
    being->Post();
}

void StatBlockWriter::WriteDetails(const StatBlock &block, int creatureId, Missing &missing)
{
    for (const StatBlockClass &cls : block.classes)
        DefaultClassLevel::AppendClass(creatureId, cls.classId, cls.level);

    TTable *skills = dmDb->tabCreat_Skills;
    for (const StatBlockSkill &skill : block.skills) {
        QString subType = skill.subType;
        // A hit leaves tabSkills on the skill whose ID is copied below.
        if (!LocateByName(dmDb->tabSkills, QStringLiteral("Name"), skill.name)) {
            // The rules may hold each kind as a skill of its own, such as "Knowledge (arcana)".
            const QString kind = QStringLiteral("%1 (%2)").arg(skill.name, skill.subType);
            if (subType.isEmpty()
                || !dmDb->tabSkills->Locate(QStringLiteral("Name"), kind, TLocateOption::loCaseInsensitive)) {
                missing.skills.append(skill.name);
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
            missing.feats.append(feat.name);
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
        // The spell-class row is written even when none of its spells are found.
        spellClasses->Append();
        FieldOf(spellClasses, "Class_ID")->SetAsString(spellClass.classCode);
        FieldOf(spellClasses, "Creat_ID")->SetAsInteger(creatureId);
        spellClasses->Post();
        for (const StatBlockSpellGroup &group : spellClass.groups) {
            for (const QString &spell : group.spells) {
                // A name missing from several groups or classes is listed once for each.
                if (!LocateByName(dmDb->tabSpells, QStringLiteral("Name"), spell)) {
                    missing.spells.append(spell);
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

namespace {

// A name as a message quotes it: a pasted text can make one thousands of characters long.
QString shortened(const QString &name)
{
    constexpr qsizetype longest = 60;
    // A name of 100 characters becomes its first 59 characters plus an ellipsis, 60 in all.
    return name.size() <= longest ? name : name.left(longest - 1) + QChar(0x2026);
}

// "a, b, c and 7 more": a list of names cut to what a message can show.
QString listed(const QStringList &names)
{
    // With 25 names and maxNamesListed 20, the text is 20 shortened names followed by " and 5
    // more".
    const qsizetype shown = qMin<qsizetype>(names.size(), StatBlockWriter::maxNamesListed);
    QStringList parts;
    for (const QString &name : names.first(shown))
        parts << shortened(name);
    QString text = parts.join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QStringLiteral(" and %1 more").arg(names.size() - shown);
    return text;
}

} // namespace

int StatBlockWriter::Write(const StatBlock &block, QStringList &notes)
{
    TTable *races = dmDb->tabRace;
    // An empty or unknown race returns before the transaction starts, so nothing is written and
    // the caller sees 0 with one note.
    if (block.raceName.isEmpty()
        || !races->Locate(QStringLiteral("Name"), block.raceName, TLocateOption::loCaseInsensitive)) {
        notes.append(QStringLiteral("%1: not imported, its race \"%2\" was not found.")
                         .arg(shortened(block.name), shortened(block.raceName)));
        return 0;
    }
    const int raceId = FieldOf(races, "ID")->AsInteger();
    const bool characterRace = FieldOf(races, "IsCharacterRace")->AsBoolean();
    try {
        // Leaving the try block by an exception destroys the transaction before the catch handler
        // runs, so ForgetUndoneRows sees the tables after the transaction object is gone.
        DbTransaction transaction(dmDb->db);
        WriteCreature(block, raceId, characterRace);
        const int creatureId = FieldOf(dmDb->tabBeing, "ID")->AsInteger();
        Missing missing;
        WriteDetails(block, creatureId, missing);
        const QStringList possessions = WritePossessions(block, creatureId);
        // A block that names no possessions or feats (one made by race) has what its race lists.
        if (block.possessions.isEmpty())
            RaceGear::WriteItemsAndAttacks(raceId, creatureId);
        if (block.feats.isEmpty())
            RaceGear::WriteFeats(raceId, creatureId);
        transaction.Commit();
        QStringList lacking;
        if (!missing.skills.isEmpty())
            lacking << QStringLiteral("skills %1").arg(listed(missing.skills));
        if (!missing.feats.isEmpty())
            lacking << QStringLiteral("feats %1").arg(listed(missing.feats));
        if (!missing.spells.isEmpty())
            lacking << QStringLiteral("spells %1").arg(listed(missing.spells));
        if (!lacking.isEmpty())
            notes.append(
                QStringLiteral("%1: couldn't find the %2.").arg(shortened(block.name), lacking.join(QStringLiteral("; the "))));
        if (!possessions.isEmpty())
            notes.append(QStringLiteral("%1: couldn't find the possessions %2 (add them by hand).")
                             .arg(shortened(block.name), listed(possessions)));
        return creatureId;
    } catch (...) {
        // Cursor cleanup happens for any exception type; the exception itself is passed on
        // unchanged.
        ForgetUndoneRows();
        throw;
    }
}

QString StatBlockWriter::NotesMessage(const QStringList &notes)
{
    // With 45 notes, the message is the first 40 lines plus "... and 5 more.". With none, it is
    // empty.
    QString text = notes.first(qMin<qsizetype>(notes.size(), maxNoteLines)).join(u'\n');
    if (notes.size() > maxNoteLines)
        text += QStringLiteral("\n... and %1 more.").arg(notes.size() - maxNoteLines);
    return text;
}
