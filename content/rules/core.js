// ---- d20 rule core ------------------------------------------------------------------------------
//
// Plain objects in, derived figures out: no host functions, no program variables, no database. The
// entries the program calls (rules/entries.js) read a creature into the input shape below, call
// D20.compute and write the figures back.
//
// Input creature (every part optional):
//   name, size ("F" "D" "T" "S" "M" "L" "H" "G" "C"), speed, hpOption ("average" | "rolled"),
//   hpRolls [one roll per hit die, racial dice first], hpBase (a stored dice total, used instead),
//   xp (experience points),
//   abilities { Str, Dex, Con, Intel, Wis, Cha } (null for a nonability), attackRoutines
//   [ [ { item (index into items), secondary, hand, numRepeat, melee ("Melee" "Ranged") } ] ],
//   race { name, size, speed, steadySpeed, naturalArmour, hitDice, hitDie, attackColumn, goodSaves,
//          abilityAdj {Str..}, cr, levelAdjustment, skillPointsPerLevel, bonusFeats, modifiers [] },
//   classes [ { name, level, hitDie, attackColumn (1 good, 2 average, 3 poor), goodSaves "Fort;Will",
//               skillPoints, classSkills [names], spellAbility, spellsPerDay [per class level
//               [spell level 0..9, null where none]], domainSlots, bonusFeats, npc,
//               features [ { name, level, modifiers [] } ] (the class features up to its level) } ],
//   monster (true: no class die counts in full, as for a monster kind's warriors),
//   items [ { name, type ("weapon" "armour" "shield" "gear"), equipped, qty, weight, enhancement,
//             armourBonus, armourType ("light" "medium" "heavy"), maxDex, checkPenalty, shieldBonus,
//             damage "1d8", critRange 19, critMult 2, ranged, thrown, composite, strRating, light,
//             twoHanded, hand ("primary" "off" "both"), attackBonus, baseName, natural, secondary,
//             attackAbility, ammunition, crossbow, modifiers [] } ] (weight: a Medium item's;
//             a Small creature's weapons, armour and shields weigh half),
//   feats [ { name, subType } ], skills [ { name, ranks } ], conditions [ { name, roundsLeft,
//   modifiers [] } ], modifiers [],
// and the rule definitions (D20.compute's second argument, also optional):
//   { skills { name: { ability, armourCheck, trainedOnly } }, feats { name: { prereq } },
//     synergies [ [from, to] ] }.
// A modifier is { target, value, type, source, expr, active }: an expression, when given, is its value
// over the ability names ("Math.max(1, Cha_mod)"); `active`, when given, says when it counts, over the
// ability names and V_Armored (armour, a shield or more than a light load), V_HeavyArmor and
// V_HeavyLoad ("V_Armored != 1"); target "Str" "AC" "Fort" "Saves" "Attack" "Melee" "Ranged"
// "Thrown" (thrown weapons and slings) "Damage" "Init" "Grapple" "Speed" "Hp" "Skills" "Checks" (skill and
// ability checks, initiative among them) or
// "Skill:<name>".

var D20 = (function () {
    "use strict";

    var abilityNames = ["Str", "Dex", "Con", "Intel", "Wis", "Cha"];

    var sizes = {
        F: { name: "Fine", mod: 8, grapple: -16, hide: 16, carry: 0.125, quadrupedCarry: 0.25 },
        D: { name: "Diminutive", mod: 4, grapple: -12, hide: 12, carry: 0.25, quadrupedCarry: 0.5 },
        T: { name: "Tiny", mod: 2, grapple: -8, hide: 8, carry: 0.5, quadrupedCarry: 0.75 },
        S: { name: "Small", mod: 1, grapple: -4, hide: 4, carry: 0.75, quadrupedCarry: 1 },
        M: { name: "Medium", mod: 0, grapple: 0, hide: 0, carry: 1, quadrupedCarry: 1.5 },
        L: { name: "Large", mod: -1, grapple: 4, hide: -4, carry: 2, quadrupedCarry: 3 },
        H: { name: "Huge", mod: -2, grapple: 8, hide: -8, carry: 4, quadrupedCarry: 6 },
        G: { name: "Gargantuan", mod: -4, grapple: 12, hide: -12, carry: 8, quadrupedCarry: 12 },
        C: { name: "Colossal", mod: -8, grapple: 16, hide: -16, carry: 16, quadrupedCarry: 24 }
    };

    // Bonus types whose modifiers add up; every other type counts its best bonus once. Penalties
    // always add up.
    var stackingTypes = { dodge: true, circumstance: true, untyped: true, "": true };

    // Conditions of the core rules and what they do; a condition row may add modifiers of its own.
    var conditionRules = {
        blinded: { losesDex: true, modifiers: [["AC", -2]] },
        cowering: { losesDex: true, modifiers: [["AC", -2]] },
        stunned: { losesDex: true, modifiers: [["AC", -2]] },
        "flat-footed": { losesDex: true },
        dazzled: { modifiers: [["Attack", -1], ["Skill:Search", -1], ["Skill:Spot", -1]] },
        deafened: { modifiers: [["Init", -4]] },
        entangled: { modifiers: [["Attack", -2], ["Dex", -4]] },
        fatigued: { modifiers: [["Str", -2], ["Dex", -2]] },
        exhausted: { modifiers: [["Str", -6], ["Dex", -6]] },
        shaken: { modifiers: [["Attack", -2], ["Saves", -2], ["Checks", -2]] },
        frightened: { modifiers: [["Attack", -2], ["Saves", -2], ["Checks", -2]] },
        panicked: { modifiers: [["Attack", -2], ["Saves", -2], ["Checks", -2]] },
        sickened: { modifiers: [["Attack", -2], ["Damage", -2], ["Saves", -2], ["Checks", -2]] },
        prone: { modifiers: [["Melee", -4]] },
        helpless: { losesDex: true, dexZero: true },
        // Helpless too: an unconscious creature, so a dying or stable one, and a dead one.
        unconscious: { losesDex: true, dexZero: true },
        dying: { losesDex: true, dexZero: true },
        stable: { losesDex: true, dexZero: true },
        dead: { losesDex: true, dexZero: true },
        paralyzed: { losesDex: true, dexZero: true, strZero: true },
        "fighting defensively": { modifiers: [["Attack", -4], ["AC", 2, "dodge"]] },
        "total defense": { modifiers: [["AC", 4, "dodge"]] },
        charging: { modifiers: [["Attack", 2], ["AC", -2]] }
    };

    // Feats of the core rules whose effect is a plain modifier. `subject` names the weapon or skill
    // the feat was taken for. Dodge is not here: its bonus holds against one chosen foe only.
    var featRules = {
        "improved initiative": function () { return [["Init", 4]]; },
        "great fortitude": function () { return [["Fort", 2]]; },
        "lightning reflexes": function () { return [["Ref", 2]]; },
        "iron will": function () { return [["Will", 2]]; },
        toughness: function () { return [["Hp", 3]]; },
        alertness: function () { return [["Skill:Listen", 2], ["Skill:Spot", 2]]; },
        "skill focus": function (subject) { return subject ? [["Skill:" + subject, 3]] : []; },
        acrobatic: function () { return [["Skill:Jump", 2], ["Skill:Tumble", 2]]; },
        athletic: function () { return [["Skill:Climb", 2], ["Skill:Swim", 2]]; },
        stealthy: function () { return [["Skill:Hide", 2], ["Skill:Move Silently", 2]]; },
        "improved unarmed strike": function () { return []; }
    };

    // Skill synergies that hold without a circumstance: 5 ranks in the first give +2 to the second.
    var coreSynergies = [
        ["Bluff", "Diplomacy"], ["Bluff", "Intimidate"], ["Bluff", "Sleight of Hand"],
        ["Handle Animal", "Ride"], ["Jump", "Tumble"], ["Knowledge (arcana)", "Spellcraft"],
        ["Knowledge (local)", "Gather Information"], ["Knowledge (nobility and royalty)", "Diplomacy"],
        ["Sense Motive", "Diplomacy"], ["Survival", "Knowledge (nature)"], ["Tumble", "Balance"],
        ["Tumble", "Jump"]
    ];

    var coreSkills = {
        "Appraise": { ability: "Intel" }, "Balance": { ability: "Dex", armourCheck: 1 },
        "Bluff": { ability: "Cha" }, "Climb": { ability: "Str", armourCheck: 1 },
        "Concentration": { ability: "Con" }, "Craft": { ability: "Intel" },
        "Decipher Script": { ability: "Intel", trainedOnly: true }, "Diplomacy": { ability: "Cha" },
        "Disable Device": { ability: "Intel", trainedOnly: true }, "Disguise": { ability: "Cha" },
        "Escape Artist": { ability: "Dex", armourCheck: 1 }, "Forgery": { ability: "Intel" },
        "Gather Information": { ability: "Cha" },
        "Handle Animal": { ability: "Cha", trainedOnly: true }, "Heal": { ability: "Wis" },
        "Hide": { ability: "Dex", armourCheck: 1 }, "Intimidate": { ability: "Cha" },
        "Jump": { ability: "Str", armourCheck: 1 }, "Knowledge": { ability: "Intel", trainedOnly: true },
        "Listen": { ability: "Wis" }, "Move Silently": { ability: "Dex", armourCheck: 1 },
        "Open Lock": { ability: "Dex", trainedOnly: true }, "Perform": { ability: "Cha" },
        "Profession": { ability: "Wis", trainedOnly: true }, "Ride": { ability: "Dex" },
        "Search": { ability: "Intel" }, "Sense Motive": { ability: "Wis" },
        "Sleight of Hand": { ability: "Dex", armourCheck: 1, trainedOnly: true },
        "Spellcraft": { ability: "Intel", trainedOnly: true }, "Spot": { ability: "Wis" },
        "Survival": { ability: "Wis" }, "Swim": { ability: "Str", armourCheck: 2 },
        "Tumble": { ability: "Dex", armourCheck: 1, trainedOnly: true },
        "Use Magic Device": { ability: "Cha", trainedOnly: true }, "Use Rope": { ability: "Dex" }
    };

    function num(value, fallback) {
        var n = Number(value);
        return value === null || value === undefined || value === "" || isNaN(n) ? fallback : n;
    }

    function lower(text) {
        return String(text === null || text === undefined ? "" : text).trim().toLowerCase();
    }

    function abilityModifier(score) {
        if (score === null || score === undefined)
            return 0;
        return Math.floor((score - 10) / 2);
    }

    function sizeOf(letter) {
        var key = String(letter || "M").charAt(0).toUpperCase();
        return sizes[key] ? { letter: key, rules: sizes[key] } : { letter: "M", rules: sizes.M };
    }

    // ---- Modifiers and stacking ----

    function modifier(target, value, type, source, expr, active) {
        var m = { target: target, value: num(value, 0), type: lower(type || "untyped"), source: source || "" };
        if (expr)
            m.expr = String(expr);
        // A line that counts only in some state waits until that state is known (see activeModifiers).
        if (active && lower(active) !== "true") {
            m.active = String(active);
            m.inactive = true;
        }
        return m;
    }

    // The value of a modifier given as an expression over the creature's abilities ("Math.max(1,
    // Cha_mod)"). Only arithmetic on those names is evaluated; anything else counts 0.
    function expressionValue(text, abilities, level) {
        var t = String(text).replace(/\b(Str|Dex|Con|Intel|Wis|Cha)(_mod)?\b/g, function (all, name, isMod) {
            var a = abilities[name];
            return String(isMod ? (a.mod || 0) : (a.score || 0));
        }).replace(/\bLevel\b/g, String(level));
        if (!/^[\d\s+\-*\/().,]*$/.test(t.replace(/Math\.(max|min|floor|ceil)/g, "")))
            return 0;
        try {
            var value = Number(Function("return (" + t + ");")());
            return isNaN(value) ? 0 : Math.floor(value);
        } catch (e) {
            return 0;
        }
    }

    // Whether a modifier's condition holds: arithmetic and comparisons on the abilities and the state
    // names given; a condition the rules cannot read counts the line, as a line without one.
    function activeValue(text, abilities, state) {
        var t = String(text).replace(/\b(Str|Dex|Con|Intel|Wis|Cha)(_mod)?\b/g, function (all, name, isMod) {
            var a = abilities[name];
            return String(isMod ? (a.mod || 0) : (a.score || 0));
        }).replace(/\bV_\w+\b/g, function (name) {
            return Object.prototype.hasOwnProperty.call(state, name) ? String(state[name]) : name;
        }).replace(/\btrue\b/g, "1").replace(/\bfalse\b/g, "0");
        if (!/^[\d\s+\-*\/().,<>=!&|]*$/.test(t.replace(/Math\.(max|min|floor|ceil)/g, "")))
            return true;
        try {
            return !!Function("return (" + t + ");")();
        } catch (e) {
            return true;
        }
    }

    function fromPairs(pairs, source) {
        var list = [];
        for (var i = 0; i < pairs.length; ++i)
            list.push(modifier(pairs[i][0], pairs[i][1], pairs[i][2], source));
        return list;
    }

    // The sum of modifiers as the stacking rules allow, and the part each type gave.
    function stack(mods) {
        var best = {}, sum = {}, byType = {}, total = 0, type;
        for (var i = 0; i < mods.length; ++i) {
            var m = mods[i];
            if (m.inactive)
                continue;
            type = m.type || "untyped";
            if (stackingTypes[type] || m.value < 0)
                sum[type] = (sum[type] || 0) + m.value;
            else
                best[type] = Math.max(best[type] || 0, m.value);
        }
        var parts = [sum, best];
        for (var p = 0; p < parts.length; ++p)
            for (type in parts[p]) {
                byType[type] = (byType[type] || 0) + parts[p][type];
                total += parts[p][type];
            }
        return { total: total, byType: byType };
    }

    // A target's key: case ignored; a skill's name also without blanks and parentheses, as the
    // rules data writes it in variable names ("Skill:MoveSilently").
    function targetKey(target) {
        var key = lower(target);
        return key.indexOf("skill:") === 0 ? key.replace(/[\s()]/g, "") : key;
    }

    function modifierIndex(mods) {
        var index = {};
        for (var i = 0; i < mods.length; ++i) {
            var key = targetKey(mods[i].target);
            (index[key] = index[key] || []).push(mods[i]);
        }
        var totals = {};
        return {
            list: function (target) { return index[targetKey(target)] || []; },
            // The stacked total of the targets given, kept until the values change.
            total: function () {
                var key = Array.prototype.join.call(arguments, "\u0001");
                if (Object.prototype.hasOwnProperty.call(totals, key))
                    return totals[key];
                var all = [];
                for (var a = 0; a < arguments.length; ++a) {
                    var found = index[targetKey(arguments[a])];
                    if (found)
                        all = all.concat(found);
                }
                return (totals[key] = all.length ? stack(all).total : 0);
            },
            changed: function () { totals = {}; }
        };
    }

    // ---- Progressions ----

    function baseAttack(column, level) {
        if (column === 1)
            return level;
        if (column === 2)
            return Math.floor(level * 3 / 4);
        return Math.floor(level / 2);
    }

    function baseSave(good, level) {
        return good ? 2 + Math.floor(level / 2) : Math.floor(level / 3);
    }

    function hasGoodSave(goodSaves, save) {
        if (Array.isArray(goodSaves))
            goodSaves = goodSaves.join(";");
        return lower(goodSaves).indexOf(lower(save)) >= 0;
    }

    // Attacks of a full attack: +5 below the last while that stays at +1 or more, at most four.
    function iterativeAttacks(bab) {
        var attacks = [bab];
        for (var next = bab - 5; next > 0 && attacks.length < 4; next -= 5)
            attacks.push(next);
        return attacks;
    }

    // ---- Carrying capacity ----

    var heavyLoads = [0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 115, 130, 150, 175, 200, 230, 260, 300,
        350, 400, 460, 520, 600, 700, 800, 920, 1040, 1200, 1400];

    function heavyLoad(strength) {
        if (strength <= 0)
            return 0;
        var times = 1;
        while (strength > 29) {
            strength -= 10;
            times *= 4;
        }
        return heavyLoads[strength] * times;
    }

    // A weapon's damage dice at another size: each medium damage has its row of the sizes from Fine to
    // Colossal. Damage that is no row of the table keeps its text.
    var sizeOrder = "FDTSMLHGC";
    var damageBySize = {
        "1d2": ["", "", "", "1", "1d2", "1d3", "1d4", "1d6", "1d8"],
        "1d3": ["", "", "1", "1d2", "1d3", "1d4", "1d6", "1d8", "2d6"],
        "1d4": ["", "1", "1d2", "1d3", "1d4", "1d6", "1d8", "2d6", "3d6"],
        "1d6": ["1", "1d2", "1d3", "1d4", "1d6", "1d8", "2d6", "3d6", "4d6"],
        "1d8": ["1d2", "1d3", "1d4", "1d6", "1d8", "2d6", "3d6", "4d6", "6d6"],
        "1d10": ["1d3", "1d4", "1d6", "1d8", "1d10", "2d8", "3d8", "4d8", "6d8"],
        "1d12": ["1d4", "1d6", "1d8", "1d10", "1d12", "3d6", "4d6", "6d6", "8d6"],
        "2d4": ["1d2", "1d3", "1d4", "1d6", "2d4", "2d6", "3d6", "4d6", "6d6"],
        "2d6": ["1d4", "1d6", "1d8", "1d10", "2d6", "3d6", "4d6", "6d6", "8d6"],
        "2d8": ["1d6", "1d8", "1d10", "2d6", "2d8", "3d8", "4d8", "6d8", "8d8"],
        "2d10": ["1d8", "1d10", "2d6", "2d8", "2d10", "4d8", "6d8", "8d8", "12d8"]
    };

    function damageForSize(damage, fromLetter, toLetter) {
        var text = lower(damage).replace(/\s+/g, "");
        var from = sizeOrder.indexOf(String(fromLetter || "M").charAt(0).toUpperCase());
        var to = sizeOrder.indexOf(String(toLetter || "M").charAt(0).toUpperCase());
        if (from < 0 || to < 0)
            return String(damage);
        for (var medium in damageBySize) {
            var row = damageBySize[medium];
            if (row[from] === text && row[to])
                return row[to];
        }
        return String(damage);
    }

    // The Medium loads (a third and two thirds of the heavy load, rounded down) times the size's factor,
    // unrounded: a Small creature of Strength 10 carries 24.75 lb. as a light load. Four legs carry more
    // (a Medium quadruped half as much again).
    function carryingCapacity(strength, sizeLetter, quadruped) {
        var rules = sizeOf(sizeLetter).rules;
        var heavy = heavyLoad(strength), carry = quadruped ? rules.quadrupedCarry : rules.carry;
        return { light: Math.floor(heavy / 3) * carry, medium: Math.floor(heavy * 2 / 3) * carry,
            heavy: heavy * carry };
    }

    // What weapons, armour and shields made for a creature of the size weigh, against the Medium figure.
    var madeForSizeWeight = { S: 0.5, L: 2 };

    // What an item weighs for its wearer. Made for a Small creature, an item weighs the share of the Medium
    // figure it names (a backpack or a bedroll a quarter); without one, weapons, armour and shields weigh half
    // and other gear the same. Made for a Large creature, weapons, armour and shields weigh twice as much.
    function carriedWeight(item, sizeLetter) {
        var weight = num(item.weight, 0) * num(item.qty, 1), factor = madeForSizeWeight[sizeLetter];
        if (factor === undefined)
            return weight;
        var share = sizeLetter === "S" ? num(item.smallWeight, null) : null;
        if (share === null || share < 0)
            share = /^(weapon|armou?r|shield)$/.test(lower(item.type)) ? factor : 1;
        return weight * share;
    }

    // A speed under a medium or heavy burden: 20 of every 30 feet, and 5, 10, 10, 15, 20 of the rest.
    function reducedSpeed(speed) {
        var rest = [0, 5, 10, 10, 15, 20];
        return Math.floor(speed / 30) * 20 + rest[Math.floor((speed % 30) / 5)];
    }

    function loadOf(weight, capacity) {
        if (weight <= capacity.light)
            return { category: "light", maxDex: null, checkPenalty: 0 };
        if (weight <= capacity.medium)
            return { category: "medium", maxDex: 3, checkPenalty: -3 };
        if (weight <= capacity.heavy)
            return { category: "heavy", maxDex: 1, checkPenalty: -6 };
        return { category: "overloaded", maxDex: 0, checkPenalty: -6 };
    }

    // ---- Feat prerequisites ----

    var ordinal = "(\\d+)(?:st|nd|rd|th)?";

    // One requirement of a text such as "Str 13, base attack bonus +1, Power Attack".
    function parseRequirement(text) {
        var t = String(text).trim(), m;
        if (!t)
            return null;
        if ((m = /^(str|dex|con|int|intel|wis|cha)\w*\s+(\d+)$/i.exec(t))) {
            var ability = m[1].toLowerCase();
            var name = ability.indexOf("int") === 0 ? "Intel" : ability.charAt(0).toUpperCase() + ability.slice(1, 3);
            return { kind: "ability", ability: name, value: +m[2], text: t };
        }
        if ((m = /^base attack bonus\s*\+?(\d+)$/i.exec(t)))
            return { kind: "bab", value: +m[1], text: t };
        if ((m = new RegExp("^caster level " + ordinal + "$", "i").exec(t)))
            return { kind: "casterLevel", value: +m[1], text: t };
        if ((m = new RegExp("^character level " + ordinal + "$", "i").exec(t)))
            return { kind: "level", value: +m[1], text: t };
        if ((m = new RegExp("^(.+?) level " + ordinal + "$", "i").exec(t)))
            return { kind: "classLevel", className: m[1], value: +m[2], text: t };
        if ((m = /^(.+?)\s+(\d+)\s+ranks?$/i.exec(t)))
            return { kind: "skill", skill: m[1], value: +m[2], text: t };
        return { kind: "feat", feat: t, text: t };
    }

    function parseRequirements(prereq) {
        if (Array.isArray(prereq))
            return prereq;
        var parts = String(prereq || "").split(/[,;]/), list = [];
        for (var i = 0; i < parts.length; ++i) {
            var r = parseRequirement(parts[i]);
            if (r && lower(r.text) !== "none" && r.text !== "-")
                list.push(r);
        }
        return list;
    }

    function baseFeatName(name) {
        return lower(String(name).replace(/\s*\(.*\)\s*$/, ""));
    }

    // The rules data's feats whose own names end in parentheses ("Armor Proficiency (Light)"): each is a
    // feat of its own, not a sub-type of the name before the parentheses.
    function wholeFeatNames(rules) {
        var whole = {};
        for (var name in (rules && rules.feats) || {})
            if (/\(.*\)\s*$/.test(name))
                whole[lower(name)] = true;
        return whole;
    }

    function featBase(name, wholeNames) {
        return wholeNames && wholeNames[lower(name)] ? lower(name) : baseFeatName(name);
    }

    function featKey(name, subType) {
        return lower(name) + (subType ? " (" + lower(subType) + ")" : "");
    }

    // ---- The whole computation ----

    function collectModifiers(c, featList) {
        var mods = [], i, list;
        function addAll(source, owned) {
            for (var j = 0; owned && j < owned.length; ++j) {
                var m = owned[j];
                mods.push(modifier(m.target, m.value, m.type, m.source || source, m.expr, m.active));
            }
        }
        addAll("race", c.race && c.race.modifiers);
        for (i = 0; i < (c.classes || []).length; ++i) {
            list = c.classes[i].features || [];
            for (var f = 0; f < list.length; ++f)
                addAll(list[f].name, list[f].modifiers);
        }
        addAll("creature", c.modifiers);
        for (i = 0; i < (c.items || []).length; ++i)
            if (c.items[i].equipped)
                addAll(c.items[i].name, c.items[i].modifiers);
        for (i = 0; i < featList.length; ++i) {
            // Rules data that gives a feat its own modifiers replaces the built-in effect.
            var rule = featRules[baseFeatName(featList[i].name)];
            if (rule && !(featList[i].modifiers && featList[i].modifiers.length))
                mods = mods.concat(fromPairs(rule(featList[i].subject), featList[i].name));
            addAll(featList[i].name, featList[i].modifiers);
        }
        for (i = 0; i < (c.conditions || []).length; ++i) {
            var cond = c.conditions[i], known = conditionRules[lower(cond.name)];
            if (known && known.modifiers && !(cond.modifiers && cond.modifiers.length))
                mods = mods.concat(fromPairs(known.modifiers, cond.name));
            addAll(cond.name, cond.modifiers);
        }
        return mods;
    }

    // Uncanny dodge keeps the Dexterity bonus of a creature caught flat-footed.
    function conditionFlags(conditions, uncannyDodge) {
        var flags = { losesDex: false, dexZero: false, strZero: false };
        for (var i = 0; i < (conditions || []).length; ++i) {
            var known = conditionRules[lower(conditions[i].name)] || {};
            var own = conditions[i];
            for (var flag in flags) {
                if (flag === "losesDex" && uncannyDodge && lower(own.name) === "flat-footed")
                    continue;
                flags[flag] = flags[flag] || !!known[flag] || !!own[flag];
            }
        }
        return flags;
    }

    // The class features of the creature whose names match, in the order of their levels.
    function featuresNamed(c, pattern) {
        var found = [];
        for (var i = 0; i < (c.classes || []).length; ++i) {
            var list = c.classes[i].features || [];
            for (var f = 0; f < list.length; ++f)
                if (pattern.test(String(list[f].name || "")))
                    found.push(list[f]);
        }
        found.sort(function (a, b) { return num(a.level, 0) - num(b.level, 0); });
        return found;
    }

    // Sneak attack dice (d6): the highest step each class has reached; those of several classes add up.
    function sneakAttackDiceOf(c) {
        var total = 0;
        for (var i = 0; i < (c.classes || []).length; ++i) {
            var list = c.classes[i].features || [], most = 0;
            for (var f = 0; f < list.length; ++f) {
                var m = /^sneak attack \+(\d+)d6/i.exec(String(list[f].name || ""));
                if (m)
                    most = Math.max(most, Number(m[1]));
            }
            total += most;
        }
        return total;
    }

    function featsOf(c, wholeNames) {
        var list = [];
        for (var i = 0; i < (c.feats || []).length; ++i) {
            var f = c.feats[i];
            var m = wholeNames && wholeNames[lower(f.name)] ? null : /^(.*?)\s*\((.*)\)\s*$/.exec(f.name || "");
            list.push({
                name: f.name || "", subject: f.subType || (m ? m[2] : ""), subjectKey: lower(f.subType || (m ? m[2] : "")),
                key: featKey(m ? m[1] : f.name, f.subType || (m ? m[2] : "")),
                base: featBase(f.name || "", wholeNames), modifiers: f.modifiers, prereq: f.prereq
            });
        }
        return list;
    }

    // The feats the creature's classes give (a class with levels only), once each.
    function classFeatsOf(c, wholeNames) {
        var given = [], seen = {};
        for (var i = 0; i < (c.classes || []).length; ++i) {
            if (num(c.classes[i].level, 0) <= 0)
                continue;
            var feats = c.classes[i].feats || [];
            for (var f = 0; f < feats.length; ++f) {
                var key = featKey(feats[f].name || "", feats[f].subType);
                if (!seen[key])
                    given.push(feats[f]);
                seen[key] = true;
            }
        }
        return featsOf({ feats: given }, wholeNames);
    }

    function hasFeat(featList, base, subject) {
        for (var i = 0; i < featList.length; ++i)
            if (featList[i].base === base && (subject === undefined || featList[i].subjectKey === lower(subject)))
                return true;
        return false;
    }

    function abilitiesOf(c, mods, flags) {
        var result = {};
        for (var i = 0; i < abilityNames.length; ++i) {
            var name = abilityNames[i];
            var base = c.abilities ? c.abilities[name] : undefined;
            if (base === null || base === undefined || base === "") {
                result[name] = { score: null, mod: null }; // a creature without that ability; counts as 0
                continue;
            }
            var adjust = c.race && c.race.abilityAdj ? num(c.race.abilityAdj[name], 0) : 0;
            var score = Math.max(0, num(base, 10) + adjust + mods.total(name));
            if ((name === "Dex" && flags.dexZero) || (name === "Str" && flags.strZero))
                score = 0;
            result[name] = { score: score, mod: abilityModifier(score) };
        }
        return result;
    }

    function levelsOf(c) {
        var classLevels = 0, raceDice = c.race ? num(c.race.hitDice, 0) : 0;
        for (var i = 0; i < (c.classes || []).length; ++i)
            classLevels += num(c.classes[i].level, 0);
        return { classLevels: classLevels, raceDice: raceDice, hitDice: classLevels + raceDice };
    }

    function progressionSources(c) {
        var list = [];
        if (c.race && num(c.race.hitDice, 0) > 0)
            list.push({ level: num(c.race.hitDice, 0), attackColumn: num(c.race.attackColumn, 2),
                goodSaves: c.race.goodSaves || "", hitDie: num(c.race.hitDie, 8), racial: true });
        for (var i = 0; i < (c.classes || []).length; ++i) {
            var k = c.classes[i];
            if (num(k.level, 0) > 0)
                list.push({ level: num(k.level, 0), attackColumn: num(k.attackColumn, 3),
                    goodSaves: k.goodSaves || "", hitDie: num(k.hitDie, 6), racial: false });
        }
        return list;
    }

    // Hit points: a character's first class die counts in full, every other die its average (half
    // the die plus one half, the sum rounded down) or its roll, each die at least 1 with Constitution.
    function hitPointsOf(c, sources, conMod, mods, withoutBase) {
        if (!withoutBase && num(c.hpBase, 0) > 0)
            return hitPointsFrom(num(c.hpBase, 0), sources, conMod, mods);
        var dice = [], i, l;
        for (i = 0; i < sources.length; ++i)
            for (l = 0; l < sources[i].level; ++l)
                dice.push({ die: sources[i].hitDie, racial: sources[i].racial });
        var rolled = lower(c.hpOption) === "rolled", rolls = c.hpRolls || [];
        var firstClassDie = -1;
        // A monster kind's warriors take the average of every die, as its statistics block does.
        if ((!c.race || num(c.race.hitDice, 0) === 0) && !c.monster)
            for (i = 0; i < dice.length; ++i)
                if (!dice[i].racial) {
                    firstClassDie = i;
                    break;
                }
        var total = 0, withCon = 0;
        for (i = 0; i < dice.length; ++i) {
            var roll;
            if (i === firstClassDie)
                roll = dice[i].die;
            else if (rolled && rolls[i] !== undefined)
                roll = Math.min(dice[i].die, Math.max(1, num(rolls[i], 1)));
            else
                roll = dice[i].die / 2 + 0.5; // an average die; the halves are summed before rounding down
            total += roll;
            // Each die gives at least one point after Constitution.
            withCon += Math.max(1, roll + conMod);
        }
        total = Math.floor(total);
        withCon = Math.floor(withCon);
        return { hitDice: dice.length, hp: withCon + mods.total("Hp"), rolledBase: total };
    }

    // Hit points from a stored dice total (rolled, or given by the rules data).
    function hitPointsFrom(total, sources, conMod, mods) {
        var dice = 0;
        for (var i = 0; i < sources.length; ++i)
            dice += sources[i].level;
        var withCon = Math.max(total + conMod * dice, dice);
        return { hitDice: dice, hp: withCon + mods.total("Hp"), rolledBase: total };
    }

    // What a stored dice total may hold for the creature's hit dice: one a die up to what the dice give
    // (a die that Constitution would take below 1 point counts as the face that gives it), and the total
    // its averages give. A pure character's hit points are rolled without the racial dice.
    function hitDiceBase(c, conMod, withoutRacialDice) {
        var sources = progressionSources(c).filter(function (s) { return !(withoutRacialDice && s.racial); });
        var least = 0, most = 0;
        for (var i = 0; i < sources.length; ++i) {
            least += sources[i].level;
            most += sources[i].level * Math.max(sources[i].hitDie, 1 - conMod);
        }
        var noModifiers = { total: function () { return 0; } };
        return { dice: least, least: least, most: most,
            average: hitPointsOf(c, sources, conMod, noModifiers, true).rolledBase };
    }

    function armourOf(c, load, mods) {
        var armour = null, shield = null, items = c.items || [];
        for (var i = 0; i < items.length; ++i) {
            var it = items[i], type = lower(it.type);
            if (!it.equipped)
                continue;
            if (type === "armour" || type === "armor")
                armour = it;
            else if (type === "shield")
                shield = it;
        }
        var maxDex = null, penalty = 0;
        if (armour && armour.maxDex !== undefined && armour.maxDex !== null && armour.maxDex !== "")
            maxDex = num(armour.maxDex, null);
        if (load.maxDex !== null)
            maxDex = maxDex === null ? load.maxDex : Math.min(maxDex, load.maxDex);
        if (shield && shield.maxDex !== undefined && shield.maxDex !== null && shield.maxDex !== "")
            maxDex = maxDex === null ? num(shield.maxDex, null) : Math.min(maxDex, num(shield.maxDex, maxDex));
        var gearPenalty = (armour ? -Math.abs(num(armour.checkPenalty, 0)) : 0)
            + (shield ? -Math.abs(num(shield.checkPenalty, 0)) : 0);
        // The armour's penalty and the load's do not add; the worse counts.
        penalty = Math.min(gearPenalty, load.checkPenalty) + mods.total("ArmorCheck");
        return { armour: armour, shield: shield, maxDex: maxDex, checkPenalty: penalty,
            slowing: (armour && /medium|heavy/.test(lower(armour.armourType))) };
    }

    function armourClassOf(c, sizeRules, abilities, gear, mods, flags, uncannyDodge) {
        var acMods = mods.list("AC").slice();
        if (gear.armour)
            acMods.push(modifier("AC", num(gear.armour.armourBonus, 0) + num(gear.armour.enhancement, 0), "armour", gear.armour.name));
        if (gear.shield)
            acMods.push(modifier("AC", num(gear.shield.shieldBonus, 0) + num(gear.shield.enhancement, 0), "shield", gear.shield.name));
        if (c.race && num(c.race.naturalArmour, 0))
            acMods.push(modifier("AC", num(c.race.naturalArmour, 0), "natural", "race"));
        if (sizeRules.mod)
            acMods.push(modifier("AC", sizeRules.mod, "size", "size"));
        for (var a = 0; a < acMods.length; ++a)
            if (acMods[a].type === "armor")
                acMods[a].type = "armour";
        var stacked = stack(acMods);
        var dex = abilities.Dex.mod;
        if (gear.maxDex !== null)
            dex = Math.min(dex, gear.maxDex);
        var parts = stacked.byType;
        var dodge = parts.dodge || 0;
        // A creature that loses its Dexterity bonus keeps a penalty and loses its dodge bonuses too.
        if (flags.losesDex) {
            dex = Math.min(dex, 0);
            dodge = Math.min(dodge, 0);
        }
        var total = 10 + stacked.total - (parts.dodge || 0) + dodge + dex;
        var touch = total - (parts.armour || 0) - (parts.shield || 0) - (parts.natural || 0);
        var flat = uncannyDodge ? total : total - Math.max(dex, 0) - Math.max(dodge, 0);
        return { ac: total, touch: touch, flatFooted: flat, dex: dex, parts: parts };
    }

    // With no weapon in hand, the unarmed strike: 1d3 for a Medium creature, a monk's by his level, each
    // scaled to the creature's size.
    function weaponsOf(c, sizeLetter) {
        var list = [], items = c.items || [];
        for (var i = 0; i < items.length; ++i)
            if (items[i].equipped && lower(items[i].type) === "weapon" && !items[i].ammunition)
                list.push(items[i]);
        if (!list.length) {
            var monk = featuresNamed(c, /^unarmed damage\s+\d+d\d+/i), medium = "1d3";
            if (monk.length)
                medium = /(\d+d\d+)/.exec(monk[monk.length - 1].name)[1];
            list.push({ name: "Unarmed strike", damage: damageForSize(medium, "M", sizeLetter), critRange: 20,
                critMult: 2, light: true, unarmed: true });
        }
        return list;
    }

    // Weapons the d20 rules let Weapon Finesse use although they are not light.
    var finesseWeapons = { rapier: true, whip: true, "spiked chain": true };

    // An attack that deals no damage (a touch) shows none, whatever its bonus.
    function damageText(dice, bonus) {
        if (/^\s*(0|-)?\s*$/.test(String(dice === undefined || dice === null ? "" : dice)))
            return "0";
        return String(dice || "1") + (bonus > 0 ? "+" + bonus : bonus < 0 ? String(bonus) : "");
    }

    // An attack's damage with what its weapon's effects add to each hit, as d20 stat blocks write it
    // ("1d8+4 plus 1d6 fire"); within `room` characters the shorter "1d8+4+1d6 fire" when that one is too
    // long. The actions read either form back (attackDamageParts).
    function attackDamageText(attack, room) {
        var extra = attack.extraDamage || [], damage = String(attack.damage);
        if (!extra.length || damage === "0")
            return room ? damage.substring(0, room) : damage;
        var text = damage + " plus " + extra.join(" plus ");
        if (room && text.length > room)
            text = (damage + "+" + extra.join("+")).substring(0, room);
        return text;
    }

    // A damage text taken apart: the weapon's own damage and the typed dice added to it ("1d6 fire").
    function attackDamageParts(text) {
        var parts = String(text === null || text === undefined ? "" : text).trim()
            .split(/\s+plus\s+|\+(?=\s*\d*d\d+\s+[a-z])/i);
        var extra = [];
        for (var i = 1; i < parts.length; ++i) {
            var m = /^\s*(\d*d\d+(?:\s*[+-]\s*\d+)?)(?:\s+([a-z]+))?/i.exec(parts[i]);
            var type = m && m[2] ? m[2] : "";
            if (m)
                extra.push({ dice: m[1].replace(/\s/g, ""), type: type.charAt(0).toUpperCase() + type.slice(1).toLowerCase() });
        }
        return { damage: parts[0].trim(), extra: extra };
    }

    function critText(range, mult) {
        var r = num(range, 20), m = num(mult, 2);
        return (r < 20 ? r + "-20" : "20") + "/x" + m;
    }

    // The attacks of one attack routine. Manufactured weapons attack at every iterative bonus, two of
    // them with the two-weapon penalties; a natural weapon attacks once, a secondary one at -5 (-2
    // with Multiattack) and half Strength to damage, a creature's only natural attack with one and a
    // half times Strength.
    function attacksOf(weapons, bab, abilities, sizeRules, mods, featList) {
        var off = null, primary = [], natural = [], i;
        for (i = 0; i < weapons.length; ++i) {
            if (weapons[i].natural)
                natural.push(weapons[i]);
            else if (lower(weapons[i].hand) === "off" && !off)
                off = weapons[i];
            else
                primary.push(weapons[i]);
        }
        if (!primary.length && off) {
            primary.push(off);
            off = null;
        }
        var twf = hasFeat(featList, "two-weapon fighting");
        var mainPenalty = 0, offPenalty = 0;
        if (off) {
            var lightOff = !!off.light;
            mainPenalty = (lightOff ? -4 : -6) + (twf ? 2 : 0);
            offPenalty = (lightOff ? -8 : -10) + (twf ? 6 : 0);
        }
        var naturalAttacks = 0;
        for (i = 0; i < natural.length; ++i)
            naturalAttacks += Math.max(1, num(natural[i].numRepeat, 1));
        var onlyNatural = naturalAttacks === 1 && !primary.length && !off;
        var str = abilities.Str.mod || 0, dex = abilities.Dex.mod || 0;
        var iteratives = iterativeAttacks(bab);
        var result = [];

        function oneWeapon(w, hand) {
            var ranged = !!w.ranged, subject = lower(w.baseName || w.name);
            var secondary = w.natural && (w.secondary || hand === "off");
            var onDex = ranged || lower(w.attackAbility) === "dex";
            var light = w.light || w.unarmed || w.natural || finesseWeapons[subject];
            if (!ranged && light && hasFeat(featList, "weapon finesse"))
                onDex = dex > str;
            var ability = onDex ? dex : str;
            // What makes up the bonus and the damage, part by part, as the weapon's modifier lines show it.
            var parts = [];
            function part(effect, reason, value) {
                if (value)
                    parts.push({ effect: effect, reason: reason, value: value });
                return value;
            }
            var bonus = part("Attack", onDex ? "Dexterity" : "Strength", ability) + part("Attack", "Size", sizeRules.mod)
                + part("Attack", "Enhancement", num(w.enhancement, 0))
                + part("Attack", w.masterwork && !num(w.enhancement, 0) ? "Masterwork" : "Weapon", num(w.attackBonus, 0))
                + part("Attack", "Modifiers", mods.total("Attack", ranged ? "Ranged" : "Melee"))
                + part("Attack", "Thrown", ranged && w.thrown ? mods.total("Thrown") : 0);
            if (hasFeat(featList, "weapon focus", subject))
                bonus += part("Attack", "Weapon Focus", 1);
            if (hasFeat(featList, "greater weapon focus", subject))
                bonus += part("Attack", "Greater Weapon Focus", 1);
            if (secondary)
                bonus += part("Attack", "Secondary attack", hasFeat(featList, "multiattack") ? -2 : -5);
            else if (!w.natural)
                bonus += part("Attack", "Two-weapon fighting", hand === "off" ? offPenalty : mainPenalty);
            if (bab)
                parts.unshift({ effect: "Attack", reason: "Base attack", value: bab });
            var list = [];
            if (w.natural) {
                list.push(bab + bonus);
            } else if (hand === "off") {
                list.push(bab + bonus);
                if (hasFeat(featList, "improved two-weapon fighting"))
                    list.push(bab + bonus - 5);
                if (hasFeat(featList, "greater two-weapon fighting"))
                    list.push(bab + bonus - 10);
            } else if (w.crossbow && !(hasFeat(featList, "rapid reload") && !/heavy/.test(subject))) {
                // Reloading takes the rest of the round: one bolt, unless Rapid Reload makes a light or
                // hand crossbow's reload free.
                list.push(bab + bonus);
            } else {
                for (var a = 0; a < iteratives.length; ++a)
                    list.push(iteratives[a] + bonus);
            }
            // Strength on damage: half for the off hand and secondary natural attacks, one and a half
            // with two hands or a sole natural attack; a penalty counts in full. A bow takes only a
            // penalty, a composite bow a bonus up to its rating, a crossbow nothing, and neither does
            // an attack on Dexterity. A sling counts as thrown.
            var strDamage;
            if (lower(w.attackAbility) === "dex") {
                strDamage = 0;
            } else if (ranged && !w.thrown && w.crossbow) {
                strDamage = 0;
            } else if (ranged && !w.thrown) {
                strDamage = str < 0 ? str : (w.composite ? Math.min(str, num(w.strRating, 0)) : 0);
            } else if (str < 0) {
                strDamage = str;
            } else if (hand === "off" || secondary) {
                strDamage = Math.floor(str / 2);
            } else if (w.twoHanded || lower(w.hand) === "both" || (w.natural && onlyNatural && !ranged)) {
                strDamage = Math.floor(str * 3 / 2);
            } else {
                strDamage = str;
            }
            var damage = part("Damage", "Strength", strDamage) + part("Damage", "Enhancement", num(w.enhancement, 0))
                + part("Damage", "Modifiers", mods.total("Damage"));
            if (hasFeat(featList, "weapon specialization", subject))
                damage += part("Damage", "Weapon Specialization", 2);
            if (hasFeat(featList, "greater weapon specialization", subject))
                damage += part("Damage", "Greater Weapon Specialization", 2);
            // Improved Critical doubles the weapon's threat range (19-20 becomes 17-20).
            var threat = num(w.critRange, 20);
            if (hasFeat(featList, "improved critical", subject))
                threat = 21 - 2 * (21 - threat);
            return { name: w.name, row: w.row, hand: secondary ? "secondary" : hand, ranged: ranged, attacks: list,
                repeat: Math.max(1, num(w.numRepeat, 1)), damage: damageText(w.damage, damage),
                damageBonus: damage, critical: critText(threat, w.critMult), threat: threat,
                critMult: "x" + num(w.critMult, 2), damageType: w.damageType || "", weaponUse: w.weaponUse || "",
                reach: w.reach, parts: parts, extraDamage: (w.extraDamage || []).slice() };
        }
        for (i = 0; i < primary.length; ++i)
            result.push(oneWeapon(primary[i], "primary"));
        if (off)
            result.push(oneWeapon(off, "off"));
        for (i = 0; i < natural.length; ++i)
            result.push(oneWeapon(natural[i], "primary"));
        return result;
    }

    // The routines the creature has (a list of { item: index into items, secondary, hand,
    // numRepeat } per routine); with none, one routine of every weapon it holds.
    function routinesOf(c, sizeLetter) {
        var routines = [], items = c.items || [];
        for (var r = 0; r < (c.attackRoutines || []).length; ++r) {
            var list = [];
            for (var w = 0; w < c.attackRoutines[r].length; ++w) {
                var entry = c.attackRoutines[r][w], item = items[entry.item];
                if (!item)
                    continue;
                var copy = {};
                for (var key in item)
                    copy[key] = item[key];
                copy.secondary = !!entry.secondary;
                if (entry.hand)
                    copy.hand = entry.hand;
                if (entry.numRepeat)
                    copy.numRepeat = entry.numRepeat;
                if (entry.row)
                    copy.row = entry.row;
                // A weapon that can be thrown is used in melee in a melee routine.
                if (lower(entry.melee) === "melee")
                    copy.ranged = false;
                else if (lower(entry.melee) === "ranged")
                    copy.ranged = true;
                list.push(copy);
            }
            if (list.length)
                routines.push(list);
        }
        if (routines.length)
            return routines;
        // Without routines of its own: each weapon held on its own, an off-hand weapon with the first
        // melee weapon, and the natural weapons together.
        var weapons = weaponsOf(c, sizeLetter), natural = [], off = null, melee = null, w;
        for (w = 0; w < weapons.length; ++w) {
            if (weapons[w].natural)
                natural.push(weapons[w]);
            else if (lower(weapons[w].hand) === "off" && !off)
                off = weapons[w];
            else
                routines.push([weapons[w]]);
        }
        for (w = 0; w < routines.length && off; ++w)
            if (!routines[w][0].ranged) {
                routines[w].push(off);
                off = null;
            }
        if (off)
            routines.push([off]);
        if (natural.length)
            routines.push(natural);
        return routines;
    }

    // Jump checks by the creature's speed: +4 for each full 10 feet above 30, -6 for each full 10 feet below.
    function jumpSpeedModifier(speed) {
        var difference = num(speed, 30) - 30;
        return difference >= 0 ? 4 * Math.floor(difference / 10) : -6 * Math.floor(-difference / 10);
    }

    // A masterwork instrument gives +2 (circumstance) on Perform checks made with it.
    function hasMasterworkInstrument(c) {
        for (var i = 0; i < (c.items || []).length; ++i)
            if (c.items[i].instrument && c.items[i].masterwork)
                return true;
        return false;
    }

    function skillsOf(c, rules, level, abilities, sizeRules, gear, mods, classSkillSet, speed) {
        var defs = rules.skills || coreSkills, result = {}, ranks = {}, i;
        var skills = c.skills || [];
        for (i = 0; i < skills.length; ++i)
            ranks[lower(skills[i].name)] = num(skills[i].ranks, 0);
        var synergies = rules.synergies || coreSynergies, sourcesOf = {};
        for (i = 0; i < synergies.length; ++i) {
            var to = lower(synergies[i][1]);
            (sourcesOf[to] = sourcesOf[to] || []).push(lower(synergies[i][0]));
        }
        for (i = 0; i < skills.length; ++i) {
            var name = skills[i].name, key = lower(name);
            var def = defs[name] || defs[String(name).replace(/\s*\(.*\)$/, "")] || {};
            var classSkill = !!classSkillSet[key] || !!classSkillSet[baseFeatName(name)];
            var max = classSkill ? level + 3 : (level + 3) / 2;
            var r = ranks[key];
            var total = Math.floor(r) + abilities[def.ability || "Intel"].mod;
            var check = num(def.armourCheck, 0);
            if (check)
                total += gear.checkPenalty * check;
            var from = sourcesOf[key] || [];
            for (var s = 0; s < from.length; ++s)
                if ((ranks[from[s]] || 0) >= 5)
                    total += 2;
            if (key === "hide")
                total += sizeRules.hide;
            if (key === "jump")
                total += jumpSpeedModifier(speed);
            total += mods.total("Skills", "Checks", "Skill:" + name);
            if (/^perform\b/.test(key) && hasMasterworkInstrument(c))
                total += 2;
            result[name] = { ranks: r, max: max, classSkill: classSkill, overMax: r > max,
                usable: !(def.trainedOnly && r <= 0), total: total };
        }
        return result;
    }

    function featChecksOf(featList, rules, state) {
        var defs = rules.feats || {}, result = [];
        for (var i = 0; i < featList.length; ++i) {
            var f = featList[i];
            var def = defs[f.name] || defs[String(f.name).replace(/\s*\(.*\)$/, "")] || {};
            var reqs = parseRequirements(f.prereq !== undefined ? f.prereq : def.prereq);
            var missing = [];
            for (var r = 0; r < reqs.length; ++r)
                if (!requirementMet(reqs[r], state, f))
                    missing.push(reqs[r].text);
            result.push({ name: f.name, qualified: missing.length === 0, missing: missing });
        }
        return result;
    }

    function requirementMet(req, state, feat) {
        switch (req.kind) {
        case "ability":
            return state.abilities[req.ability].score !== null && state.abilities[req.ability].score >= req.value;
        case "bab":
            return state.bab >= req.value;
        case "level":
            return state.level >= req.value;
        case "casterLevel":
            return state.casterLevel >= req.value;
        case "classLevel":
            return (state.classLevels[lower(req.className)] || 0) >= req.value;
        case "skill":
            return (state.skillRanks[lower(req.skill)] || 0) >= req.value;
        default:
            // A text the rules data does not know as a feat ("Proficiency with weapon") is not checked.
            var wanted = featBase(req.feat, state.wholeFeats);
            if (state.knownFeats && !state.knownFeats[wanted])
                return true;
            // A feat taken for a subject asks for the prerequisite feat taken for the same subject.
            for (var i = 0; i < state.feats.length; ++i) {
                var other = state.feats[i];
                if (other === feat || other.base !== wanted)
                    continue;
                if (!feat.subject || !other.subject || lower(other.subject) === lower(feat.subject))
                    return true;
            }
            return false;
        }
    }

    // Spells per day of one casting class at its level (spell levels 0 to 9, null where it has none):
    // the class's table plus the bonus spells of the key ability; no spells of a level the ability score
    // is too low to cast. Null when the class casts no spells at that level.
    function classSpellsPerDay(k, abilities) {
        var table = k.spellsPerDay;
        if (!table || !k.spellAbility)
            return null;
        var row = table[num(k.level, 0) - 1];
        if (!row)
            return null;
        var ability = abilities[k.spellAbility] || { score: 0, mod: 0 };
        var perDay = [];
        for (var l = 0; l < 10; ++l) {
            var base = row[l];
            if (base === null || base === undefined || base === "" || base < 0) {
                perDay.push(null);
            } else if (ability.score === null || ability.score < 10 + l) {
                perDay.push(0);
            } else {
                var bonus = l > 0 && ability.mod >= l ? Math.floor((ability.mod - l) / 4) + 1 : 0;
                // A cleric's domain spell: one more slot of each level from 1.
                perDay.push(num(base, 0) + bonus + (l > 0 ? num(k.domainSlots, 0) : 0));
            }
        }
        return perDay;
    }

    function spellsOf(c, abilities) {
        var result = {}, classes = c.classes || [];
        for (var i = 0; i < classes.length; ++i) {
            var k = classes[i], perDay = classSpellsPerDay(k, abilities);
            if (!perDay)
                continue;
            // Paladins and rangers cast at half their class level.
            var level = num(k.level, 0);
            result[k.name] = { casterLevel: k.halfCasterLevel ? Math.floor(level / 2) : level, perDay: perDay };
        }
        return result;
    }

    // Levels of a player character's class count in full, those of NPC classes one less (a single NPC
    // level counts 1/2). A kind whose creatures are 1st-level warriors (a goblin) has its own CR for that.
    // `kindOnly`: the CR is the kind's alone (or there is none), with nothing the class levels add.
    // The NPC classes count so by name too: a campaign's own commoner or expert rarely carries the flag.
    var npcClassNames = ["commoner", "expert", "warrior", "adept", "aristocrat"];
    function isNpcClass(k) {
        return !!k.npc || npcClassNames.indexOf(String(k.name || "").trim().toLowerCase()) >= 0;
    }

    function rulesChallengeRating(c, levels) {
        var race = c.race || {}, cr = num(race.cr, 0), full = 0, npc = 0;
        for (var i = 0; i < (c.classes || []).length; ++i) {
            var k = c.classes[i], level = num(k.level, 0);
            if (isNpcClass(k))
                npc += level;
            else
                full += level;
        }
        var classCr = full + Math.max(0, npc - 1), kindOnly = classCr === 0 && (cr > 0 || npc === 0);
        if (levels.raceDice > 0)
            return { cr: cr + classCr, kindOnly: kindOnly };
        if (classCr === 0)
            return { cr: cr > 0 ? cr : npc > 0 ? 0.5 : 0, kindOnly: kindOnly };
        return { cr: Math.max(1, classCr + num(race.levelAdjustment, 0)), kindOnly: false };
    }

    // Where the rules give the kind's CR alone, a CR the game master gave the creature (an advanced or a
    // weakened monster) stands in for it.
    function challengeRatingOf(c, levels) {
        var rules = rulesChallengeRating(c, levels), own = num(c.ownCr, 0);
        return { cr: rules.kindOnly && own > 0 ? own : rules.cr, rules: rules.cr, ownTaken: rules.kindOnly };
    }

    function compute(creature, rules) {
        var c = creature || {};
        rules = rules || {};
        var wholeFeats = wholeFeatNames(rules);
        var featList = featsOf(c, wholeFeats);
        var modList = collectModifiers(c, featList);
        var mods = modifierIndex(modList);
        var uncannyDodge = featuresNamed(c, /^uncanny dodge$/i).length > 0;
        var flags = conditionFlags(c.conditions, uncannyDodge);
        var size = sizeOf(c.size || (c.race && c.race.size));
        var abilities = abilitiesOf(c, mods, flags);
        var levels = levelsOf(c);
        for (var e = 0; e < modList.length; ++e)
            if (modList[e].expr)
                modList[e].value = expressionValue(modList[e].expr, abilities, levels.hitDice);
        mods.changed();
        var sources = progressionSources(c);

        var bab = 0, fort = 0, ref = 0, will = 0, i;
        for (i = 0; i < sources.length; ++i) {
            var s = sources[i];
            bab += baseAttack(s.attackColumn, s.level);
            fort += baseSave(hasGoodSave(s.goodSaves, "Fort"), s.level);
            ref += baseSave(hasGoodSave(s.goodSaves, "Ref"), s.level);
            will += baseSave(hasGoodSave(s.goodSaves, "Will"), s.level);
        }
        var saves = {
            Fort: fort + abilities.Con.mod + mods.total("Fort", "Saves"),
            Ref: ref + abilities.Dex.mod + mods.total("Ref", "Saves"),
            Will: will + abilities.Wis.mod + mods.total("Will", "Saves")
        };
        var baseSaves = { Fort: fort, Ref: ref, Will: will };

        var carried = 0;
        for (i = 0; i < (c.items || []).length; ++i)
            carried += carriedWeight(c.items[i], size.letter);
        var capacity = carryingCapacity(abilities.Str.score === null ? 0 : abilities.Str.score, size.letter,
            !!(c.race && c.race.quadruped));
        var load = loadOf(carried, capacity);
        var gear = armourOf(c, load, mods);

        // Lines that count only unarmoured, unencumbered or out of heavy armour (a monk's AC bonus, a
        // barbarian's fast movement) now that armour and load are known.
        var state = { V_Armored: gear.armour || gear.shield || load.category !== "light" ? 1 : 0,
            V_HeavyArmor: gear.armour && /heavy/.test(lower(gear.armour.armourType)) ? 1 : 0,
            V_HeavyLoad: load.category === "heavy" || load.category === "overloaded" ? 1 : 0 };
        for (e = 0; e < modList.length; ++e)
            if (modList[e].active)
                modList[e].inactive = !activeValue(modList[e].active, abilities, state);
        mods.changed();

        // Speed bonuses count before armour and load slow the creature.
        var baseSpeed = num(c.speed, c.race ? num(c.race.speed, 30) : 30) + mods.total("Speed");
        var speed = baseSpeed;
        // Some races (dwarves) keep their speed in medium or heavy armour and under any load.
        if ((gear.slowing || load.category !== "light") && !(c.race && c.race.steadySpeed))
            speed = reducedSpeed(baseSpeed);
        if (load.category === "overloaded")
            speed = 5;

        var hp = hitPointsOf(c, sources, abilities.Con.mod, mods);
        var ac = armourClassOf(c, size.rules, abilities, gear, mods, flags, uncannyDodge);

        var classSkillSet = {}, classLevels = {};
        for (i = 0; i < (c.classes || []).length; ++i) {
            var k = c.classes[i];
            classLevels[lower(k.name)] = (classLevels[lower(k.name)] || 0) + num(k.level, 0);
            for (var j = 0; j < (k.classSkills || []).length; ++j)
                classSkillSet[lower(k.classSkills[j])] = true;
        }
        var skills = skillsOf(c, rules, levels.hitDice, abilities, size.rules, gear, mods, classSkillSet, speed);
        var skillRanks = {};
        for (i = 0; i < (c.skills || []).length; ++i)
            skillRanks[lower(c.skills[i].name)] = num(c.skills[i].ranks, 0);

        var spells = spellsOf(c, abilities);
        var casterLevel = 0;
        for (var sc in spells)
            casterLevel = Math.max(casterLevel, spells[sc].casterLevel);

        var knownFeats = null;
        if (rules.feats) {
            knownFeats = {};
            for (var known in rules.feats)
                knownFeats[featBase(known, wholeFeats)] = knownFeats[baseFeatName(known)] = true;
        }
        // What the classes give meets prerequisites as a chosen feat does.
        var classFeats = classFeatsOf(c, wholeFeats);
        var feats = featChecksOf(featList, rules, { abilities: abilities, bab: bab, level: levels.hitDice,
            knownFeats: knownFeats, wholeFeats: wholeFeats, casterLevel: casterLevel, classLevels: classLevels, skillRanks: skillRanks,
            feats: featList.concat(classFeats) });

        var challenge = challengeRatingOf(c, levels);
        var attackRoutines = [], routines = routinesOf(c, size.letter);
        for (i = 0; i < routines.length; ++i)
            attackRoutines.push(attacksOf(routines[i], bab, abilities, size.rules, mods, featList));
        var effectiveLevel = levels.hitDice + num(c.race && c.race.levelAdjustment, 0);

        var skillPoints = 0, classSkillPoints = {}, bonusFeatsOfClasses = 0;
        for (i = 0; i < (c.classes || []).length; ++i) {
            var perLevel = Math.max(1, num(c.classes[i].skillPoints, 2) + abilities.Intel.mod
                + num(c.race && c.race.skillPointsPerLevel, 0) + mods.total("V_SkillPts"));
            // The first level of a character without racial dice gives four times the points.
            var first = (i === 0 && levels.raceDice === 0 && num(c.classes[i].level, 0) > 0) ? 3 : 0;
            var earned = perLevel * (num(c.classes[i].level, 0) + first) + (first ? mods.total("V_SkillPts1") : 0);
            classSkillPoints[String(c.classes[i].name || "").toLowerCase()] = earned;
            bonusFeatsOfClasses += num(c.classes[i].bonusFeats, 0);
            skillPoints += earned;
        }

        return {
            name: c.name || "",
            size: size.letter,
            abilities: abilities,
            hitDice: hp.hitDice,
            level: levels.hitDice,
            effectiveLevel: effectiveLevel,
            hp: hp.hp,
            hpRolledBase: hp.rolledBase,
            bab: bab,
            baseAttacks: iterativeAttacks(bab),
            baseSaves: baseSaves,
            saves: saves,
            ac: ac.ac,
            touch: ac.touch,
            flatFooted: ac.flatFooted,
            // Helpless (unconscious, paralysed, held): melee attacks against it get +4.
            helpless: flags.dexZero,
            // Its conditions deny it its Dexterity bonus to AC (stunned, blinded ...): sneak attacks count.
            deniedDex: flags.losesDex,
            uncannyDodge: uncannyDodge,
            sneakAttackDice: sneakAttackDiceOf(c),
            acParts: ac.parts,
            // Initiative is a Dexterity check.
            initiative: abilities.Dex.mod + mods.total("Init", "Checks"),
            // A creature without Strength (an incorporeal one) cannot grapple.
            grapple: abilities.Str.score === null ? null : bab + abilities.Str.mod + size.rules.grapple + mods.total("Grapple"),
            attacks: attackRoutines[0],
            attackRoutines: attackRoutines,
            speed: speed,
            carried: carried,
            capacity: capacity,
            load: load.category,
            maxDex: gear.maxDex,
            checkPenalty: gear.checkPenalty,
            skills: skills,
            skillPoints: skillPoints,
            classSkillPoints: classSkillPoints,
            feats: feats,
            classFeats: classFeats,
            featsAllowed: 1 + Math.floor(levels.hitDice / 3) + num(c.race && c.race.bonusFeats, 0)
                + bonusFeatsOfClasses + mods.total("V_FeatsBonus"),
            classLevels: classLevels,
            casterLevel: casterLevel,
            abilityIncreases: Math.floor(effectiveLevel / 4),
            spells: spells,
            cr: challenge.cr,
            // The CR the rules give without the game master's own, and whether they would take his.
            rulesCr: challenge.rules,
            ownCrTaken: challenge.ownTaken,
            xpForNextLevel: experienceForLevel(effectiveLevel + 1),
            levelEarned: levelForExperience(num(c.xp, 0)) - num(c.race && c.race.levelAdjustment, 0)
        };
    }

    // ---- Conditions over time ----

    // Rounds pass: a condition with rounds left counts down and expires at 0; one without rounds
    // left (0 or none) lasts until removed.
    function advanceConditions(conditions, rounds) {
        var active = [], expired = [];
        for (var i = 0; i < (conditions || []).length; ++i) {
            var c = conditions[i], left = num(c.roundsLeft, 0);
            if (left <= 0) {
                active.push(c);
                continue;
            }
            var copy = {};
            for (var key in c)
                copy[key] = c[key];
            copy.roundsLeft = left - rounds;
            if (copy.roundsLeft <= 0) {
                copy.roundsLeft = 0;
                expired.push(copy);
            } else {
                active.push(copy);
            }
        }
        return { active: active, expired: expired };
    }

    // ---- Experience ----

    function experienceForLevel(level) {
        return 1000 * level * (level - 1) / 2;
    }

    // The character level the experience points reach (effective level, counting a level adjustment).
    function levelForExperience(xp) {
        var level = Math.max(1, Math.floor((1 + Math.sqrt(1 + 8 * Math.max(0, xp) / 1000)) / 2));
        while (experienceForLevel(level + 1) <= xp)
            ++level;
        while (level > 1 && experienceForLevel(level) > xp)
            --level;
        return level;
    }

    // The award of one monster for one character: 300 times the level for a monster of the
    // character's level (levels 1 to 3 count as 3), doubled every two CR above (times 1.5 for an odd
    // step), halved every two below (times 2/3 for an odd step) and then never more than 300 per CR;
    // nothing 8 or more away.
    function experienceAward(level, cr) {
        var l = Math.max(3, level), d = Math.floor(cr) - l;
        if (cr <= 0 || d >= 8 || d <= -8)
            return 0;
        if (cr < 1) // fractional CR: that fraction of a CR 1 monster
            return Math.floor(experienceAward(level, 1) * cr);
        if (d >= 0) {
            var up = Math.floor(d / 2);
            return Math.floor(300 * l * Math.pow(2, up) * (d % 2 ? 1.5 : 1));
        }
        var down = Math.floor(-d / 2);
        return Math.min(300 * Math.floor(cr), Math.round(300 * l / Math.pow(2, down) * (-d % 2 ? 2 / 3 : 1)));
    }

    // Encounter level of a group: two monsters of one CR make that CR + 2, four make CR + 4.
    function encounterLevel(crs) {
        var power = 0;
        for (var i = 0; i < crs.length; ++i) {
            var cr = num(crs[i], 0);
            if (cr > 0)
                power += cr >= 1 ? Math.pow(2, cr / 2) : cr * Math.SQRT2;
        }
        if (power <= 0)
            return 0;
        return Math.max(1, Math.round(2 * Math.log(power) / Math.LN2));
    }

    // Each character's share of a defeated group: the awards for his level, divided by the party.
    function groupExperience(partyLevels, crs) {
        var shares = [];
        for (var p = 0; p < partyLevels.length; ++p) {
            var sum = 0;
            for (var m = 0; m < crs.length; ++m)
                sum += experienceAward(num(partyLevels[p], 1), num(crs[m], 0));
            shares.push(Math.floor(sum / partyLevels.length));
        }
        return shares;
    }

    return {
        abilityNames: abilityNames,
        sizes: sizes,
        coreSkills: coreSkills,
        conditionRules: conditionRules,
        abilityModifier: abilityModifier,
        baseAttack: baseAttack,
        baseSave: baseSave,
        iterativeAttacks: iterativeAttacks,
        stack: stack,
        modifier: modifier,
        carryingCapacity: carryingCapacity,
        damageForSize: damageForSize,
        attackDamageText: attackDamageText,
        attackDamageParts: attackDamageParts,
        reducedSpeed: reducedSpeed,
        jumpSpeedModifier: jumpSpeedModifier,
        classSpellsPerDay: classSpellsPerDay,
        parseRequirements: parseRequirements,
        compute: compute,
        hitDiceBase: hitDiceBase,
        advanceConditions: advanceConditions,
        experienceForLevel: experienceForLevel,
        experienceAward: experienceAward,
        encounterLevel: encounterLevel,
        groupExperience: groupExperience
    };
})();
