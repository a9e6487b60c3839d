// What an enchantment makes of an item: its name and costs, and the Effects memo it keeps.

#include "qordesk/creatures/ItemEnchantment.h"

#include <gtest/gtest.h>

namespace {

using Effect = ItemEnchantment::Effect;

Effect shadow()
{
    return { 2, 7, QStringLiteral("Shadow"), QStringLiteral("a();"),
        QStringLiteral(
            "V_Cost=3750\r\nV_MarketBonus=1\r\nV_CasterLevel=5\r\nV_PreRequisites=Craft Magic Arms\r\n") };
}

Effect ghostTouch()
{
    return { 2, 9, QStringLiteral("Ghost touch"), QStringLiteral("b();"),
        QStringLiteral("V_MarketBonus=1\r\nV_CostXP=75\r\nV_CasterLevel=9\r\n") };
}

// As the starter effects hold it: a flat price and no bonus equivalent.
Effect shadowArmour()
{
    return { 2, 35, QStringLiteral("Shadow"), QString(),
        QStringLiteral("V_Cost=3750\r\nV_CasterLevel=5\r\nV_PreRequisites=Craft Magic Arms and Armor\r\n") };
}

// A ring, cloak, amulet or bracers of the catalogue: its bonus is its own kind, priced per bonus squared.
ItemEnchantment::Choice ownBonus(
    int bonus, const char *type, const char *name, qint64 plainPrice, qint64 perBonus)
{
    ItemEnchantment::Choice choice { bonus, false, false, QLatin1String(type), plainPrice,
        QLatin1String(name), {} };
    choice.ownBonusPrice = perBonus;
    return choice;
}

struct CostCase
{
    const char *name;
    ItemEnchantment::Choice choice;
    const char *itemName;
    qint64 gold;
    qint64 experience;
    int marketBonus;
    bool masterwork;
};

class ItemEnchantmentCosts : public testing::TestWithParam<CostCase>
{
};

TEST_P(ItemEnchantmentCosts, NameAndCostsFollowTheRules)
{
    const ItemEnchantment::Result result = ItemEnchantment::Calculate(GetParam().choice);
    EXPECT_EQ(result.name.toStdString(), GetParam().itemName);
    EXPECT_EQ(result.costGP, GetParam().gold);
    EXPECT_EQ(result.costXP, GetParam().experience);
    EXPECT_EQ(result.marketBonus, GetParam().marketBonus);
    EXPECT_EQ(result.masterwork, GetParam().masterwork);
}

INSTANTIATE_TEST_SUITE_P(Choices, ItemEnchantmentCosts,
    testing::Values(CostCase { "PlusOneWeaponCostsATwentyFifthOfItsPriceInExperience",
                        { 1, false, false, "Weapon", 15, "Longsword", {} }, "+1 Longsword", 15 + 300 + 2000,
                        80, 1, true },
        CostCase { "MasterworkWeapon", { 0, true, false, "Weapon", 15, "Longsword", {} },
            "Masterwork Longsword", 15 + 300, 0, 0, true },
        CostCase { "PlusTwoWeapon", { 2, false, false, "Weapon", 15, "Longsword", {} }, "+2 Longsword",
            15 + 300 + 8000, 8000 / 25, 2, true },
        CostCase { "PlusOneArmourWithAnEffect", { 1, true, false, "Armor", 100, "Chain shirt", { shadow() } },
            "+1 Chain shirt (Shadow)", 100 + 150 + 3750 + 4000, (3750 + 4000) / 25, 2, true },
        CostCase { "AnEffectTicksMasterworkAgain",
            { 0, false, false, "Armor", 100, "Chain shirt", { shadow() } }, "Masterwork Chain shirt (Shadow)",
            100 + 150 + 3750 + 1000, (3750 + 1000) / 25, 1, true },
        // Experience is 1/25 of the magic part of the price: the bonus and the flat-priced abilities.
        CostCase { "FlatPricedAbilityCostsExperienceToo",
            { 1, false, false, "Armor", 150, "Chainmail", { shadowArmour() } }, "+1 Chainmail (Shadow)", 5050,
            (1000 + 3750) / 25, 1, true },
        CostCase { "FlatPricedAbilityOnAWeapon",
            { 2, false, false, "Weapon", 15, "Longsword", { shadowArmour() } }, "+2 Longsword (Shadow)",
            15 + 300 + 8000 + 3750, (8000 + 3750) / 25, 2, true },
        // Rings of protection deflection x 2,000, amulets of natural armour x 2,000, cloaks of resistance
        // and bracers of armour x 1,000; the name keeps its own bonus once; none is masterwork.
        CostCase { "RingOfProtectionPlusOne", ownBonus(1, "Ring", "Ring of protection +1", 0, 2000),
            "Ring of protection +1", 2000, 80, 0, false },
        CostCase { "RingOfProtectionMadePlusTwo", ownBonus(2, "Ring", "Ring of protection +1", 0, 2000),
            "Ring of protection +2", 8000, 320, 0, false },
        CostCase { "CloakOfResistancePlusThree", ownBonus(3, "Wondrous", "Cloak of resistance +3", 0, 1000),
            "Cloak of resistance +3", 9000, 360, 0, false },
        CostCase { "AmuletOfNaturalArmorPlusOne",
            ownBonus(1, "Wondrous", "Amulet of natural armor +1", 0, 2000), "Amulet of natural armor +1",
            2000, 80, 0, false },
        CostCase { "BracersOfArmorPlusOne", ownBonus(1, "Wondrous", "Bracers of armor +1", 0, 1000),
            "Bracers of armor +1", 1000, 40, 0, false },
        // A bonus of no known price leaves the item at its own price, all of it magic.
        CostCase { "UnpricedOwnBonusKeepsItsPrice", ownBonus(1, "Wondrous", "Stone of luck", 2500, 0),
            "Stone of luck", 2500, 100, 0, false },
        // Armour and shields: bonus squared times 1,000 gp, masterwork 150 gp, as the catalogue prices them.
        CostCase { "PlusOneChainmail", { 1, false, false, "Armor", 150, "Chainmail", {} }, "+1 Chainmail",
            1300, 40, 1, true },
        CostCase { "PlusTwoHeavySteelShield", { 2, false, false, "Shield", 20, "Heavy steel shield", {} },
            "+2 Heavy steel shield", 4170, 160, 2, true },
        CostCase { "MasterworkShield", { 0, true, false, "Shield", 9, "Light steel shield", {} },
            "Masterwork Light steel shield", 159, 0, 0, true },
        CostCase { "TheEffectsExperienceReplacesTheComputedOne",
            { 3, true, false, "Weapon", 15, "Longsword", { shadow(), ghostTouch() } },
            "+3 Longsword (Shadow, Ghost touch)", 15 + 300 + 3750 + 25 * 2000, 75, 5, true },
        CostCase { "NoMasterworkNoBonusNoEffect", { 0, false, false, "Weapon", 15, "Longsword", {} },
            "Longsword", 15, 0, 0, false },
        // Masterwork is for weapons, armour and shields: a ring is never made masterwork.
        CostCase { "ARingIsNotMadeMasterwork", { 0, true, false, "Ring", 20, "Ring", {} }, "Ring", 20, 0, 0,
            false }),
    [](const testing::TestParamInfo<CostCase> &param) { return std::string(param.param.name); });

TEST(ItemEnchantment, TheCasterLevelIsTheHighestAndEachRequirementIsALine)
{
    const ItemEnchantment::Result result = ItemEnchantment::Calculate(
        { 1, false, false, "Weapon", 15, "Longsword", { shadow(), ghostTouch() } });
    EXPECT_EQ(result.casterLevel, 9);
    EXPECT_EQ(result.requirements, (QStringList { "Craft Magic Arms", "" }));
}

TEST(ItemEnchantment, TheEffectsMemoKeepsBonusFlagsAndEachEffectAndReadsBackTheNames)
{
    const ItemEnchantment::Choice choice { 2, true, true, "Weapon", 15, "Longsword",
        { shadow(), ghostTouch() } };
    const QString memo = ItemEnchantment::EffectsText(choice);
    EXPECT_EQ(memo, "E:2:1:1\n2:7:Shadow\n2:9:Ghost touch\n");
    EXPECT_EQ(ItemEnchantment::EffectsExpr(choice), "a();b();");
    EXPECT_EQ(ItemEnchantment::EffectNames(memo), (QStringList { "Shadow", "Ghost touch" }));
    // A name with a colon keeps it; a line of the earlier carriage-return form reads the same.
    EXPECT_EQ(ItemEnchantment::EffectNames(QStringLiteral("E:0:0:0\r\n3:4:Bane: dragons\r\n")),
        (QStringList { "Bane: dragons" }));
}

// The modifier lines as the catalogue's magic items carry them.
TEST(ItemEnchantment, AnItemsOwnBonusIsPricedByItsKind)
{
    const struct
    {
        const char *modifiers;
        qint64 perBonus;
    } cases[] = {
        { "D:1:1:7:206:AC:5:1:true:Add:true:Ring of protection +1:false:::deflection::AC = AC + (1);\r\n",
            2000 },
        { "D:1:1:7:207:Saves:5:1:true:Add:true:Cloak of resistance +1:false:::resistance::Saves = Saves + "
          "(1);\r\n",
            1000 },
        { "D:1:1:7:242:AC:5:1:true:Add:true:Amulet of natural armor +:false:::natural::AC = AC + (1);\r\n",
            2000 },
        { "D:1:1:7:243:AC:5:1:true:Add:true:Bracers of armor +1:false:::armor::AC = AC + (1);\r\n", 1000 },
        { "D:1:1:7:300:AC:5:1:true:Add:true:Stone:false:::luck::AC = AC + (1);\r\n", 2500 },
        { "D:1:1:7:301:Saves:5:1:true:Add:true:Stone:false:::luck::Saves = Saves + (1);\r\n", 2000 },
        { "D:1:1:7:302:Dex:5:2:true:Add:true:Gloves:false:::enhancement::Dex = Dex + (2);\r\n", 1000 },
        { "D:1:1:7:303:Speed:5:10:true:Add:true:Boots:false:::enhancement::Speed = Speed + (10);\r\n", 0 },
        { "", 0 },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.modifiers);
        EXPECT_EQ(ItemEnchantment::OwnBonusPrice(QLatin1String(row.modifiers)), row.perBonus);
    }
}

// A plain price kept by a Set stands, but where the earlier dialog kept a ring's or a cloak's whole price
// (and named it "+1 Ring of protection +1"): there the bonus its modifier gives comes out.
TEST(ItemEnchantment, AKeptPriceLosesTheOwnBonusOnlyWhereTheEarlierDialogKeptItWithIt)
{
    const char *ring
        = "D:1:1:7:206:AC:5:1:true:Add:true:Ring of protection +1:false:::deflection::AC = AC + (1);\r\n";
    const char *cloak
        = "D:1:1:7:207:Saves:5:1:true:Add:true:Cloak of resistance +1:false:::resistance::Saves = "
          "Saves + (1);\r\n";
    const struct
    {
        const char *what;
        qint64 kept;
        const char *name;
        const char *type;
        int enchantment;
        const char *modifiers;
        qint64 base;
    } cases[] = {
        { "ring left by the earlier dialog", 2000, "+1 Ring of protection +1", "Ring", 1, ring, 0 },
        { "cloak left by the earlier dialog", 1000, "+1 Cloak of resistance +1", "Wondrous", 1, cloak, 0 },
        { "ring with more than its bonus in the price", 5000, "+1 Ring of protection +1", "Ring", 1, ring,
            3000 },
        { "ring raised to +2 by the earlier dialog", 2000, "+2 Ring of protection +1", "Ring", 2, ring, 0 },
        { "ring set by today's dialog", 0, "Ring of protection +1", "Ring", 1, ring, 0 },
        { "ring the game master renamed", 2000, "Lucky ring", "Ring", 1, ring, 2000 },
        { "ring whose bonus is no plain number", 2000, "+1 Ring", "Ring", 1,
            "D:1:1:7:206:AC:5:Int_mod:true:Add:true:Ring:false:::deflection::AC = AC + (Int_mod);\r\n",
            2000 },
        { "ring of no priced bonus", 2000, "+1 Ring", "Ring", 1, "", 2000 },
        { "weapon", 15, "+1 Longsword", "Weapon", 1, "", 15 },
        { "armour", 150, "+1 Chainmail", "Armor", 1, ring, 150 },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ItemEnchantment::KeptBasePrice(row.kept, QLatin1String(row.name), QLatin1String(row.type),
                      row.enchantment, QLatin1String(row.modifiers)),
            row.base);
    }
}

// The bonus line the price is for takes the new number, as the carried item's own line: a copy of the
// catalogue's line would give way to the catalogue's number. Everything else of the memo is kept to the byte.
TEST(ItemEnchantment, TheOwnBonusLineFollowsANewBonus)
{
    const struct
    {
        const char *modifiers;
        int from;
        int to;
        const char *expected;
    } cases[] = {
        { "D:1:1:7:206:AC:5:1:true:Add:true:Ring +1:false:::deflection::AC = AC + (1);\r\n", 1, 2,
            "D:1:1:2:206:AC:5:2:true:Add:true:Ring +1:false:::deflection::AC = AC + (2);\r\n" },
        // Only the priced line changes; a line before it without such a price and one after stay.
        { "D:1:1:7:9:Speed:5:10:true:Add:true:Boots:false:::enhancement::Speed = Speed + (10);\r\n"
          "D:1:2:7:9:Saves:5:1:true:Add:true:Cloak:false:::resistance::Saves = Saves + (1);\r\n"
          "D:1:3:7:9:AC:5:1:true:Add:true:Cloak:false:::deflection::AC = AC + (1);\r\n",
            1, 3,
            "D:1:1:7:9:Speed:5:10:true:Add:true:Boots:false:::enhancement::Speed = Speed + (10);\r\n"
            "D:1:2:2:9:Saves:5:3:true:Add:true:Cloak:false:::resistance::Saves = Saves + (3);\r\n"
            "D:1:3:7:9:AC:5:1:true:Add:true:Cloak:false:::deflection::AC = AC + (1);\r\n" },
        // Not the old bonus, or a statement of the game master's own: left alone.
        { "D:1:1:7:206:AC:5:3:true:Add:true:Ring:false:::deflection::AC = AC + (3);\r\n", 1, 2,
            "D:1:1:7:206:AC:5:3:true:Add:true:Ring:false:::deflection::AC = AC + (3);\r\n" },
        { "D:1:1:7:206:AC:5:1:true:Add:true:Ring:false:::deflection::AC = AC + (1) + Level / 5;\r\n", 1, 2,
            "D:1:1:7:206:AC:5:1:true:Add:true:Ring:false:::deflection::AC = AC + (1) + Level / 5;\r\n" },
        { "D:1:1:7:303:Speed:5:1:true:Add:true:Boots:false:::enhancement::Speed = Speed + (1);\r\n", 1, 2,
            "D:1:1:7:303:Speed:5:1:true:Add:true:Boots:false:::enhancement::Speed = Speed + (1);\r\n" },
        { "", 1, 2, "" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.modifiers);
        EXPECT_EQ(ItemEnchantment::WithOwnBonus(QLatin1String(row.modifiers), row.from, row.to),
            QLatin1String(row.expected));
    }
}

// A weapon, armour or shield takes a special ability only with an enhancement bonus of +1 or more.
TEST(ItemEnchantment, ASpecialAbilityNeedsAPlusOneWeaponOrArmour)
{
    const struct
    {
        ItemEnchantment::Choice choice;
        bool refused;
    } cases[] = {
        { { 0, true, false, "Weapon", 15, "Longsword", { ghostTouch() } }, true },
        { { 0, true, false, "Armor", 150, "Chainmail", { shadowArmour() } }, true },
        { { 0, true, false, "Shield", 20, "Heavy steel shield", { shadowArmour() } }, true },
        { { 1, true, false, "Weapon", 15, "Longsword", { ghostTouch() } }, false },
        { { 0, true, false, "Weapon", 15, "Longsword", {} }, false },
        { { 0, false, false, "Wondrous", 100, "Cloak", { shadowArmour() } }, false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.choice.typeItem.toStdString() + " +" + std::to_string(row.choice.enchantment));
        const QString refusal = ItemEnchantment::Refusal(row.choice);
        EXPECT_EQ(!refusal.isEmpty(), row.refused) << refusal.toStdString();
    }
}

// Shield abilities for shields, armour ones for armour, weapon ones for the weapons they suit.
TEST(ItemEnchantment, AnEffectIsOfferedForTheKindsOfItemItSuits)
{
    const char *longsword = "V_DamageType=S\r\nV_WeapType=Melee\r\n";
    const char *dagger = "V_DamageType=P or S\r\nV_WeapType=Thrown\r\n";
    const char *longbow = "V_DamageType=P\r\nV_WeapType=Ranged\r\n";
    const char *warhammer = "V_DamageType=B\r\nV_WeapType=Melee\r\n";
    const struct
    {
        const char *applyFor;
        const char *typeItem;
        const char *subType;
        const char *vars;
        bool suits;
    } cases[] = {
        { "Shield", "Shield", "Shield", "", true },
        { "Shield", "Armor", "Medium", "", false },
        { "Armor", "Armor", "Medium", "", true },
        { "Armor", "Shield", "Shield", "", false },
        { "", "Armor", "Medium", "", true },
        { "", "Shield", "Shield", "", true },
        { "Melee", "Weapon", "Martial Melee", longsword, true },
        { "Melee", "Weapon", "Simple Melee", dagger, true },
        { "Melee", "Weapon", "Martial Ranged", longbow, false },
        { "Ranged", "Weapon", "Martial Ranged", longbow, true },
        { "Ranged", "Weapon", "Martial Melee", longsword, false },
        { "Thrown", "Weapon", "Simple Melee", dagger, true },
        { "Thrown", "Weapon", "Martial Melee", longsword, false },
        { "Piercing or slashing", "Weapon", "Martial Melee", longsword, true },
        { "Piercing or slashing", "Weapon", "Simple Melee", dagger, true },
        { "Piercing or slashing", "Weapon", "Martial Melee", warhammer, false },
        { "Slashing", "Weapon", "Martial Ranged", longbow, false },
        { "Slashing", "Weapon", "Natural Weapons", "V_DamageType=-\r\n", true },
        { "Melee", "Armor", "Medium", "", false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(std::string(row.applyFor) + " on " + row.typeItem + " " + row.vars);
        EXPECT_EQ(ItemEnchantment::Suits(QLatin1String(row.applyFor), QLatin1String(row.typeItem),
                      QLatin1String(row.subType), QLatin1String(row.vars)),
            row.suits);
    }
}

} // namespace
