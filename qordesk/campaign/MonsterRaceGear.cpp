/*
 * Reads the gear, feats and attacks of a statistics block and writes them as rows of a race. Write
 * loads the item catalogue into memory once, then adds armour items, race feats, and per routine
 * one attack row with a weapon row per weapon, each weapon row naming a race item made by `give`.
 * `give` keeps a map by name, so one catalogue item or unlisted weapon becomes one race item
 * however often it is named. IDs for race items and attacks come from the caller's `nextId`;
 * whatever the catalogue or feat table lacks is gathered into the returned list.
 */
#include "qordesk/campaign/MonsterRaceGear.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/records/RaceAttackConversion.h"

#include <QRegularExpression>

namespace {

QString normal(const QString &text)
{
    // The key texts are compared by: "Studded  Leather Armour" becomes "studded leather armor".
    QString lowered = text.toLower().simplified();
    lowered.replace(QLatin1String("armour"), QLatin1String("armor"));
    return lowered;
}

struct CatalogueItem
{
    int id = 0;
    QString name;
    bool armour = false;
    bool weapon = false;
};

// Whether every word of `words` stands in `name`, in the same order.
bool holdsInOrder(const QStringList &name, const QStringList &words)
{
    // `at` moves past each word found, so a word counts only after the one before it; gaps are
    // allowed, and ["light", "wooden", "shield"] holds ["light", "shield"]. An empty `words` is
    // held by any name.
    qsizetype at = 0;
    for (const QString &word : words) {
        while (at < name.size() && name.at(at) != word)
            ++at;
        if (at == name.size())
            return false;
        ++at;
    }
    return true;
}

// The catalogue item a block's text names: the same name, the name without "armor" ("studded leather
// armor" is the studded leather), or else the first in the catalogue's order whose name holds every word
// of the text in order ("light shield" is the light wooden shield). Enchanted items ("+1 ...") only by
// their whole name.
const CatalogueItem *findItem(const QList<CatalogueItem> &items, const QString &text, bool weapon)
{
    const QString wanted = normal(text);
    QString bare = wanted;
    // "studded leather armor" gives "studded leather"; "armor" is removed only as the last whole
    // word.
    bare.remove(QRegularExpression(QStringLiteral("\\s*\\barmor$")));
    const CatalogueItem *loose = nullptr;
    for (const CatalogueItem &item : items) {
        // Only items of the kind asked for take part.
        if (weapon ? !item.weapon : !item.armour)
            continue;
        const QString name = normal(item.name);
        // An exact match returns at once, even when a loose match came earlier in the catalogue.
        if (name == wanted || name == bare)
            return &item;
        // Only the first loose match is kept; splitting on single spaces is enough since `normal`
        // has simplified the name.
        if (!loose && !name.startsWith(u'+') && holdsInOrder(name.split(u' '), bare.split(u' ', Qt::SkipEmptyParts)))
            loose = &item;
    }
    // A plural weapon found under no name is tried one letter shorter: "javelins" finds the
    // javelin.
    if (!loose && weapon && wanted.endsWith(u's'))
        return findItem(items, wanted.chopped(1), weapon);
    return loose;
}

QString capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

void set(TTable &table, const char *name, const QVariant &value)
{
    if (TField *field = table.FindField(QLatin1String(name)))
        field->SetValue(value);
}

TTable *openTable(TTable &table, TDatabase &database, const char *name)
{
    // The returned pointer is to the caller's own table object and lives only as long as it does.
    table.SetDatabase(&database);
    table.SetTableName(QLatin1String(name));
    table.Open();
    return &table;
}

} // namespace

QStringList MonsterRaceGear::ArmourTexts(const QString &armourClass)
{
    // Only the bracketed parts are read, each split on commas: "16 (+1 size, +2 leather armor, +1
    // light shield, +3 natural)" gives "leather armor" and "light shield".
    static const QRegularExpression parts(QStringLiteral("\\(([^()]*)\\)"));
    static const QRegularExpression bonus(QStringLiteral("^[+-]?\\d+\\s+"));
    static const QRegularExpression gear(
        QStringLiteral("\\b(armou?r|shield|buckler|mail|plate|breastplate|hide|leather|padded|chain)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList texts;
    for (auto match = parts.globalMatch(armourClass); match.hasNext();)
        for (QString part : match.next().captured(1).split(u',')) {
            part = part.trimmed().remove(bonus).trimmed();
            // The natural armour is the race's own figure, not gear.
            if (gear.match(part).hasMatch() && !part.contains(QLatin1String("natural"), Qt::CaseInsensitive))
                texts.append(part);
        }
    return texts;
}

QList<MonsterRaceGear::Feat> MonsterRaceGear::Feats(const QString &feats)
{
    QList<Feat> found;
    QString piece;
    // Brackets are counted, so a comma inside "Weapon Focus (greatclub, club)" does not split the
    // feat; a stray ")" leaves depth below zero and splitting goes on.
    int depth = 0;
    const auto take = [&found](const QString &text) {
        static const QRegularExpression withSubType(QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)\\s*$"));
        const QString trimmed = text.trimmed();
        // "-" stands for no feats.
        if (trimmed.isEmpty() || trimmed == QLatin1String("-"))
            return;
        const QRegularExpressionMatch match = withSubType.match(trimmed);
        // "Weapon Focus (greatclub)" gives "Weapon Focus" with subtype "Greatclub"; a text that is
        // only a bracket keeps its whole text as the name.
        if (match.hasMatch() && !match.captured(1).isEmpty())
            found.append({ match.captured(1), capitalised(match.captured(2).trimmed()) });
        else
            found.append({ trimmed, QStringLiteral("None") });
    };
    for (const QChar c : feats) {
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        if ((c == u',' || c == u';') && depth <= 0) {
            take(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    take(piece);
    return found;
}

QList<QList<MonsterRaceGear::Weapon>> MonsterRaceGear::Routines(const QString &attacks, const QString &damage)
{
    // A semicolon, or a comma or semicolon before "or", separates options; commas and "and" left
    // inside an option join weapons used together, so "Morningstar +2 melee, or javelin +3 ranged"
    // gives two routines.
    static const QRegularExpression options(
        QStringLiteral("\\s*(?:[;,]\\s*or\\s+|;\\s*)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression together(
        QStringLiteral("\\s*(?:,|\\band\\b)\\s*"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression leadingOr(QStringLiteral("^or\\s+"), QRegularExpression::CaseInsensitiveOption);
    QStringList damageParts;
    // The damage texts are split on every comma and semicolon with any leading "or" dropped, and
    // each weapon is parsed against the whole list.
    for (QString part : damage.split(QRegularExpression(QStringLiteral("\\s*[;,]\\s*")), Qt::SkipEmptyParts)) {
        part = part.trimmed().remove(leadingOr);
        if (!part.isEmpty())
            damageParts.append(part);
    }
    QList<QList<Weapon>> routines;
    for (QString option : attacks.split(options, Qt::SkipEmptyParts)) {
        option = option.trimmed().remove(leadingOr);
        QList<Weapon> routine;
        for (const QString &text : option.split(together, Qt::SkipEmptyParts)) {
            if (text.trimmed().isEmpty() || text.trimmed() == QLatin1String("-"))
                continue;
            const RaceAttackConversion::Weapon parsed = RaceAttackConversion::ParseWeapon(text.trimmed(), damageParts);
            // A weapon parsed as "***" is left out; a damage of "***" is stored empty.
            if (parsed.name == QLatin1String("***"))
                continue;
            routine.append({ parsed.name, parsed.bonus,
                parsed.damage == QLatin1String("***") ? QString() : parsed.damage,
                parsed.type.compare(QLatin1String("ranged"), Qt::CaseInsensitive) == 0, parsed.repeat });
        }
        // An option with no weapon left makes no routine.
        if (!routine.isEmpty())
            routines.append(routine);
    }
    return routines;
}

int MonsterRaceGear::Reach(const QString &faceReach)
{
    // The number after the slash is the reach: "10 ft. by 10 ft./10 ft." gives 10.
    static const QRegularExpression reach(QStringLiteral("/\\s*(\\d{1,3})\\s*ft"));
    const QRegularExpressionMatch match = reach.match(faceReach);
    return match.hasMatch() ? match.captured(1).toInt() : 5;
}

QStringList MonsterRaceGear::Write(
    TDatabase &database, int raceId, const QHash<QString, QString> &texts, const NextId &nextId)
{
    QStringList missing;
    TTable catalogueTable;
    QList<CatalogueItem> catalogue;
    TTable *items = openTable(catalogueTable, database, "items");
    // An item is armour when its TypeItem is Armor or Shield, and a weapon when IsWeapon is set or
    // its TypeItem is Weapon; one item can be both.
    for (items->First(); !items->Eof(); items->Next()) {
        const QString type = items->FieldByName(QStringLiteral("TypeItem"))->AsString();
        catalogue.append({ items->FieldByName(QStringLiteral("ID"))->AsInteger(),
            items->FieldByName(QStringLiteral("Name"))->AsString(),
            type.compare(QLatin1String("Armor"), Qt::CaseInsensitive) == 0
                || type.compare(QLatin1String("Shield"), Qt::CaseInsensitive) == 0,
            items->FieldByName(QStringLiteral("IsWeapon"))->AsBoolean()
                || type.compare(QLatin1String("Weapon"), Qt::CaseInsensitive) == 0 });
    }

    TTable raceItemsTable;
    TTable *raceItems = openTable(raceItemsTable, database, "itemrace");
    QHash<QString, int> given; // the race's items by their name in the block, lower case
    // A copy of the catalogue item, worn or held, as the race's own; an item the catalogue lacks is
    // made of its name alone.
    const auto give = [&](const QString &text, const CatalogueItem *item) {
        // Keyed by the catalogue name when there is an item, so "light shield" and "light wooden
        // shield" share one race item; else by the block's text.
        const QString key = normal(item ? item->name : text);
        if (given.contains(key))
            return given.value(key);
        raceItems->Append();
        // Locate moves the catalogue cursor onto the item; every field the race items share by
        // name is copied except ID.
        if (item && items->Locate(QStringLiteral("ID"), item->id)) {
            for (TField *field : raceItems->Fields()) {
                const QString name = field->FieldName();
                if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                    continue;
                if (const TField *source = items->FindField(name))
                    field->SetValue(source->Value());
            }
            set(*raceItems, "OriginItemID", item->id);
            set(*raceItems, "OrigName", item->name);
        } else {
            set(*raceItems, "OriginItemID", -1);
            set(*raceItems, "Name", capitalised(text));
            set(*raceItems, "IsWeapon", true);
        }
        // The race's own ID, owner, state and quantity are set after the copy, so they replace any
        // copied values of those fields.
        const int id = nextId(QStringLiteral("idRaceItem"));
        set(*raceItems, "ID", id);
        set(*raceItems, "OwnerCreatID", raceId);
        set(*raceItems, "isActive", QStringLiteral("E"));
        set(*raceItems, "Qty", 1);
        raceItems->Post();
        given.insert(key, id);
        return id;
    };

    // Armour the catalogue lacks is only listed; no row is written for it.
    for (const QString &armour : ArmourTexts(texts.value(QStringLiteral("AC")))) {
        if (const CatalogueItem *item = findItem(catalogue, armour, false))
            give(armour, item);
        else
            missing.append(armour);
    }

    TTable featTable, raceFeatTable;
    TTable *feats = openTable(featTable, database, "feats");
    TTable *raceFeats = openTable(raceFeatTable, database, "race_feats");
    for (const Feat &feat : Feats(texts.value(QStringLiteral("Feats")))) {
        // Feats are found by name in any case; one not found is listed and gets no row.
        if (!feats->Locate(QStringLiteral("Name"), feat.name, TLocateOption::loCaseInsensitive)) {
            missing.append(feat.name);
            continue;
        }
        raceFeats->Append();
        set(*raceFeats, "race_id", raceId);
        set(*raceFeats, "feat_id", feats->FieldByName(QStringLiteral("ID"))->Value());
        set(*raceFeats, "SubType", feat.subType);
        raceFeats->Post();
    }

    TTable attackTable, weaponTable;
    TTable *attacks = openTable(attackTable, database, "race_attacks");
    TTable *weapons = openTable(weaponTable, database, "race_attacks_weap");
    const int reach = Reach(texts.value(QStringLiteral("FaceReach")));
    const QList<QList<Weapon>> routines
        = Routines(texts.value(QStringLiteral("Attacks")), texts.value(QStringLiteral("Damage")));
    for (qsizetype r = 0; r < routines.size(); ++r) {
        // The first routine is the "Full attack", the others "Alternative 1", "Alternative 2" and
        // so on.
        const int attackId = nextId(QStringLiteral("idRace"));
        attacks->Append();
        set(*attacks, "ID", attackId);
        set(*attacks, "IDbeing", raceId);
        set(*attacks, "Desc", r == 0 ? QStringLiteral("Full attack") : QStringLiteral("Alternative %1").arg(r));
        set(*attacks, "NaturalAttack", false);
        attacks->Post();
        const QList<Weapon> &routine = routines.at(r);
        for (qsizetype w = 0; w < routine.size(); ++w) {
            const Weapon &weapon = routine.at(w);
            const CatalogueItem *item = findItem(catalogue, weapon.name, true);
            // A weapon the catalogue lacks is listed once, yet still given a race item of its own
            // name below.
            if (!item && !missing.contains(weapon.name))
                missing.append(weapon.name);
            weapons->Append();
            set(*weapons, "AttackID", attackId);
            set(*weapons, "WeaponID", give(weapon.name, item));
            set(*weapons, "OffHand", w > 0);
            set(*weapons, "Damage", weapon.damage);
            set(*weapons, "Reach", weapon.ranged ? 5 : reach);
            set(*weapons, "Desc", item ? item->name : capitalised(weapon.name));
            set(*weapons, "MeleeDesc", weapon.bonus);
            set(*weapons, "NumRepeat", weapon.repeat);
            set(*weapons, "Melee", weapon.ranged ? QStringLiteral("Ranged") : QStringLiteral("Melee"));
            weapons->Post();
        }
    }
    // The list holds armour, feat and weapon texts in the order they were met.
    return missing;
}
