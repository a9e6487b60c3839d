#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

// What an enchantment makes of an item: its name, caster level, market bonus and costs, and the texts
// stored with it. The effects are those of the item's effects group that the user chose, in the order
// of the effects table.
class QORDESK_CREATURES_EXPORT ItemEnchantment
{
public:
    struct Effect
    {
        int owner = 0;
        int id = 0;
        QString name;
        QString expr;
        QString vars;
    };

    struct Choice
    {
        int enchantment = 0;
        bool masterwork = false;
        bool cursed = false;
        QString typeItem;
        qint64 costOrig = 0;
        QString origName;
        QList<Effect> effects;
        // Gold pieces per bonus squared of an item whose bonus is its own kind (OwnBonusPrice); 0 when it
        // has no such price.
        qint64 ownBonusPrice = 0;
    };

    struct Result
    {
        bool masterwork = false; // forced on by any effect or a bonus above 0; weapons, armour, shields only
        QString name;
        int casterLevel = 0;
        int marketBonus = 0;
        qint64 costGP = 0;
        qint64 costXP = 0;
        QStringList requirements;
    };

    static Result Calculate(const Choice &choice);

    // Weapons, armour and shields take an enhancement bonus; any other item's bonus is its own kind (a
    // ring's deflection, a cloak's resistance).
    static bool TakesEnhancement(const QString &typeItem);
    // The gold pieces per bonus squared of the bonus an item's modifiers give (deflection to AC 2,000,
    // resistance to saves 1,000, ...); 0 when none of its modifiers has such a price.
    static qint64 OwnBonusPrice(const QString &modifiersMemo);
    // The number of the bonus OwnBonusPrice prices; 0 when there is none or it is no plain number.
    static int OwnBonus(const QString &modifiersMemo);
    // The plain price a Set kept for the item. The dialog's earlier version kept a ring's or a cloak's whole
    // price, its own bonus in it, and named the item "+<bonus> <name>" as it named a weapon; for such an
    // item the bonus its modifier gives is taken out, as a first opening takes it out of the price.
    static qint64 KeptBasePrice(qint64 kept, const QString &name, const QString &typeItem, int enchantment,
        const QString &modifiersMemo);
    // The memo with the number of the modifier that OwnBonusPrice prices changed from the one bonus to the
    // other (its statement with it); an inherited line becomes the carried item's own. The other lines,
    // and a line that does not give that bonus plainly, stay as they are.
    static QString WithOwnBonus(const QString &modifiersMemo, int fromBonus, int toBonus);
    // Why the choice cannot be made into an item; empty when it can.
    static QString Refusal(const Choice &choice);
    // Whether an effect whose "ApplyFor" is the text suits the item: alternatives joined by " or ", each a
    // kind of item ("Shield", "Armor"), of weapon ("Melee", "Ranged", "Thrown") or of damage
    // ("Slashing"). Only what the item's own data contradicts is left out.
    static bool Suits(
        const QString &applyFor, const QString &typeItem, const QString &subType, const QString &itemVars);

    // The item's Effects memo: "E:<bonus>:<masterwork>:<cursed>" and a line per effect, each ended by a
    // line feed.
    static QString EffectsText(const Choice &choice);
    // The effects' script texts joined without separator.
    static QString EffectsExpr(const Choice &choice);
    // The effect names kept in an Effects memo, in order.
    static QStringList EffectNames(const QString &effectsMemo);
};
