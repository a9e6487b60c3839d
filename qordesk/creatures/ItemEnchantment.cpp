#include "qordesk/creatures/ItemEnchantment.h"

#include "qordesk/core/records/VarsMemo.h"
#include "qordesk/core/script/LeadingInteger.h"

#include <algorithm>

ItemEnchantment::Result ItemEnchantment::Calculate(const Choice &choice)
{
    Result result;
    const int e = choice.enchantment;
    result.masterwork = !choice.effects.isEmpty() || e > 0 || choice.masterwork;
    qint64 gold = 0;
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
    QString name = choice.origName;
    if (!names.isEmpty())
        name += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (e <= 0) {
        if (result.masterwork)
            name = QStringLiteral("Masterwork ") + name;
    } else {
        name = QStringLiteral("+%1 ").arg(e) + name;
        result.marketBonus += e;
    }
    const bool worn = choice.typeItem == QLatin1String("Armor") || choice.typeItem == QLatin1String("Shield");
    if (result.masterwork) {
        if (choice.typeItem == QLatin1String("Weapon"))
            gold += 300;
        else if (worn)
            gold += 150;
    }
    // An enhancement on armour or a shield costs half what it costs on a weapon.
    const qint64 bonus = result.marketBonus;
    const qint64 enchantmentPrice = bonus * bonus * (worn ? 1000 : 2000);
    gold += choice.costOrig + enchantmentPrice + flatCosts;
    // Making a magic item costs 1/25 of the magic part of its price in experience: the enhancement and the
    // abilities of a flat price.
    if (experience == 0)
        experience = (enchantmentPrice + flatCosts) / 25;
    result.name = name;
    result.costGP = gold;
    result.costXP = experience;
    return result;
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
