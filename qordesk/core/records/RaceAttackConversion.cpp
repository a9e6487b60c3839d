/*
 * Turns each race's free-text attack and damage fields into attack rows and weapon rows, posting
 * race items for weapon names the race lacks. ParseRoutines splits the texts into routines and
 * passes each weapon text, with its routine's damage parts, to ParseWeapon. Convert runs
 * convertRace for every race inside a transaction and traces each race and weapon to a file.
 */
#include "qordesk/core/records/RaceAttackConversion.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/records/SplitText.h"

#include <QFile>
#include <QScopeGuard>
#include <QTextStream>

namespace {

bool isOneOf(const QString &word, std::initializer_list<const char *> words)
{
    for (const char *candidate : words) {
        if (word.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void set(TDataSet *dataSet, const char *name, const QVariant &value)
{
    dataSet->FieldByName(QLatin1String(name))->SetValue(value);
}

// Stands on the next row to write: the row after the last written one, or a new one past the end.
void nextRow(TDataSet *dataSet, bool first)
{
    if (first)
        dataSet->First();
    else
        dataSet->Next();
    if (dataSet->Eof())
        dataSet->Append();
    else
        dataSet->Edit();
}

} // namespace

RaceAttackConversion::Weapon RaceAttackConversion::ParseWeapon(
    const QString &text, const QStringList &damageParts)
{
    const QStringList words = SplitText(text, QStringLiteral(" "));
    const qsizetype n = words.size();
    // Words are counted from 1, as the attack texts are read.
    auto word = [&words](qsizetype position) {
        return position >= 1 && position <= words.size() ? words.at(position - 1) : QString();
    };
    Weapon weapon;
    bool isNumber = false;
    const int count = word(1).toInt(&isNumber);
    // A leading number counts only when positive and not written with "+".
    const bool counted = isNumber && count > 0 && !word(1).startsWith(u'+');
    if (counted)
        weapon.repeat = count;

    weapon.type = QStringLiteral("melee");
    // The type word is searched for from the third word on. Without one, typeAt stands just past
    // the last word (at least 3), so the last word becomes the bonus: "longsword +5" gets bonus
    // "+5", name "longsword" and type "melee".
    qsizetype typeAt = std::max<qsizetype>(n + 1, 3);
    for (qsizetype i = 3; i <= n; ++i) {
        if (isOneOf(word(i), { "melee", "touch", "ranged" })) {
            weapon.type = word(i);
            typeAt = i;
            break;
        }
    }
    weapon.bonus = word(typeAt - 1);

    // A count, one included ("1 bite"), is not part of the name.
    qsizetype nameAt = counted ? 2 : 1;
    // A single size or masterwork word right after the count is kept apart from the name.
    if (isOneOf(word(nameAt),
            { "tiny", "diminuitive", "small", "medium", "large", "huge", "gargantuan", "colossal",
                "masterwork" })) {
        weapon.sizeWord = word(nameAt);
        ++nameAt;
    }
    QStringList nameWords;
    for (qsizetype i = nameAt; i <= typeAt - 2; ++i)
        nameWords.append(word(i));
    weapon.name = nameWords.join(u' ').trimmed();
    // A counted plural loses its final "s", so "2 claws" names a "claw".
    if (weapon.repeat > 1 && weapon.name.endsWith(u's'))
        weapon.name.chop(1);
    if (weapon.name.isEmpty())
        weapon.name = QStringLiteral("***");

    weapon.damage = QStringLiteral("***");
    for (const QString &part : damageParts) {
        // The damage is the text after the name in the first part that contains it, ignoring case.
        // With the parts "2 claws 1d4" and "bite 1d6", "bite +0 melee" gets damage "1d6".
        const qsizetype at = part.indexOf(weapon.name, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            weapon.damage = part.mid(at + weapon.name.size()).trimmed();
            break;
        }
    }
    return weapon;
}

QList<RaceAttackConversion::Routine> RaceAttackConversion::ParseRoutines(
    const QString &attacks, const QString &damage)
{
    const QStringList routineTexts = SplitText(attacks.trimmed(), QStringLiteral("; "));
    const QStringList damageGroups = SplitText(damage.trimmed(), QStringLiteral("; "));
    QList<Routine> routines;
    for (qsizetype i = 0; i < routineTexts.size(); ++i) {
        QString text = routineTexts.at(i);
        // A leading "or " is dropped. The i-th routine takes the i-th damage group, and a routine
        // without one gets "***" damage for each weapon.
        if (text.startsWith(QLatin1String("or "), Qt::CaseInsensitive))
            text = text.mid(3).trimmed();
        const QStringList parts
            = i < damageGroups.size() ? SplitText(damageGroups.at(i), QStringLiteral(",")) : QStringList();
        Routine routine;
        for (const QString &weaponText : SplitText(text, QStringLiteral(",")))
            routine.append(ParseWeapon(weaponText, parts));
        routines.append(routine);
    }
    return routines;
}

int RaceAttackConversion::Convert(const Tables &tables, const QString &traceFile)
{
    // When a data set is missing or the races are closed, the result is 0 and no trace file is
    // opened.
    if (!tables.races || !tables.raceItems || !tables.attacks || !tables.weapons || !tables.races->Active())
        return 0;
    QFile file(traceFile);
    // The trace file is emptied before anything is checked further, and failing to open it throws.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(("The trace file could not be written: " + traceFile).toStdString());
    QTextStream trace(&file);
    // The weapon rows are written past the program's weapon table, whose post fills a weapon from its
    // item and would overwrite the bonus and damage read from the text.
    auto *program = qobject_cast<TTable *>(tables.weapons);
    if (!program)
        return 0;
    TDataSource attackLink;
    attackLink.SetDataSet(tables.attacks);
    // A second handle on the same weapon table acts as a detail of the attacks through attackLink,
    // so it shows only the weapons of the attack the attacks data set stands on.
    TTable weapons;
    weapons.SetDatabase(program->Database());
    weapons.SetTableName(program->TableName());
    weapons.SetIndexFieldNames(QStringLiteral("AttackID"));
    weapons.SetMasterFields(QStringLiteral("ID"));
    weapons.SetMasterSource(&attackLink);
    weapons.Open();
    const Tables writing { tables.races, tables.raceItems, tables.attacks, &weapons };
    // On every exit, a throw included, the program's weapon table is re-read so it shows the rows
    // written through the second table.
    const auto reread = qScopeGuard([program] { program->Refresh(); });
    int converted = 0;
    // The walk starts at the races' current row, not the first.
    for (; !tables.races->Eof(); tables.races->Next()) {
        DbTransaction transaction(tables.races);
        try {
            convertRace(writing, trace);
            transaction.Commit();
        } catch (...) {
            // Rows still in edit or insert are cancelled before the rollback, and the data sets
            // are re-read after it so they drop the undone rows. The error then goes on, and races
            // committed earlier stay converted.
            for (TDataSet *dataSet : { writing.raceItems, writing.attacks, writing.weapons }) {
                if (dataSet->State() != TDataSetState::dsBrowse)
                    dataSet->Cancel();
            }
            transaction.Rollback();
            for (TDataSet *dataSet : { writing.raceItems, writing.attacks, writing.weapons })
                dataSet->Refresh();
            throw;
        }
        ++converted;
    }
    return converted;
}

void RaceAttackConversion::convertRace(const Tables &tables, QTextStream &trace)
{
    TDataSet *race = tables.races;
    const QString attacks = race->FieldByName(QStringLiteral("Attacks"))->AsString().trimmed();
    const QString damage = race->FieldByName(QStringLiteral("Damage"))->AsString().trimmed();
    trace << "*******************************************\n"
          << race->FieldByName(QStringLiteral("Name"))->AsString() << '\n'
          << attacks << " \n"
          << damage << " \n";

    struct Item
    {
        int id;
        QString name;
    };
    QList<Item> items;
    TDataSet *raceItems = tables.raceItems;
    // Collects the items the race-items data set shows, which follows the current race as its
    // master.
    for (raceItems->First(); !raceItems->Eof(); raceItems->Next())
        items.append({ raceItems->FieldByName(QStringLiteral("ID"))->AsInteger(),
            raceItems->FieldByName(QStringLiteral("Name"))->AsString() });
    // Looks a weapon name up among the race's items, ignoring case. An unknown name is posted as a
    // new item of the race with OriginItemID -1, and its ID is read back from the posted row.
    auto itemId = [&](const QString &name) {
        for (const Item &item : std::as_const(items)) {
            if (item.name.compare(name, Qt::CaseInsensitive) == 0)
                return item.id;
        }
        raceItems->Append();
        set(raceItems, "OwnerCreatID", race->FieldByName(QStringLiteral("ID"))->Value());
        set(raceItems, "OriginItemID", -1);
        set(raceItems, "Name", name);
        raceItems->Post();
        items.append({ raceItems->FieldByName(QStringLiteral("ID"))->AsInteger(), name });
        return items.constLast().id;
    };

    const QList<Routine> routines = ParseRoutines(attacks, damage);
    for (qsizetype r = 0; r < routines.size(); ++r) {
        // Attack rows are overwritten from the first, one per routine. Posting the attack before
        // its weapons makes the weapon table follow that attack's row.
        nextRow(tables.attacks, r == 0);
        set(tables.attacks, "Desc", QStringLiteral("Attack %1").arg(r + 1));
        tables.attacks->Post();
        trace << QStringLiteral("Attack: %1").arg(r + 1) << '\n';
        const Routine &routine = routines.at(r);
        for (qsizetype w = 0; w < routine.size(); ++w) {
            const Weapon &weapon = routine.at(w);
            const int id = itemId(weapon.name);
            // Each routine's first weapon overwrites that attack's first weapon row, and every
            // later weapon is marked off-hand.
            nextRow(tables.weapons, w == 0);
            set(tables.weapons, "WeaponID", id);
            set(tables.weapons, "MeleeDesc", weapon.bonus);
            set(tables.weapons, "NumRepeat", weapon.repeat);
            set(tables.weapons, "Desc", weapon.name);
            set(tables.weapons, "Damage", weapon.damage);
            set(tables.weapons, "OffHand", w > 0);
            set(tables.weapons, "WeapType", weapon.sizeWord);
            tables.weapons->Post();
            trace << QStringLiteral("  weap: %1 x (%2, %3, %4, %5, %6)")
                         .arg(weapon.repeat)
                         .arg(weapon.name, weapon.sizeWord, weapon.bonus, weapon.type, weapon.damage)
                  << '\n';
        }
    }
}
