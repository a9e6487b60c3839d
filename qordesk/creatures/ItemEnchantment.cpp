#include "qordesk/creatures/ItemEnchantment.h"

#include "qordesk/core/records/ModifierCollector.h"
#include "qordesk/core/records/ModifierLine.h"
#include "qordesk/core/records/VarsMemo.h"
#include "qordesk/core/script/LeadingInteger.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isWorn(const QString &typeItem)
{
    return typeItem == QLatin1String("Armor") || typeItem == QLatin1String("Shield");
}

// "Ring of protection +1" made +2 is "Ring of protection +2"; a name without a bonus at its end stays.
QString withOwnBonus(const QString &name, int bonus)
{
    static const QRegularExpression trailingBonus(QStringLiteral("\\s\\+\\d+$"));
    const QRegularExpressionMatch match = trailingBonus.match(name);
    if (!match.hasMatch())
        return name;
    return name.left(match.capturedStart()) + QStringLiteral(" +%1").arg(bonus);
}

} // namespace

ItemEnchantment::Result ItemEnchantment::Calculate(const Choice &choice)
{
    Result result;
    const int e = choice.enchantment;
    const bool enhanced = TakesEnhancement(choice.typeItem);
    // Masterwork is a quality of weapons, armour and shields only; on a ring it would mean nothing.
    result.masterwork = enhanced && (!choice.effects.isEmpty() || e > 0 || choice.masterwork);
    qint64 flatCosts = 0;
    qint64 experience = 0;
    QStringList names;
    for (const Effect &effect : choice.effects) {
        const VarsMemo vars(effect.vars);
        flatCosts += leadingInteger(vars.value(QStringLiteral("V_Cost")));
        experience += leadingInteger(vars.value(QStringLiteral("V_CostXP")));
        result.casterLevel
            = std::max(result.casterLevel, leadingInteger(vars.value(QStringLiteral("V_CasterLevel"))));
        result.marketBonus += leadingInteger(vars.value(QStringLiteral("V_MarketBonus")));
        result.requirements.append(vars.value(QStringLiteral("V_PreRequisites")));
        names.append(effect.name);
    }
    // An item whose bonus is its own kind already names it; the bonus is not put in front a second time.
    QString name = !enhanced && e > 0 ? withOwnBonus(choice.origName, e) : choice.origName;
    if (!names.isEmpty())
        name += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (e <= 0) {
        if (result.masterwork)
            name = QStringLiteral("Masterwork ") + name;
    } else if (enhanced) {
        name = QStringLiteral("+%1 ").arg(e) + name;
        result.marketBonus += e;
    }
    const bool worn = isWorn(choice.typeItem);
    qint64 masterworkPrice = 0;
    if (result.masterwork) {
        if (choice.typeItem == QLatin1String("Weapon"))
            masterworkPrice = 300;
        else if (worn)
            masterworkPrice = 150;
    }
    // An enhancement on armour or a shield costs half what it costs on a weapon.
    const qint64 bonus = result.marketBonus;
    qint64 magicPrice = bonus * bonus * (worn ? 1000 : 2000) + flatCosts;
    qint64 plainPrice = choice.costOrig;
    if (!enhanced && e > 0) {
        // Priced by its own kind of bonus; without such a price the item's own price is all magic.
        if (choice.ownBonusPrice > 0) {
            magicPrice += choice.ownBonusPrice * e * e;
        } else {
            magicPrice += plainPrice;
            plainPrice = 0;
        }
    }
    result.costGP = plainPrice + masterworkPrice + magicPrice;
    // Making a magic item costs 1/25 of the magic part of its price in experience.
    result.costXP = experience != 0 ? experience : magicPrice / 25;
    result.name = name;
    return result;
}

bool ItemEnchantment::TakesEnhancement(const QString &typeItem)
{
    return typeItem == QLatin1String("Weapon") || isWorn(typeItem);
}

namespace {

// The gold pieces per bonus squared of the bonus the modifier gives; 0 when it has no such price.
qint64 bonusPrice(const ModifierLine &line)
{
    static const QStringList abilities { QStringLiteral("Str"), QStringLiteral("Dex"), QStringLiteral("Con"),
        QStringLiteral("Intel"), QStringLiteral("Wis"), QStringLiteral("Cha") };
    const QString type = line.modType.trimmed().toLower();
    if (line.attribute.compare(QLatin1String("AC"), Qt::CaseInsensitive) == 0) {
        if (type == QLatin1String("deflection") || type == QLatin1String("natural"))
            return 2000;
        if (type == QLatin1String("armor"))
            return 1000;
        return 2500;
    }
    if (line.attribute.compare(QLatin1String("Saves"), Qt::CaseInsensitive) == 0)
        return type == QLatin1String("resistance") ? 1000 : 2000;
    if (abilities.contains(line.attribute, Qt::CaseInsensitive) && type == QLatin1String("enhancement"))
        return 1000;
    return 0;
}

} // namespace

qint64 ItemEnchantment::OwnBonusPrice(const QString &modifiersMemo)
{
    for (const ModifierLine &line : ModifierLine::readAll(modifiersMemo))
        if (const qint64 price = bonusPrice(line); price > 0)
            return price;
    return 0;
}

int ItemEnchantment::OwnBonus(const QString &modifiersMemo)
{
    for (const ModifierLine &line : ModifierLine::readAll(modifiersMemo)) {
        if (bonusPrice(line) == 0)
            continue;
        bool plain = false;
        const int bonus = line.value.trimmed().toInt(&plain);
        return plain ? bonus : 0;
    }
    return 0;
}

qint64 ItemEnchantment::KeptBasePrice(
    qint64 kept, const QString &name, const QString &typeItem, int enchantment, const QString &modifiersMemo)
{
    // Only the earlier dialog put the bonus in front of a name that is no weapon's, armour's or shield's.
    if (TakesEnhancement(typeItem) || enchantment <= 0
        || !name.startsWith(QStringLiteral("+%1 ").arg(enchantment)))
        return kept;
    // That dialog left the modifier as the item came, so its number is the bonus the kept price holds.
    const qint64 bonus = OwnBonus(modifiersMemo);
    return bonus > 0 ? std::max<qint64>(0, kept - OwnBonusPrice(modifiersMemo) * bonus * bonus) : kept;
}

QString ItemEnchantment::WithOwnBonus(const QString &modifiersMemo, int fromBonus, int toBonus)
{
    for (const QString &text : ModifierLine::lines(modifiersMemo)) {
        std::optional<ModifierLine> line = ModifierLine::read(text);
        if (!line || bonusPrice(*line) == 0)
            continue;
        // Only a plain bonus of the old size with its own statement is the bonus the price is for; a line
        // the game master wrote otherwise is left as it is.
        if (line->value.trimmed() != QString::number(fromBonus)
            || line->modExp != ModifierLine::compile(line->attribute, line->adjustType, line->value, line->activeExpr))
            return modifiersMemo;
        line->value = QString::number(toBonus);
        // An inherited line, or a copy of the catalogue item's that an item just bought still holds, gives
        // way to the catalogue item's line when the creature is figured: the new number is the carried
        // item's own.
        if (line->inherited || line->catId == ModifierCollector::CatalogueItemCategory) {
            line->inherited = false;
            line->catId = ModifierCollector::CarriedItemCategory;
        }
        line->modExp = ModifierLine::compile(line->attribute, line->adjustType, line->value, line->activeExpr);
        QString changed = line->format(leadingInteger(text.section(QLatin1Char(':'), 2, 2)));
        changed.chop(1);
        QString memo = modifiersMemo;
        return memo.replace(memo.indexOf(text), text.size(), changed);
    }
    return modifiersMemo;
}

QString ItemEnchantment::Refusal(const Choice &choice)
{
    if (choice.effects.isEmpty() || choice.enchantment >= 1 || !TakesEnhancement(choice.typeItem))
        return {};
    const QString kind = choice.typeItem == QLatin1String("Weapon") ? QStringLiteral("A weapon")
        : choice.typeItem == QLatin1String("Shield")                ? QStringLiteral("A shield")
                                                                    : QStringLiteral("Armour");
    return QStringLiteral(
        "%1 needs an enhancement bonus of at least +1 before it can have a special ability. "
        "Raise the Enchantment or remove the effects; nothing was stored.")
        .arg(kind);
}

bool ItemEnchantment::Suits(
    const QString &applyFor, const QString &typeItem, const QString &subType, const QString &itemVars)
{
    const QString wanted = applyFor.trimmed();
    if (wanted.isEmpty())
        return true;
    const VarsMemo vars(itemVars);
    const QString weaponType = vars.value(QStringLiteral("V_WeapType")).trimmed();
    const QStringList damageTypes
        = vars.value(QStringLiteral("V_DamageType"))
              .split(QRegularExpression(QStringLiteral("\\W+|\\band\\b|\\bor\\b")), Qt::SkipEmptyParts);
    const bool weapon = typeItem == QLatin1String("Weapon");
    // A weapon whose damage type is not given by letters is not judged by it.
    const auto isDamageLetter = [](const QString &type) {
        return type.size() == 1 && QStringLiteral("BPS").contains(type, Qt::CaseInsensitive);
    };
    const auto is = [](const QString &text, const char *word) {
        return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    const auto fits = [&](const QString &kind) {
        if (is(kind, "Shield"))
            return typeItem == QLatin1String("Shield");
        if (is(kind, "Armor") || is(kind, "Armour"))
            return typeItem == QLatin1String("Armor");
        // A thrown weapon is a melee one that can also be thrown.
        if (is(kind, "Melee"))
            return weapon && !is(weaponType, "Ranged")
                && !subType.contains(QLatin1String("Ranged"), Qt::CaseInsensitive);
        if (is(kind, "Ranged") || is(kind, "Thrown"))
            return weapon && !is(weaponType, "Melee");
        for (const char *damage : { "Bludgeoning", "Piercing", "Slashing" }) {
            if (is(kind, damage))
                return weapon
                    && (!std::any_of(damageTypes.cbegin(), damageTypes.cend(), isDamageLetter)
                        || damageTypes.contains(QString(QLatin1Char(damage[0])), Qt::CaseInsensitive));
        }
        return true;
    };
    const QStringList kinds
        = wanted.split(QRegularExpression(QStringLiteral("\\s+or\\s+")), Qt::SkipEmptyParts);
    return std::any_of(
        kinds.cbegin(), kinds.cend(), [&](const QString &kind) { return fits(kind.trimmed()); });
}

QString ItemEnchantment::EffectsText(const Choice &choice)
{
    QString text = QStringLiteral("E:%1:%2:%3\n")
                       .arg(choice.enchantment)
                       .arg(choice.masterwork ? 1 : 0)
                       .arg(choice.cursed ? 1 : 0);
    for (const Effect &effect : choice.effects)
        text += QStringLiteral("%1:%2:%3\n").arg(effect.owner).arg(effect.id).arg(effect.name);
    return text;
}

QString ItemEnchantment::EffectsExpr(const Choice &choice)
{
    QString text;
    for (const Effect &effect : choice.effects)
        text += effect.expr;
    return text;
}

QStringList ItemEnchantment::EffectNames(const QString &effectsMemo)
{
    QStringList names;
    for (QString line : effectsMemo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1String("E:")))
            continue;
        // Owner and ID go; the rest is the name, colons and all.
        for (int part = 0; part < 2; ++part) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon >= 0)
                line = line.mid(colon + 1);
        }
        names.append(line);
    }
    return names;
}
