#pragma once

// Sample creatures as the rule library's plain input, with every derived figure worked out by hand from
// the rules (dotted paths into the library's result). Shared by the tests of the library on plain objects
// and through the program's recalculation on the game database.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// A value inside a JSON tree by a dotted path; array elements by their index.
inline QJsonValue At(QJsonValue value, const QString &path)
{
    for (const QString &part : path.split(u'.')) {
        if (value.isArray())
            value = value.toArray().at(part.toInt());
        else
            value = value.toObject().value(part);
    }
    return value;
}

// The feat prerequisites the samples are checked against on plain objects.
inline constexpr const char *featRules = R"({ feats: {
    "Power Attack": { prereq: "Str 13" }, "Cleave": { prereq: "Str 13, Power Attack" },
    "Weapon Specialization": { prereq: "Weapon Focus, fighter level 4th" },
    "Weapon Finesse": { prereq: "base attack bonus +1" }, "Two-Weapon Fighting": { prereq: "Dex 15" },
    "Dodge": { prereq: "Dex 13" } } })";

struct SampleCreature
{
    const char *name;
    const char *creature;
    const char *expected; // dotted path -> value
};

inline constexpr SampleCreature sampleCreatures[] = {
    { "HumanFighter6",
        // Longsword and composite bow, chainmail and heavy shield; medium armour slows to 20 ft., and
        // Jump takes -6 for that speed.
        R"({ name: "Fighter", abilities: { Str: 16, Dex: 14, Con: 14, Intel: 10, Wis: 12, Cha: 8 },
             race: { name: "Human", size: "M", speed: 30 },
             classes: [{ name: "Fighter", level: 6, hitDie: 10, attackColumn: 1, goodSaves: "Fort", skillPoints: 2,
                         classSkills: ["Climb", "Jump", "Swim", "Ride", "Intimidate"] }],
             items: [{ name: "Longsword", type: "weapon", equipped: true, weight: 4, damage: "1d8", critRange: 19 },
                     { name: "Composite longbow", type: "weapon", equipped: true, weight: 3, damage: "1d8",
                       critMult: 3, ranged: true, composite: true, strRating: 2 },
                     { name: "Chainmail", type: "Armor", equipped: true, weight: 40, armourBonus: 5, maxDex: 2,
                       checkPenalty: -5, armourType: "medium" },
                     { name: "Heavy steel shield", type: "Shield", equipped: true, weight: 15, shieldBonus: 2,
                       checkPenalty: -2 },
                     { name: "Rope", type: "Gear", equipped: false, weight: 10 }],
             feats: [{ name: "Weapon Focus", subType: "Longsword" }, { name: "Power Attack" }, { name: "Cleave" },
                     { name: "Improved Initiative" }, { name: "Weapon Specialization", subType: "Longsword" }],
             skills: [{ name: "Climb", ranks: 8 }, { name: "Jump", ranks: 5 }, { name: "Swim", ranks: 2 },
                      { name: "Tumble", ranks: 2 }] })",
        R"({ "abilities.Str.mod": 3, "abilities.Dex.mod": 2, "abilities.Con.mod": 2, "abilities.Cha.mod": -1,
             "hitDice": 6, "hp": 49, "bab": 6, "baseAttacks": [6, 1],
             "baseSaves.Fort": 5, "saves.Fort": 7, "saves.Ref": 4, "saves.Will": 3,
             "ac": 19, "touch": 12, "flatFooted": 17, "initiative": 6, "grapple": 9,
             "attacks.0.attacks": [10, 5], "attacks.0.damage": "1d8+5", "attacks.0.critical": "19-20/x2",
             "attackRoutines.1.0.attacks": [8, 3], "attackRoutines.1.0.damage": "1d8+2",
             "attackRoutines.1.0.critical": "20/x3",
             "carried": 72, "capacity.light": 76, "capacity.heavy": 230, "load": "light", "speed": 20,
             "maxDex": 2, "checkPenalty": -7,
             "skills.Climb.total": 4, "skills.Climb.max": 9, "skills.Jump.total": -5, "skills.Swim.total": -9,
             "skills.Tumble.total": -1, "skills.Tumble.max": 4.5, "skills.Tumble.classSkill": false,
             "skillPoints": 18, "featsAllowed": 3, "feats.2.qualified": true, "feats.4.qualified": true,
             "cr": 6, "xpForNextLevel": 21000 })" },
    { "HalflingRogue3Wizard2Shaken",
        // Two weapons with the feat and a light off-hand weapon; finesse; a deflection ring; Small: the
        // weapons and armour, listed at their Medium weights, weigh half (7.5 + 1 + 0.5 lb.), and a light
        // load is 3/4 of the Medium 26 lb. for Strength 8. Dodge counts against one chosen foe only, so not
        // in the figures. Jump: -1 Str, 1 rank, +2 from Tumble, -2 shaken, -6 for a speed of 20 ft.
        // Initiative, a Dexterity check: +3 Dex, -2 shaken.
        R"({ name: "Halfling", abilities: { Str: 10, Dex: 15, Con: 12, Intel: 16, Wis: 10, Cha: 12 },
             race: { name: "Halfling", size: "S", speed: 20, abilityAdj: { Str: -2, Dex: 2 },
                     modifiers: [{ target: "Saves", value: 1, type: "luck" }] },
             classes: [{ name: "Rogue", level: 3, hitDie: 6, attackColumn: 2, goodSaves: "Ref", skillPoints: 8,
                         classSkills: ["Hide", "Move Silently", "Tumble", "Bluff", "Diplomacy", "Search"] },
                       { name: "Wizard", level: 2, hitDie: 4, attackColumn: 3, goodSaves: "Will", skillPoints: 2,
                         classSkills: ["Spellcraft", "Concentration"], spellAbility: "Intel",
                         spellsPerDay: [[3, 1], [4, 2]] }],
             items: [{ name: "Leather armor", type: "armour", equipped: true, weight: 15, armourBonus: 2, maxDex: 6,
                       armourType: "light" },
                     { name: "Short sword", type: "weapon", equipped: true, weight: 2, damage: "1d4", critRange: 19,
                       light: true },
                     { name: "Dagger", type: "weapon", equipped: true, hand: "off", weight: 1, damage: "1d3",
                       critRange: 19, light: true },
                     { name: "Ring of protection +1", type: "gear", equipped: true,
                       modifiers: [{ target: "AC", value: 1, type: "deflection" }] }],
             feats: [{ name: "Weapon Finesse" }, { name: "Two-Weapon Fighting" }, { name: "Dodge" }],
             skills: [{ name: "Hide", ranks: 6 }, { name: "Move Silently", ranks: 6 }, { name: "Tumble", ranks: 6 },
                      { name: "Bluff", ranks: 5 }, { name: "Diplomacy", ranks: 2 }, { name: "Spellcraft", ranks: 4 },
                      { name: "Jump", ranks: 1 }],
             conditions: [{ name: "Shaken", roundsLeft: 3 }] })",
        R"({ "size": "S", "abilities.Str.score": 8, "abilities.Dex.score": 17, "abilities.Intel.mod": 3,
             "hitDice": 5, "hp": 23, "bab": 3, "baseSaves.Ref": 3, "baseSaves.Will": 4,
             "saves.Fort": 1, "saves.Ref": 5, "saves.Will": 3,
             "ac": 17, "touch": 15, "flatFooted": 14, "initiative": 1, "grapple": -2,
             "attacks.0.attacks": [3], "attacks.0.damage": "1d4-1", "attacks.0.critical": "19-20/x2",
             "attacks.1.hand": "off", "attacks.1.attacks": [3], "attacks.1.damage": "1d3-1",
             "capacity.heavy": 60, "capacity.light": 19.5, "carried": 9, "load": "light", "speed": 20,
             "skills.Hide.total": 11, "skills.Move Silently.total": 7, "skills.Tumble.total": 7,
             "skills.Bluff.total": 4, "skills.Diplomacy.total": 3, "skills.Spellcraft.total": 5,
             "skills.Jump.total": -6, "skills.Jump.max": 4, "skills.Spellcraft.classSkill": true,
             "feats.0.qualified": true, "feats.1.qualified": true, "feats.2.qualified": true,
             "spells.Wizard.perDay": [4, 3, null, null, null, null, null, null, null, null],
             "skillPoints": 76, "cr": 5 })" },
    { "OgreWithRacialDice",
        // Large giant: racial hit dice at their average, natural armour, a two-handed greatclub.
        R"({ name: "Ogre", abilities: { Str: 21, Dex: 8, Con: 15, Intel: 6, Wis: 10, Cha: 7 },
             race: { name: "Ogre", size: "L", speed: 40, naturalArmour: 5, hitDice: 4, hitDie: 8, attackColumn: 2,
                     goodSaves: "Fort", cr: 3 },
             items: [{ name: "Hide armor", type: "armour", equipped: true, weight: 25, armourBonus: 3, maxDex: 4,
                       checkPenalty: -3, armourType: "medium" },
                     { name: "Greatclub", type: "weapon", equipped: true, weight: 16, damage: "2d8", twoHanded: true }],
             feats: [{ name: "Toughness" }, { name: "Weapon Focus", subType: "Greatclub" }],
             skills: [{ name: "Climb", ranks: 3 }, { name: "Listen", ranks: 2 }, { name: "Spot", ranks: 2 }] })",
        R"({ "size": "L", "hitDice": 4, "hp": 29, "bab": 3, "saves.Fort": 6, "saves.Ref": 0, "saves.Will": 1,
             "ac": 16, "touch": 8, "flatFooted": 16, "initiative": -1, "grapple": 12,
             "attacks.0.attacks": [8], "attacks.0.damage": "2d8+7", "attacks.0.critical": "20/x2",
             "capacity.heavy": 920, "load": "light", "speed": 30,
             "skills.Climb.total": 5, "skills.Climb.max": 3.5, "skills.Climb.overMax": false,
             "skills.Listen.total": 2, "cr": 3, "skillPoints": 0, "featsAllowed": 2 })" },
    { "BrownBearNaturalAttacks",
        // Two claws as primary natural attacks, the bite secondary: -5 and half Strength.
        R"({ name: "Brown bear", abilities: { Str: 27, Dex: 13, Con: 19, Intel: 2, Wis: 12, Cha: 6 },
             race: { name: "Brown bear", size: "L", speed: 40, naturalArmour: 5, hitDice: 6, hitDie: 8, attackColumn: 2,
                     goodSaves: "Fort,Ref", cr: 4 },
             items: [{ name: "Claw", type: "weapon", equipped: true, natural: true, damage: "1d8" },
                     { name: "Bite", type: "weapon", equipped: true, natural: true, damage: "2d6" }],
             attackRoutines: [[{ item: 0, numRepeat: 2 }, { item: 1, secondary: true }]] })",
        R"({ "hp": 51, "bab": 4, "saves.Fort": 9, "saves.Ref": 6, "saves.Will": 3,
             "ac": 15, "touch": 10, "flatFooted": 14, "grapple": 16, "speed": 40, "cr": 4,
             "attacks.0.attacks": [11], "attacks.0.repeat": 2, "attacks.0.damage": "1d8+8",
             "attacks.1.hand": "secondary", "attacks.1.attacks": [6], "attacks.1.damage": "2d6+4" })" },
    { "IncorporealWithoutStrength",
        // No Strength: no grapple, a touch on Dexterity; a deflection bonus given as an expression; an
        // expression that is not arithmetic on the abilities counts nothing.
        R"js({ name: "Shadow", abilities: { Str: null, Dex: 14, Con: null, Intel: 6, Wis: 12, Cha: 13 },
             race: { name: "Shadow", hitDice: 3, hitDie: 12, attackColumn: 3, goodSaves: "Will",
                     modifiers: [{ target: "AC", type: "deflection", expr: "Math.max(1, Cha_mod)" },
                                 { target: "Init", expr: "globalThis.hacked = 5" }] },
             items: [{ name: "Incorporeal touch", type: "weapon", equipped: true, natural: true, damage: "1d6",
                       attackAbility: "Dex" }] })js",
        R"({ "abilities.Str.mod": null, "abilities.Con.mod": null, "hp": 19, "grapple": null, "initiative": 2,
             "ac": 13, "touch": 13, "flatFooted": 11, "saves.Fort": 1, "saves.Will": 4,
             "attacks.0.attacks": [3], "attacks.0.damage": "1d6" })" },
    { "FatiguedClericUnderHeavyLoad",
        // Fatigue lowers Strength below Power Attack's need and into a heavy load.
        R"({ name: "Cleric", abilities: { Str: 14, Dex: 10, Con: 14, Intel: 10, Wis: 16, Cha: 10 },
             race: { name: "Human", speed: 30 },
             classes: [{ name: "Cleric", level: 5, hitDie: 8, attackColumn: 2, goodSaves: "Fort;Will", skillPoints: 2,
                         classSkills: ["Concentration", "Heal", "Spellcraft", "Diplomacy"], spellAbility: "Wis",
                         spellsPerDay: [[3, 1], [4, 2], [4, 2, 1], [5, 3, 2], [5, 3, 2, 1]] }],
             items: [{ name: "Breastplate", type: "armour", equipped: true, weight: 30, armourBonus: 5, maxDex: 3,
                       checkPenalty: -4, armourType: "medium" },
                     { name: "Heavy steel shield", type: "shield", equipped: true, weight: 15, shieldBonus: 2,
                       checkPenalty: -2 },
                     { name: "Heavy mace", type: "weapon", equipped: true, weight: 8, damage: "1d8" },
                     { name: "Backpack", type: "gear", weight: 60 }],
             feats: [{ name: "Power Attack" }, { name: "Cleave" }],
             skills: [{ name: "Concentration", ranks: 8 }, { name: "Heal", ranks: 4 }, { name: "Climb", ranks: 5 },
                      { name: "Spellcraft", ranks: 2 }],
             conditions: [{ name: "Fatigued" }] })",
        R"({ "abilities.Str.score": 12, "abilities.Dex.mod": -1, "hp": 36, "bab": 3,
             "saves.Fort": 6, "saves.Ref": 0, "saves.Will": 7,
             "carried": 113, "capacity.medium": 86, "capacity.heavy": 130, "load": "heavy", "speed": 20,
             "maxDex": 1, "checkPenalty": -6, "ac": 16, "touch": 9, "flatFooted": 16, "grapple": 4,
             "attacks.0.attacks": [4], "attacks.0.damage": "1d8+1",
             "skills.Concentration.total": 10, "skills.Heal.total": 7, "skills.Climb.total": 0,
             "skills.Climb.overMax": true, "skills.Spellcraft.total": 2,
             "spells.Cleric.perDay": [5, 4, 3, 2, null, null, null, null, null, null],
             "feats.0.qualified": false, "feats.0.missing": ["Str 13"], "feats.1.missing": ["Str 13"],
             "skillPoints": 16 })" },
};

// Characters of the starter classes, checked through the program's own path only: their figures come from
// the starter rules' class features (the monk's AC bonus, fast movement, divine grace, uncanny dodge) and
// catalogue items ("catalogue" names an items row; "vars" changes its Vars), which plain objects do not
// have. Classes give only name and level. Each figure is worked out by hand from the d20 rules.
inline constexpr SampleCreature starterCharacters[] = {
    { "HumanMonk5Unarmed",
        // No armour, no load: the monk's AC bonus (Wis +3, and +1 from 5th level) and fast movement (+10 ft.
        // from 3rd) count; unarmed damage 1d8 from 4th level. Hit points: 8 + 4 x 4.5 (average, rounded
        // down over the sum) + Con 1 x 5 = 31. Base attack 5 x 3/4 = 3, good saves 2 + 5/2 = 4 each.
        // Jump: 4 ranks + Str 2 + 4 for 40 ft. + 2 from 8 ranks of Tumble.
        R"js({ name: "Monk", abilities: { Str: 14, Dex: 14, Con: 12, Intel: 10, Wis: 16, Cha: 8 },
             race: { name: "Human", size: "M", speed: 30 }, classes: [{ name: "Monk", level: 5 }],
             skills: [{ name: "Tumble", ranks: 8 }, { name: "Jump", ranks: 4 }] })js",
        R"js({ "hp": 31, "bab": 3, "saves.Fort": 5, "saves.Ref": 6, "saves.Will": 7,
             "ac": 16, "touch": 16, "flatFooted": 14, "speed": 40, "initiative": 2, "grapple": 5,
             "attacks.0.name": "Unarmed strike", "attacks.0.attacks": [5], "attacks.0.damage": "1d8+2",
             "attacks.0.critical": "20/x2",
             "skills.Tumble.total": 10, "skills.Jump.total": 12, "cr": 5 })js" },
    { "HumanBarbarian4InHideArmour",
        // Fast movement before armour slows: 30 + 10 = 40 ft., hide armour (medium) leaves 30. Uncanny
        // dodge (2nd) keeps Dex in flat-footed AC. Hit points 12 + 3 x 6.5 + Con 2 x 4 = 39. Greataxe two-
        // handed: Str 3 x 1.5 = 4. Climb and Jump take hide armour's -3; Jump +0 for 30 ft.
        R"js({ name: "Barbarian", abilities: { Str: 16, Dex: 14, Con: 14, Intel: 8, Wis: 12, Cha: 10 },
             race: { name: "Human", size: "M", speed: 30 }, classes: [{ name: "Barbarian", level: 4 }],
             items: [{ catalogue: "Hide armor", equipped: true }, { catalogue: "Greataxe", equipped: true }],
             skills: [{ name: "Climb", ranks: 4 }, { name: "Jump", ranks: 4 }] })js",
        R"js({ "hp": 39, "bab": 4, "saves.Fort": 6, "saves.Ref": 3, "saves.Will": 2, "speed": 30, "load": "light",
             "ac": 15, "touch": 12, "flatFooted": 15, "grapple": 7,
             "attacks.0.attacks": [7], "attacks.0.damage": "1d12+4", "attacks.0.critical": "20/x3",
             "skills.Climb.total": 4, "skills.Jump.total": 4, "cr": 4 })js" },
    { "HumanPaladin2WithCharisma",
        // Divine grace (2nd): Cha +3 on every save. Chainmail (+5, medium: 20 ft.) and a heavy steel shield
        // (+2); 59 lb. is a light load for Str 15 (66 lb.). Hit points 10 + 5.5 + Con 1 x 2 = 17.
        R"js({ name: "Paladin", abilities: { Str: 15, Dex: 10, Con: 12, Intel: 8, Wis: 12, Cha: 16 },
             race: { name: "Human", size: "M", speed: 30 }, classes: [{ name: "Paladin", level: 2 }],
             items: [{ catalogue: "Chainmail", equipped: true }, { catalogue: "Heavy steel shield", equipped: true },
                     { catalogue: "Longsword", equipped: true }] })js",
        R"js({ "hp": 17, "bab": 2, "saves.Fort": 7, "saves.Ref": 3, "saves.Will": 4,
             "ac": 17, "touch": 10, "flatFooted": 17, "speed": 20, "load": "light", "checkPenalty": -7,
             "attacks.0.attacks": [4], "attacks.0.damage": "1d8+2", "attacks.0.critical": "19-20/x2", "cr": 2 })js" },
    { "HumanRogue3RapierFinesse",
        // Weapon Finesse takes the rapier although it is not light: Dex 3 + base attack 2 = +5, damage with
        // Str 0. Hit points 6 + 2 x 3.5 + Con 1 x 3 = 16. Leather armour: no check penalty.
        R"js({ name: "Rogue", abilities: { Str: 10, Dex: 16, Con: 12, Intel: 14, Wis: 10, Cha: 12 },
             race: { name: "Human", size: "M", speed: 30 }, classes: [{ name: "Rogue", level: 3 }],
             items: [{ catalogue: "Rapier", equipped: true }, { catalogue: "Leather armor", equipped: true }],
             feats: [{ name: "Weapon Finesse" }], skills: [{ name: "Tumble", ranks: 6 }] })js",
        R"js({ "hp": 16, "bab": 2, "saves.Fort": 2, "saves.Ref": 6, "saves.Will": 1,
             "ac": 15, "touch": 13, "flatFooted": 12, "initiative": 3, "grapple": 2,
             "attacks.0.attacks": [5], "attacks.0.damage": "1d6", "attacks.0.critical": "18-20/x2",
             "skills.Tumble.total": 9, "feats.0.qualified": true })js" },
    { "HumanRanger2CompositeBow",
        // A composite longbow made for Str +2 adds the ranger's Str 2 to damage; the attack takes Dex 3.
        // Studded leather +3 (max Dex 5). Hit points 8 + 4.5 + Con 1 x 2 = 14.
        R"js({ name: "Ranger", abilities: { Str: 14, Dex: 16, Con: 12, Intel: 10, Wis: 12, Cha: 8 },
             race: { name: "Human", size: "M", speed: 30 }, classes: [{ name: "Ranger", level: 2 }],
             items: [{ catalogue: "Composite longbow", equipped: true, vars: { V_StrRating: "2" } },
                     { catalogue: "Arrows (20)", equipped: true }, { catalogue: "Studded leather", equipped: true }] })js",
        R"js({ "hp": 14, "bab": 2, "saves.Fort": 4, "saves.Ref": 6, "saves.Will": 1,
             "ac": 16, "touch": 13, "flatFooted": 13, "speed": 30, "carried": 26,
             "attacks.0.name": "Composite longbow", "attacks.0.attacks": [5], "attacks.0.damage": "1d8+2",
             "attacks.0.critical": "20/x3" })js" },
    { "SmallHalflingBard3SkillFocus",
        // Halfling (Small, 20 ft., Str -2, Dex +2, +1 on saves, +1 with thrown weapons and slings). Skill
        // Focus on a Perform subject longer than 20 characters. Her gear made for her size: leather armour
        // 7.5, short sword 1, sling 0, bullets 2.5 lb., a backpack a quarter of 2 and an instrument 3 lb. as
        // listed: 14.5 lb., a light load for Str 8 Small (3/4 of 26 = 19.5 lb.). Sling: base attack 2 + Dex 3 + size
        // 1 + 1 = +7, Small damage 1d3 and the Strength penalty; short sword 2 - 1 + 1 = +2. Hit points
        // 6 + 2 x 3.5 + Con 1 x 3 = 16. Bard 3: 3 and 1 spells, +1 first-level for Cha 16.
        R"js({ name: "Bard", abilities: { Str: 10, Dex: 14, Con: 12, Intel: 12, Wis: 10, Cha: 16 },
             race: { name: "Halfling", size: "S", speed: 20, abilityAdj: { Str: -2, Dex: 2 },
                     modifiers: [{ target: "Saves", value: 1, type: "racial" },
                                 { target: "Thrown", value: 1, type: "racial" },
                                 { target: "Skill:MoveSilently", value: 2, type: "racial" }] },
             classes: [{ name: "Bard", level: 3 }],
             items: [{ catalogue: "Short sword", equipped: true }, { catalogue: "Sling", equipped: true },
                     { catalogue: "Sling bullets (10)", equipped: true }, { catalogue: "Leather armor", equipped: true },
                     { catalogue: "Backpack" }, { catalogue: "Musical instrument" }],
             feats: [{ name: "Skill Focus", subType: "Perform (string instruments)" }],
             skills: [{ name: "Perform (string instruments)", ranks: 6 }, { name: "Move Silently", ranks: 3 },
                      { name: "Hide", ranks: 3 }] })js",
        R"js({ "size": "S", "hp": 16, "bab": 2, "saves.Fort": 3, "saves.Ref": 7, "saves.Will": 4,
             "ac": 16, "touch": 14, "flatFooted": 13, "grapple": -3, "carried": 14.5, "capacity.light": 19.5,
             "load": "light", "speed": 20, "checkPenalty": 0,
             "attacks.0.attacks": [2], "attacks.0.damage": "1d4-1", "attackRoutines.1.0.name": "Sling",
             "attackRoutines.1.0.attacks": [7], "attackRoutines.1.0.damage": "1d3-1",
             "skills.Perform (string instruments).total": 12, "skills.Move Silently.total": 8,
             "skills.Hide.total": 10,
             "spells.Bard.perDay": [3, 2, null, null, null, null, null, null, null, null], "cr": 3 })js" },
    { "HumanCleric3InMagicArmour",
        // +1 chainmail (5 + 1, check -5, masterwork -4) and a +1 heavy steel shield (2 + 1, check -2,
        // masterwork -1): check penalty -5. 63 lb. is a light load for Str 15. Hit points 8 + 2 x 4.5 +
        // Con 1 x 3 = 20. Spells 4/2/1, +1 of levels 1 and 2 for Wis 16, and a domain slot each.
        R"js({ name: "Cleric", abilities: { Str: 15, Dex: 10, Con: 12, Intel: 10, Wis: 16, Cha: 12 },
             race: { name: "Human", size: "M", speed: 30 }, classes: [{ name: "Cleric", level: 3 }],
             items: [{ catalogue: "+1 chainmail", equipped: true }, { catalogue: "+1 heavy steel shield", equipped: true },
                     { catalogue: "Heavy mace", equipped: true }],
             skills: [{ name: "Climb", ranks: 2 }] })js",
        R"js({ "hp": 20, "bab": 2, "saves.Fort": 4, "saves.Ref": 1, "saves.Will": 6,
             "ac": 19, "touch": 10, "flatFooted": 19, "speed": 20, "load": "light", "checkPenalty": -5,
             "skills.Climb.total": -1, "attacks.0.attacks": [4], "attacks.0.damage": "1d8+2",
             "spells.Cleric.perDay": [4, 4, 3, null, null, null, null, null, null, null] })js" },
    { "GnomeWizard2WithBracers",
        // Gnome (Small, Str -2, Con +2). Bracers of armor +1: an armour bonus from an item that is no
        // armour, so not in touch AC. No weapon: a Small unarmed strike, 1d2, Str -1. Hit points 4 + 2.5 +
        // Con 2 x 2 = 10. Spells 4/2, +1 first-level for Int 16.
        R"js({ name: "Wizard", abilities: { Str: 10, Dex: 14, Con: 12, Intel: 16, Wis: 10, Cha: 10 },
             race: { name: "Gnome", size: "S", speed: 20, abilityAdj: { Str: -2, Con: 2 } },
             classes: [{ name: "Wizard", level: 2 }],
             items: [{ catalogue: "Bracers of armor +1", equipped: true }] })js",
        R"js({ "hp": 10, "bab": 1, "saves.Fort": 2, "saves.Ref": 2, "saves.Will": 3,
             "ac": 14, "touch": 13, "flatFooted": 12, "grapple": -4,
             "attacks.0.name": "Unarmed strike", "attacks.0.attacks": [1], "attacks.0.damage": "1d2-1",
             "spells.Wizard.perDay": [4, 3, null, null, null, null, null, null, null, null] })js" },
    { "HumanFighter8ImprovedCriticalAndCrossbow",
        // Improved Critical (longsword) doubles 19-20 to 17-20. The light crossbow shoots once a round (the
        // reload takes the rest), at base attack 8 + Dex 2, no Strength. Hit points 10 + 7 x 5.5 + Con 2 x 8
        // = 64. Chain shirt +4 (light).
        R"js({ name: "Fighter", abilities: { Str: 16, Dex: 14, Con: 14, Intel: 10, Wis: 10, Cha: 10 },
             race: { name: "Human", size: "M", speed: 30 }, classes: [{ name: "Fighter", level: 8 }],
             items: [{ catalogue: "Longsword", equipped: true }, { catalogue: "Light crossbow", equipped: true },
                     { catalogue: "Crossbow bolts (10)", equipped: true }, { catalogue: "Chain shirt", equipped: true }],
             feats: [{ name: "Improved Critical", subType: "Longsword" }] })js",
        R"js({ "hp": 64, "bab": 8, "saves.Fort": 8, "saves.Ref": 4, "saves.Will": 2,
             "ac": 16, "touch": 12, "flatFooted": 14, "grapple": 11, "speed": 30,
             "attacks.0.attacks": [11, 6], "attacks.0.damage": "1d8+3", "attacks.0.critical": "17-20/x2",
             "attackRoutines.1.0.name": "Light crossbow", "attackRoutines.1.0.attacks": [10],
             "attackRoutines.1.0.damage": "1d8", "attackRoutines.1.0.critical": "19-20/x2",
             "feats.0.qualified": true, "cr": 8 })js" },
};
