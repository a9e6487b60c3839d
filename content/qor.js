// Veldrakon rule scripts, joined from content/rules/ by tools/join-rules.cmake: edit those files.

// ==== core.js ====
// ---- d20 rule core ------------------------------------------------------------------------------
//
// Plain objects in, derived figures out: no host functions, no program variables, no database. The
// entries the program calls (rules/entries.js) read a creature into the input shape below, call
// D20.compute and write the figures back.
//
// Input creature (every part optional):
//   name, size ("F" "D" "T" "S" "M" "L" "H" "G" "C"), speed, hpOption ("average" | "rolled"),
//   hpRolls [one roll per hit die, racial dice first], hpBase (a stored dice total, used instead),
//   abilities { Str, Dex, Con, Intel, Wis, Cha } (null for a nonability), attackRoutines
//   [ [ { item (index into items), secondary, hand, numRepeat, melee ("Melee" "Ranged") } ] ],
//   race { name, size, speed, steadySpeed, naturalArmour, hitDice, hitDie, attackColumn, goodSaves,
//          abilityAdj {Str..}, cr, levelAdjustment, skillPointsPerLevel, bonusFeats, modifiers [] },
//   classes [ { name, level, hitDie, attackColumn (1 good, 2 average, 3 poor), goodSaves "Fort;Will",
//               skillPoints, classSkills [names], spellAbility, spellsPerDay [per class level
//               [spell level 0..9, null where none]], domainSlots, npc } ],
//   items [ { name, type ("weapon" "armour" "shield" "gear"), equipped, qty, weight, enhancement,
//             armourBonus, armourType ("light" "medium" "heavy"), maxDex, checkPenalty, shieldBonus,
//             damage "1d8", critRange 19, critMult 2, ranged, thrown, composite, strRating, light,
//             twoHanded, hand ("primary" "off" "both"), attackBonus, baseName, natural, secondary,
//             attackAbility, ammunition, crossbow, modifiers [] } ],
//   feats [ { name, subType } ], skills [ { name, ranks } ], conditions [ { name, roundsLeft,
//   modifiers [] } ], modifiers [],
// and the rule definitions (D20.compute's second argument, also optional):
//   { skills { name: { ability, armourCheck, trainedOnly } }, feats { name: { prereq } },
//     synergies [ [from, to] ] }.
// A modifier is { target, value, type, source, expr }: an expression, when given, is its value
// over the ability names ("Math.max(1, Cha_mod)"); target "Str" "AC" "Fort" "Saves" "Attack"
// "Melee" "Ranged" "Damage" "Init" "Grapple" "Speed" "Hp" "Skills" or "Skill:<name>".

var D20 = (function () {
    "use strict";

    var abilityNames = ["Str", "Dex", "Con", "Intel", "Wis", "Cha"];

    var sizes = {
        F: { name: "Fine", mod: 8, grapple: -16, hide: 16, carry: 0.125 },
        D: { name: "Diminutive", mod: 4, grapple: -12, hide: 12, carry: 0.25 },
        T: { name: "Tiny", mod: 2, grapple: -8, hide: 8, carry: 0.5 },
        S: { name: "Small", mod: 1, grapple: -4, hide: 4, carry: 0.75 },
        M: { name: "Medium", mod: 0, grapple: 0, hide: 0, carry: 1 },
        L: { name: "Large", mod: -1, grapple: 4, hide: -4, carry: 2 },
        H: { name: "Huge", mod: -2, grapple: 8, hide: -8, carry: 4 },
        G: { name: "Gargantuan", mod: -4, grapple: 12, hide: -12, carry: 8 },
        C: { name: "Colossal", mod: -8, grapple: 16, hide: -16, carry: 16 }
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
        shaken: { modifiers: [["Attack", -2], ["Saves", -2], ["Skills", -2]] },
        frightened: { modifiers: [["Attack", -2], ["Saves", -2], ["Skills", -2]] },
        panicked: { modifiers: [["Attack", -2], ["Saves", -2], ["Skills", -2]] },
        sickened: { modifiers: [["Attack", -2], ["Damage", -2], ["Saves", -2], ["Skills", -2]] },
        prone: { modifiers: [["Melee", -4]] },
        helpless: { losesDex: true, dexZero: true },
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

    function modifier(target, value, type, source, expr) {
        var m = { target: target, value: num(value, 0), type: lower(type || "untyped"), source: source || "" };
        if (expr)
            m.expr = String(expr);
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

    function carryingCapacity(strength, sizeLetter) {
        var heavy = heavyLoad(strength) * sizeOf(sizeLetter).rules.carry;
        return { light: Math.floor(heavy / 3), medium: Math.floor(heavy * 2 / 3), heavy: heavy };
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

    function featKey(name, subType) {
        return lower(name) + (subType ? " (" + lower(subType) + ")" : "");
    }

    // ---- The whole computation ----

    function collectModifiers(c, featList) {
        var mods = [], i, list;
        function addAll(source, owned) {
            for (var j = 0; owned && j < owned.length; ++j) {
                var m = owned[j];
                mods.push(modifier(m.target, m.value, m.type, m.source || source, m.expr));
            }
        }
        addAll("race", c.race && c.race.modifiers);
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

    function conditionFlags(conditions) {
        var flags = { losesDex: false, dexZero: false, strZero: false };
        for (var i = 0; i < (conditions || []).length; ++i) {
            var known = conditionRules[lower(conditions[i].name)] || {};
            var own = conditions[i];
            for (var flag in flags)
                flags[flag] = flags[flag] || !!known[flag] || !!own[flag];
        }
        return flags;
    }

    function featsOf(c) {
        var list = [];
        for (var i = 0; i < (c.feats || []).length; ++i) {
            var f = c.feats[i];
            var m = /^(.*?)\s*\((.*)\)\s*$/.exec(f.name || "");
            list.push({
                name: f.name || "", subject: f.subType || (m ? m[2] : ""), subjectKey: lower(f.subType || (m ? m[2] : "")),
                key: featKey(m ? m[1] : f.name, f.subType || (m ? m[2] : "")),
                base: baseFeatName(f.name || ""), modifiers: f.modifiers, prereq: f.prereq
            });
        }
        return list;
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
    function hitPointsOf(c, sources, conMod, mods) {
        if (num(c.hpBase, 0) > 0)
            return hitPointsFrom(num(c.hpBase, 0), sources, conMod, mods);
        var dice = [], i, l;
        for (i = 0; i < sources.length; ++i)
            for (l = 0; l < sources[i].level; ++l)
                dice.push({ die: sources[i].hitDie, racial: sources[i].racial });
        var rolled = lower(c.hpOption) === "rolled", rolls = c.hpRolls || [];
        var firstClassDie = -1;
        if (!c.race || num(c.race.hitDice, 0) === 0)
            for (i = 0; i < dice.length; ++i)
                if (!dice[i].racial) {
                    firstClassDie = i;
                    break;
                }
        var total = 0, halves = 0;
        for (i = 0; i < dice.length; ++i) {
            var roll;
            if (i === firstClassDie) {
                roll = dice[i].die;
            } else if (rolled && rolls[i] !== undefined) {
                roll = Math.min(dice[i].die, Math.max(1, num(rolls[i], 1)));
            } else {
                roll = dice[i].die / 2; // the half point of each die is summed below
                halves += 1;
            }
            total += roll;
        }
        total = Math.floor(total + halves / 2);
        // Each die gives at least one point after Constitution.
        var withCon = total + conMod * dice.length;
        withCon = Math.max(withCon, dice.length);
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

    function armourClassOf(c, sizeRules, abilities, gear, mods, flags) {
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
        var flat = total - Math.max(dex, 0) - Math.max(dodge, 0);
        return { ac: total, touch: touch, flatFooted: flat, dex: dex, parts: parts };
    }

    function weaponsOf(c) {
        var list = [], items = c.items || [];
        for (var i = 0; i < items.length; ++i)
            if (items[i].equipped && lower(items[i].type) === "weapon" && !items[i].ammunition)
                list.push(items[i]);
        if (!list.length)
            list.push({ name: "Unarmed strike", damage: "1d3", critRange: 20, critMult: 2, light: true, unarmed: true });
        return list;
    }

    // An attack that deals no damage (a touch) shows none, whatever its bonus.
    function damageText(dice, bonus) {
        if (/^\s*(0|-)?\s*$/.test(String(dice === undefined || dice === null ? "" : dice)))
            return "0";
        return String(dice || "1") + (bonus > 0 ? "+" + bonus : bonus < 0 ? String(bonus) : "");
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
            var ability = ranged || lower(w.attackAbility) === "dex" ? dex : str;
            var light = w.light || w.unarmed || w.natural;
            if (!ranged && light && hasFeat(featList, "weapon finesse"))
                ability = Math.max(str, dex);
            var bonus = ability + sizeRules.mod + num(w.enhancement, 0) + num(w.attackBonus, 0)
                + mods.total("Attack", ranged ? "Ranged" : "Melee");
            if (hasFeat(featList, "weapon focus", subject))
                bonus += 1;
            if (hasFeat(featList, "greater weapon focus", subject))
                bonus += 1;
            if (secondary)
                bonus -= hasFeat(featList, "multiattack") ? 2 : 5;
            else if (!w.natural)
                bonus += hand === "off" ? offPenalty : mainPenalty;
            var list = [];
            if (w.natural) {
                list.push(bab + bonus);
            } else if (hand === "off") {
                list.push(bab + bonus);
                if (hasFeat(featList, "improved two-weapon fighting"))
                    list.push(bab + bonus - 5);
                if (hasFeat(featList, "greater two-weapon fighting"))
                    list.push(bab + bonus - 10);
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
            } else if (w.twoHanded || lower(w.hand) === "both" || (w.natural && onlyNatural)) {
                strDamage = Math.floor(str * 3 / 2);
            } else {
                strDamage = str;
            }
            var damage = strDamage + num(w.enhancement, 0) + mods.total("Damage");
            if (hasFeat(featList, "weapon specialization", subject))
                damage += 2;
            if (hasFeat(featList, "greater weapon specialization", subject))
                damage += 2;
            return { name: w.name, hand: secondary ? "secondary" : hand, ranged: ranged, attacks: list,
                repeat: Math.max(1, num(w.numRepeat, 1)), damage: damageText(w.damage, damage),
                damageBonus: damage, critical: critText(w.critRange, w.critMult) };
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
    function routinesOf(c) {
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
        var weapons = weaponsOf(c), natural = [], off = null, melee = null, w;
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

    function skillsOf(c, rules, level, abilities, sizeRules, gear, mods, classSkillSet) {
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
            total += mods.total("Skills", "Skill:" + name);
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
            if (state.knownFeats && !state.knownFeats[baseFeatName(req.feat)])
                return true;
            // A feat taken for a subject asks for the prerequisite feat taken for the same subject.
            var wanted = baseFeatName(req.feat);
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

    // Spells per day of each casting class: the class's table for its level, plus the bonus spells of
    // the key ability; no spells of a level the ability score is too low to cast.
    function spellsOf(c, abilities) {
        var result = {}, classes = c.classes || [];
        for (var i = 0; i < classes.length; ++i) {
            var k = classes[i], table = k.spellsPerDay;
            if (!table || !k.spellAbility)
                continue;
            var row = table[num(k.level, 0) - 1];
            if (!row)
                continue;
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
            result[k.name] = { casterLevel: num(k.level, 0), perDay: perDay };
        }
        return result;
    }

    function challengeRatingOf(c, levels) {
        var race = c.race || {}, cr = num(race.cr, 0);
        var classCr = 0;
        for (var i = 0; i < (c.classes || []).length; ++i) {
            var k = c.classes[i], level = num(k.level, 0);
            classCr += k.npc ? Math.max(0, level - 1) : level;
        }
        if (levels.raceDice === 0)
            return Math.max(classCr + num(race.levelAdjustment, 0), classCr > 0 ? 1 : cr);
        return cr + classCr;
    }

    function compute(creature, rules) {
        var c = creature || {};
        rules = rules || {};
        var featList = featsOf(c);
        var modList = collectModifiers(c, featList);
        var mods = modifierIndex(modList);
        var flags = conditionFlags(c.conditions);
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
            carried += num(c.items[i].weight, 0) * num(c.items[i].qty, 1);
        var capacity = carryingCapacity(abilities.Str.score === null ? 0 : abilities.Str.score, size.letter);
        var load = loadOf(carried, capacity);
        var gear = armourOf(c, load, mods);

        var baseSpeed = num(c.speed, c.race ? num(c.race.speed, 30) : 30);
        var speed = baseSpeed;
        // Some races (dwarves) keep their speed in medium or heavy armour and under any load.
        if ((gear.slowing || load.category !== "light") && !(c.race && c.race.steadySpeed))
            speed = reducedSpeed(baseSpeed);
        if (load.category === "overloaded")
            speed = 5;
        speed += mods.total("Speed");

        var hp = hitPointsOf(c, sources, abilities.Con.mod, mods);
        var ac = armourClassOf(c, size.rules, abilities, gear, mods, flags);

        var classSkillSet = {}, classLevels = {};
        for (i = 0; i < (c.classes || []).length; ++i) {
            var k = c.classes[i];
            classLevels[lower(k.name)] = (classLevels[lower(k.name)] || 0) + num(k.level, 0);
            for (var j = 0; j < (k.classSkills || []).length; ++j)
                classSkillSet[lower(k.classSkills[j])] = true;
        }
        var skills = skillsOf(c, rules, levels.hitDice, abilities, size.rules, gear, mods, classSkillSet);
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
                knownFeats[baseFeatName(known)] = true;
        }
        var feats = featChecksOf(featList, rules, { abilities: abilities, bab: bab, level: levels.hitDice,
            knownFeats: knownFeats,
            casterLevel: casterLevel, classLevels: classLevels, skillRanks: skillRanks, feats: featList });

        var cr = challengeRatingOf(c, levels);
        var attackRoutines = [], routines = routinesOf(c);
        for (i = 0; i < routines.length; ++i)
            attackRoutines.push(attacksOf(routines[i], bab, abilities, size.rules, mods, featList));
        var effectiveLevel = levels.hitDice + num(c.race && c.race.levelAdjustment, 0);

        var skillPoints = 0;
        for (i = 0; i < (c.classes || []).length; ++i) {
            var perLevel = Math.max(1, num(c.classes[i].skillPoints, 2) + abilities.Intel.mod
                + num(c.race && c.race.skillPointsPerLevel, 0) + mods.total("V_SkillPts"));
            // The first level of a character without racial dice gives four times the points.
            var first = (i === 0 && levels.raceDice === 0 && num(c.classes[i].level, 0) > 0) ? 3 : 0;
            skillPoints += perLevel * (num(c.classes[i].level, 0) + first);
            if (first)
                skillPoints += mods.total("V_SkillPts1");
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
            acParts: ac.parts,
            initiative: abilities.Dex.mod + mods.total("Init"),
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
            feats: feats,
            featsAllowed: 1 + Math.floor(levels.hitDice / 3) + num(c.race && c.race.bonusFeats, 0)
                + mods.total("V_FeatsBonus"),
            classLevels: classLevels,
            casterLevel: casterLevel,
            abilityIncreases: Math.floor(effectiveLevel / 4),
            spells: spells,
            cr: cr,
            xpForNextLevel: experienceForLevel(effectiveLevel + 1)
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

    // The award of one monster for one character: 300 times the level for a monster of the
    // character's level (levels 1 to 3 count as 3), doubled every two CR above, halved every two
    // below, times 1.5 for an odd step; nothing 8 or more away.
    function experienceAward(level, cr) {
        var l = Math.max(3, level), d = cr - l;
        if (cr <= 0 || d >= 8 || d <= -8)
            return 0;
        if (cr < 1) // fractional CR: that fraction of a CR 1 monster
            return Math.floor(experienceAward(level, 1) * cr);
        var steps = Math.floor(d / 2), odd = d - steps * 2;
        return Math.floor(300 * l * Math.pow(2, steps) * (odd ? 1.5 : 1));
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
        reducedSpeed: reducedSpeed,
        parseRequirements: parseRequirements,
        compute: compute,
        advanceConditions: advanceConditions,
        experienceForLevel: experienceForLevel,
        experienceAward: experienceAward,
        encounterLevel: encounterLevel,
        groupExperience: groupExperience
    };
})();

// ==== entries.js ====
// ---- The entries the program calls --------------------------------------------------------------
//
// Names the program resolves (not defined here): `global` (kept by the program across calls and
// reloads), `externString`, the creature's "V_" variables (through getVar and testSetVar below) and
// the fields of the current records, such as `ID`, `Name` or `Hp`.
//
// Each recalculation step reads the current creature into a record, runs the rule core on it and
// writes the figures the step owns into the record; the queue's write-back step stores the record
// in the creature's fields. A step that fails puts the record back as it was and lets the error go
// to the program, which shows it once with its line.

var NULL = null;

// Evaluates a text the program built or a user typed, and gives its value. The parameter's name is
// one no field or script uses, since the text sees it.
function evalExp(__expressionText) {
    return eval(__expressionText);
}

// ---- Program variables --------------------------------------------------------------------------

// Program names are reached from functions made by a direct eval here: functions made by the
// Function constructor do not see them. The parameter's name is one no field or script uses.
function hostFunction(__hostText) {
    return eval(__hostText);
}

var Host = (function () {
    var plainName = /^[A-Za-z_][A-Za-z0-9_]*$/, readers = {}, writers = {};

    // A field of the current records by name; undefined when the program has no such name.
    function read(name) {
        if (!plainName.test(name))
            return undefined;
        var reader = readers[name] || (readers[name] = hostFunction("(function () { return " + name + "; })"));
        try {
            return reader();
        } catch (e) {
            if (e instanceof ReferenceError)
                return undefined;
            throw e;
        }
    }

    // Writes a field the program resolves. A name the program does not know is left alone, since
    // the assignment would make a script global that hides the field from then on.
    function write(name, value) {
        if (read(name) === undefined)
            return false;
        var writer = writers[name]
            || (writers[name] = hostFunction("(function (__hostValue) { " + name + " = __hostValue; })"));
        writer(value);
        return true;
    }

    return { read: read, write: write };
})();

// Rule rows: `global.RuleRows(table, field, value)` when a function is set there (the rows whose
// field holds the value; every row with no field), else none. The program's data sets are not yet
// shown to scripts with a cursor, so this is where rows come in.
function ruleRows(table, field, value) {
    if (global && typeof global.RuleRows === "function")
        return global.RuleRows(table, field, value) || [];
    return [];
}

// The definitions the rule core checks against: feats with their prerequisites, skills with their
// ability, armour check and synergies. Read once, and again after a rule record changed; none while
// no rows come in.
function ruleDefinitions() {
    if (global.RuleDefinitions)
        return global.RuleDefinitions;
    var feats = ruleRows("feats", null, null), skills = ruleRows("skills", null, null), i;
    if (!feats.length && !skills.length)
        return {};
    var defs = { feats: {} };
    for (i = 0; i < feats.length; ++i)
        defs.feats[feats[i].name] = { prereq: feats[i].PreReq || "" };
    if (skills.length) {
        defs.skills = {};
        defs.synergies = [];
        for (i = 0; i < skills.length; ++i) {
            var vars = parseVars(skills[i].Vars);
            var ability = { int: "Intel" }[String(skills[i].att).toLowerCase()] || skills[i].att;
            defs.skills[skills[i].Name] = { ability: ability, trainedOnly: !skills[i].Untrained,
                armourCheck: skills[i].ArmourCheck ? numberIn(vars.V_ArmorCheckTimes, 1) : 0 };
            var targets = String(vars.V_Synergy || "").split(":");
            for (var t = 0; t < targets.length; ++t)
                if (targets[t].trim())
                    defs.synergies.push([skills[i].Name, targets[t].trim()]);
        }
    }
    global.RuleDefinitions = defs;
    return defs;
}

function ruleRow(table, field, value) {
    var rows = ruleRows(table, field, value);
    return rows.length ? rows[0] : null;
}

// "name=value" lines, as the Vars memos hold them.
function parseVars(text) {
    var vars = {}, lines = String(text || "").split(/\r?\n|\r/);
    for (var i = 0; i < lines.length; ++i) {
        var at = lines[i].indexOf("=");
        if (at > 0)
            vars[lines[i].slice(0, at).trim()] = lines[i].slice(at + 1).trim();
    }
    return vars;
}

// The modifier lines of a Modifiers memo that count: included, adding a number or an expression over
// the creature's abilities (`ValueExpr` is not read). `kinds` names the
// line kinds to take ("D" direct, "I" inherited); all when none is given.
function parseModifierLines(text, kinds) {
    var list = [], lines = String(text || "").split(/\r?\n/);
    for (var i = 0; i < lines.length; ++i) {
        var f = lines[i].split(":");
        if (f.length < 16 || f[1] !== "1" || f[10] !== "true")
            continue;
        if (kinds && kinds.indexOf(f[0] === "D" ? "D" : "I") < 0)
            continue;
        if (String(f[9]).toLowerCase() !== "add" || f[7] === "")
            continue;
        var numeric = !isNaN(Number(f[7]));
        list.push({ target: modifierTarget(f[5]), value: numeric ? Number(f[7]) : 0, expr: numeric ? undefined : f[7],
            type: f[15] || "untyped", source: f[11], category: Number(f[3]) || 0, owner: Number(f[4]) || 0 });
    }
    return list;
}

// A modifier line's attribute as the rule core names its targets.
function modifierTarget(attribute) {
    var named = { init_mod: "Init", checks: "Skills", v_ranged: "Ranged", v_attack: "Attack", v_damage: "Damage",
        v_grapple: "Grapple", v_armorcheck: "ArmorCheck" };
    var key = String(attribute).toLowerCase();
    if (named[key])
        return named[key];
    if (key.indexOf("v_skill_") === 0)
        return "Skill:" + String(attribute).slice(8);
    return attribute;
}

// The number of a text such as "+2", "x3" or "19"; the fallback when there is none.
function numberIn(text, fallback) {
    var m = /-?\d+(\.\d+)?/.exec(String(text === null || text === undefined ? "" : text));
    return m ? Number(m[0]) : fallback;
}

// ---- Creatures ----------------------------------------------------------------------------------

// The creature fields the rules read, and those they write.
var creatureInputFields = ["ID", "Name", "size", "race_id", "Str_base", "Dex_base", "Con_base", "Intel_base",
    "Wis_base", "Cha_base", "Hp_base", "Hp_damage", "Speed_base", "Modifiers", "Vars", "Xp", "IsPureCharacter",
    "OffHand_item", "group_id"];
var creatureOutputFields = ["Str", "Str_mod", "Dex", "Dex_mod", "Con", "Con_mod", "Intel", "Intel_mod", "Wis",
    "Wis_mod", "Cha", "Cha_mod", "Hp", "AC", "FlatFooted", "Fort", "Fort_base", "Ref", "Ref_base", "Will",
    "Will_base", "BAB_Num", "Melee", "Melee_Base", "Melee_Normal", "Melee_OffHand", "Melee_1", "Melee_2",
    "Melee_3", "Melee_4", "Init_mod", "Speed", "Level", "hd", "Class_HD", "Race_HD", "ClassDesc", "CR",
    "ItemsWt", "Skill_pts_earned", "Feats_earned", "Feats_spent", "StatBlock", "CondSummary", "SpellSummary"];

function CreatureRecord(id) {
    this.ID = id;
    this.vars = {};
    this.V_RaceIDs = "";
    this.Modifiers = "";
    this.dirty = {};
    this.derived = null;
    // One computation serves the steps of a pass: it is made again after a write-back and after a
    // change of the creature's fields (its Modifiers memo among them) or variables.
    this.stale = true;
    var self = this;
    this.modItems = { calcMods: function () { self.updateModifiers(); } };
}

// A variable set from outside the rules (an option, a script) changes what they compute.
CreatureRecord.prototype.setVar = function (name, value) {
    this.vars[name] = value;
    this.stale = true;
};

// A variable the rules themselves derive.
CreatureRecord.prototype.putVar = function (name, value) {
    this.vars[name] = value;
};

CreatureRecord.prototype.getVar = function (name) {
    return Object.prototype.hasOwnProperty.call(this.vars, name) ? this.vars[name] : null;
};

CreatureRecord.prototype.isCurrent = function () {
    var id = Host.read("ID");
    return id !== undefined && id !== null && Number(id) === Number(this.ID);
};

// Takes the fields of the creature from the program while it is the current creature.
CreatureRecord.prototype.loadFields = function () {
    if (!this.isCurrent())
        return;
    for (var i = 0; i < creatureInputFields.length; ++i) {
        var value = Host.read(creatureInputFields[i]);
        if (value !== undefined && this[creatureInputFields[i]] !== value) {
            this[creatureInputFields[i]] = value;
            this.stale = true;
        }
    }
};

CreatureRecord.prototype.set = function (name, value) {
    if (this[name] !== value) {
        this[name] = value;
        this.dirty[name] = true;
    }
};

// The record as the rule core takes it, from the creature's fields and its rule rows.
CreatureRecord.prototype.toRuleInput = function () {
    var id = this.ID, c = { name: this.Name || "", abilities: {}, classes: [], items: [], feats: [], skills: [],
        conditions: [], modifiers: parseModifierLines(this.Modifiers, "D") };
    for (var a = 0; a < D20.abilityNames.length; ++a) {
        var base = this[D20.abilityNames[a] + "_base"];
        c.abilities[D20.abilityNames[a]] = base === undefined ? 10 : base;
    }
    c.size = this.size || "";
    if (this.Speed_base)
        c.speed = this.Speed_base;
    // The stored dice total (rolled, or given by the rules data) counts, unless the option asks for
    // averages; without one, the average.
    if (Number(this.Hp_base) > 0 && !(global.Options && global.Options.AverageHitPoints))
        c.hpBase = Number(this.Hp_base);
    var race = this.race_id ? ruleRow("race", "ID", this.race_id) : null;
    if (race)
        c.race = raceInput(race);
    this.V_RaceIDs = race ? String(race.ID) : "";
    if (race && c.race.noAbilities)
        for (var n = 0; n < c.race.noAbilities.length; ++n)
            c.abilities[c.race.noAbilities[n]] = null;
    var classRows = ruleRows("char_classes", "being_id", id);
    for (var k = 0; k < classRows.length; ++k)
        c.classes.push(classInput(classRows[k]));
    var smallDamage = /^(s|t|d|f)/i.test(c.size || (c.race && c.race.size) || "");
    var items = ruleRows("itemInst", "OwnerCreatID", id);
    for (var i = 0; i < items.length; ++i) {
        var item = itemInput(items[i], smallDamage);
        // The item the creature holds in its off hand is the one its OffHand_item field names.
        if (Number(this.OffHand_item) > 0 && Number(items[i].ID) === Number(this.OffHand_item))
            item.hand = "off";
        c.items.push(item);
    }
    c.attackRoutines = attackRoutinesOf(id, items);
    var feats = ruleRows("char_feats", "char_id", id);
    for (var f = 0; f < feats.length; ++f) {
        if (feats[f].Active === false || feats[f].Active === 0)
            continue; // a feat the creature does not use now
        var featDef = ruleRow("feats", "ID", feats[f].feat_id) || {};
        var own = parseModifierLines(feats[f].Modifiers || featDef.Modifiers);
        c.feats.push({ name: featDef.name || "", subType: feats[f].SubType || "", prereq: featDef.PreReq || "",
            modifiers: own.length ? own : undefined });
    }
    var skillRows = ruleRows("char_skills", "Creat_id", id);
    for (var r = 0; r < skillRows.length; ++r) {
        var skillDef = ruleRow("skills", "ID", skillRows[r].skill_id) || {};
        var name = (skillDef.Name || "") + (skillRows[r].SubType ? " (" + skillRows[r].SubType + ")" : "");
        var ranks = skillRows[r].RanksFull !== undefined && skillRows[r].RanksFull !== null && skillRows[r].RanksFull !== ""
            ? skillRows[r].RanksFull : skillRows[r].Ranks;
        c.skills.push({ name: name, ranks: Number(ranks) || 0, skillId: skillRows[r].skill_id });
    }
    var conditions = ruleRows("beingConditions", "BeingID", id);
    for (var d = 0; d < conditions.length; ++d)
        if (conditions[d].Active !== false && conditions[d].Active !== 0)
            c.conditions.push(conditionInput(conditions[d]));
    return c;
};

function raceInput(race) {
    var type = race.TypeDef ? ruleRow("race_type", "Name", race.TypeDef) : null;
    var vars = parseVars(race.Vars);
    var r = { name: race.Name, size: race.Size_base, speed: Number(race.Speed_base) || 30,
        naturalArmour: Number(race.ac_base) || 0, hitDice: parseInt(race.hd, 10) || 0,
        hitDie: numberIn(String(race.hd || "").split("d")[1], type ? numberIn(type.HD, 8) : 8),
        attackColumn: Number(type && type.AttackColumn) || 2, goodSaves: race.SavesGood || (type && type.SavesGood) || "",
        cr: Number(race.ChallengeRating || race.CR) || 0, abilityAdj: {},
        modifiers: parseModifierLines(race.Modifiers), noAbilities: [],
        // A dwarf keeps its speed in armour and under a load.
        steadySpeed: vars.V_SteadySpeed === "1" || /^dwarf$/i.test(race.TypeRace || race.Name || "") };
    for (var a = 0; a < D20.abilityNames.length; ++a)
        r.abilityAdj[D20.abilityNames[a]] = numberIn(race[D20.abilityNames[a] + "_adj"], 0);
    var stems = { Str: "Str", Dex: "Dex", Con: "Con", Intel: "Int", Wis: "Wis", Cha: "Cha" };
    for (var n in stems)
        if (vars["V_No" + stems[n]] === "1")
            r.noAbilities.push(n);
    return r;
}

function classInput(row) {
    var def = ruleRow("classes", "name", row.Class_ID) || {};
    var skills = ruleRows("class_skills", "Class_ID", row.Class_ID), names = [];
    for (var s = 0; s < skills.length; ++s) {
        var skill = ruleRow("skills", "ID", skills[s].skill_id);
        if (skill)
            names.push(skill.Name);
    }
    var table = [], memoRows = ruleRows("spell_class_memo", "Class_ID", row.Class_ID);
    for (var m = 0; m < memoRows.length; ++m) {
        var perDay = [];
        for (var l = 0; l < 10; ++l) {
            var n = memoRows[m]["Memoriz_" + l];
            perDay.push(n === null || n === undefined || n === "" || Number(n) < 0 ? null : Number(n));
        }
        table[Number(memoRows[m].Level) - 1] = perDay;
    }
    return { name: row.Class_ID, level: Number(row.Level) || 0, hitDie: numberIn(def.HD, 6),
        attackColumn: Number(row.AttackColumn || def.AttackColumn) || 3, goodSaves: def.SavesGood || "",
        skillPoints: numberIn(def.SkillPts, 2), classSkills: names,
        spellAbility: { int: "Intel", wis: "Wis", cha: "Cha" }[String(def.spellAtt || "").toLowerCase()],
        spellsPerDay: memoRows.length ? table : null, domainSlots: numberIn(parseVars(def.Vars).V_DomainSlots, 0) };
}

// An item of the creature: its figures come from its Vars; its modifier lines count while it is
// equipped ("E").
function itemInput(row, smallDamage) {
    var vars = parseVars(row.Vars), type = String(row.TypeItem || "").toLowerCase();
    var sub = String(row.SubType || "").toLowerCase(), hands = String(vars.V_Hands || "").toLowerCase();
    var weaponType = String(vars.V_WeapType || "").toLowerCase();
    var enhancement = numberIn(vars.V_Enchantment, 0), masterwork = vars.V_Masterwork === "1";
    var maxDex = numberIn(vars.V_MaxDex, null);
    var check = numberIn(vars.V_ArmorCheck, 0);
    if (masterwork && check < 0)
        check += 1;
    var isWeapon = row.IsWeapon === true || row.IsWeapon === 1 || type === "weapon";
    return {
        name: row.Name, baseName: vars.V_WeaponGroup || row.Name, type: isWeapon ? "weapon" : type,
        equipped: row.isActive === "E", qty: row.Qty === undefined || row.Qty === null ? 1 : Number(row.Qty),
        weight: Number(row.weight) || 0, enhancement: enhancement,
        armourBonus: type === "armor" || type === "armour" ? numberIn(vars.V_ArmorBonus, 0) : 0,
        shieldBonus: type === "shield" ? numberIn(vars.V_ArmorBonus, 0) : 0,
        maxDex: maxDex === null || maxDex >= 99 ? null : maxDex, checkPenalty: check, armourType: sub,
        damage: (smallDamage && vars.V_DamageSmall) || vars.V_DamagePhysical || vars.V_Damage || "1",
        critRange: numberIn(vars.V_CritRange, 20), critMult: numberIn(vars.V_CritMult, 2),
        // A melee weapon that can be thrown is used in melee unless a ranged routine says otherwise.
        // A ranged weapon other than a bow or crossbow takes Strength to damage as a thrown one
        // (slings included).
        ranged: weaponType === "ranged" || (weaponType === "thrown" && !/melee/i.test(sub)),
        thrown: weaponType === "thrown" || (weaponType === "ranged" && !/bow/i.test(vars.V_WeaponGroup || row.Name)),
        light: hands === "light", twoHanded: hands === "two-handed", natural: sub === "natural weapons",
        secondary: vars.V_Primary === "0", attackAbility: vars.V_AttackAbility || "", ammunition: sub === "ammunition",
        crossbow: /crossbow/i.test(vars.V_WeaponGroup || row.Name || ""),
        attackBonus: masterwork && isWeapon && !enhancement ? 1 : 0,
        modifiers: parseModifierLines(row.Modifiers).filter(function (m) {
            // The armour bonus comes from the figures above; its line would count it twice.
            return !(String(m.target).toLowerCase() === "ac" && /^(armor|armour|shield)$/i.test(m.type));
        })
    };
}

// The creature's attack routines: per routine its weapons, as indexes into its items. An off-hand
// natural weapon is a secondary attack.
function attackRoutinesOf(id, items) {
    var routines = [], attacks = ruleRows("creat_attacks", "IDbeing", id);
    for (var a = 0; a < attacks.length; ++a) {
        var weapons = ruleRows("creat_attacks_weap", "AttackID", attacks[a].ID), routine = [];
        for (var w = 0; w < weapons.length; ++w)
            for (var i = 0; i < items.length; ++i)
                if (Number(items[i].ID) === Number(weapons[w].WeaponID)) {
                    var offHand = weapons[w].OffHand === true || weapons[w].OffHand === 1;
                    var natural = /natural/i.test(items[i].SubType || "");
                    routine.push({ item: i, secondary: offHand && natural, hand: offHand && !natural ? "off" : "",
                        numRepeat: Number(weapons[w].NumRepeat) || 1, melee: weapons[w].MeleeDesc });
                }
        if (routine.length)
            routines.push(routine);
    }
    return routines;
}

function conditionInput(row) {
    var def = ruleRow("conditions", "Name", row.Name) || {};
    var vars = parseVars(def.Expr2);
    var mods = parseModifierLines(row.Modifiers || def.Modifiers);
    return { name: row.Name, roundsLeft: Number(row.RoundsLeft) || 0, losesDex: vars.V_LosesDex === "1",
        modifiers: mods.length ? mods : undefined };
}

CreatureRecord.prototype.recalculate = function () {
    this.input = this.toRuleInput();
    this.derived = D20.compute(this.input, ruleDefinitions());
    return this.derived;
};

// The figures each step owns, written into the record.
var stepWriters = {
    abilities: function (r, d) {
        for (var i = 0; i < D20.abilityNames.length; ++i) {
            var name = D20.abilityNames[i], a = d.abilities[name];
            r.set(name, a.score);
            r.set(name + "_mod", a.mod);
        }
    },
    race: function (r, d) {
        if (!r.size)
            r.set("size", d.size);
        r.set("Race_HD", r.input.race && r.input.race.hitDice ? r.input.race.hitDice + "d" + r.input.race.hitDie : "");
    },
    classes: function (r, d) {
        var parts = [], dice = [];
        for (var i = 0; i < r.input.classes.length; ++i) {
            parts.push(r.input.classes[i].name + " " + r.input.classes[i].level);
            dice.push(r.input.classes[i].level + "d" + r.input.classes[i].hitDie);
        }
        r.set("ClassDesc", parts.join("/").slice(0, 50));
        r.set("Class_HD", dice.join("+").slice(0, 40));
        r.set("hd", String(d.hitDice));
        r.set("Level", d.level);
        r.set("BAB_Num", d.baseAttacks.length);
        r.set("Melee_Base", d.bab);
        r.set("Fort_base", d.baseSaves.Fort);
        r.set("Ref_base", d.baseSaves.Ref);
        r.set("Will_base", d.baseSaves.Will);
        r.set("CR", d.cr);
        r.set("Skill_pts_earned", d.skillPoints);
        r.set("Feats_earned", d.featsAllowed);
        // What requirement expressions of feats and classes read.
        for (var name in r.vars)
            if (name.indexOf("V_ClassLevel_") === 0)
                delete r.vars[name];
        for (var k = 0; k < r.input.classes.length; ++k)
            r.putVar("V_ClassLevel_" + compactName(r.input.classes[k].name), d.classLevels[r.input.classes[k].name.toLowerCase()]);
        r.putVar("V_CasterLevel", d.casterLevel);
    },
    spells: function (r, d) {
        var lines = [];
        for (var name in d.spells) {
            var perDay = d.spells[name].perDay, counts = [];
            for (var l = 0; l < perDay.length && perDay[l] !== null; ++l)
                counts.push(perDay[l]);
            lines.push(name + " (caster level " + d.spells[name].casterLevel + "): " + counts.join("/"));
        }
        r.set("SpellSummary", lines.join("\r\n"));
    },
    stats: function (r, d) {
        r.set("Hp", d.hp);
        r.set("AC", d.ac);
        r.set("FlatFooted", d.flatFooted);
        r.set("Fort", d.saves.Fort);
        r.set("Ref", d.saves.Ref);
        r.set("Will", d.saves.Will);
        r.set("Init_mod", d.initiative);
        r.set("Speed", d.speed);
        r.set("ItemsWt", d.carried);
    },
    attacks: function (r, d) {
        var first = d.attacks[0], off = null;
        for (var i = 0; i < d.attacks.length; ++i)
            if (d.attacks[i].hand === "off")
                off = d.attacks[i];
        for (var n = 1; n <= 4; ++n)
            r.set("Melee_" + n, first && first.attacks[n - 1] !== undefined ? first.attacks[n - 1] : 0);
        r.set("Melee", first ? first.attacks[0] : d.bab);
        r.set("Melee_Normal", first ? first.attacks[0] : d.bab);
        r.set("Melee_OffHand", off ? off.attacks[0] : 0);
    },
    feats: function (r, d) {
        var names = [];
        for (var i = 0; i < d.feats.length; ++i)
            names.push(d.feats[i].name);
        r.putVar("V_feats", ":" + names.join(":") + ":");
        r.set("Feats_spent", d.feats.length);
    },
    skills: function (r, d) {
        var byId = [], stat = [], input = r.input.skills;
        for (var name in d.skills) {
            var s = d.skills[name], sign = s.total >= 0 ? "+" : "";
            stat.push(name + " " + sign + s.total);
        }
        r.putVar("V_Stat_Skills", stat.join(", "));
        for (var v in r.vars)
            if (v.indexOf("V_Ranks_") === 0)
                delete r.vars[v];
        for (var n = 0; n < input.length; ++n)
            r.putVar("V_Ranks_" + compactName(input[n].name), input[n].ranks);
        for (var i = 0; i < input.length; ++i)
            if (d.skills[input[i].name] && input[i].skillId !== undefined)
                byId.push(input[i].skillId + "=" + d.skills[input[i].name].total);
        r.putVar("V_skills", byId.length ? ":" + byId.join(":") + ":" : "");
    },
    conditions: function (r, d) {
        var names = [];
        for (var i = 0; i < r.input.conditions.length; ++i)
            names.push(r.input.conditions[i].name);
        r.putVar("V_conditions", names.length ? ":" + names.join(":") + ":" : "");
        r.set("CondSummary", names.join(", "));
    },
    statblock: function (r, d) {
        r.set("StatBlock", statBlockText(r, d));
    }
};

// A name as variable names carry it: without blanks and parentheses ("KnowledgeNature").
function compactName(name) {
    return String(name).replace(/[\s()]/g, "");
}

function signed(n) {
    return (n >= 0 ? "+" : "") + n;
}

function statBlockText(r, d) {
    var lines = [], a = d.abilities, attacks = [];
    for (var i = 0; i < d.attacks.length; ++i)
        attacks.push(d.attacks[i].name + " " + d.attacks[i].attacks.map(signed).join("/") + " ("
            + d.attacks[i].damage + ", " + d.attacks[i].critical + ")");
    var scores = [];
    for (var n = 0; n < D20.abilityNames.length; ++n) {
        var s = a[D20.abilityNames[n]];
        scores.push(D20.abilityNames[n].slice(0, 3) + " " + (s.score === null ? "-" : s.score));
    }
    lines.push((r.Name || "") + ": " + (r.ClassDesc || "") + "; " + D20.sizes[d.size].name);
    lines.push("HD " + d.hitDice + "; hp " + d.hp + "; Init " + signed(d.initiative) + "; Spd " + d.speed + " ft.");
    lines.push("AC " + d.ac + ", touch " + d.touch + ", flat-footed " + d.flatFooted);
    lines.push("Base Atk " + signed(d.bab) + "; Grp " + signed(d.grapple));
    lines.push("Atk " + attacks.join("; "));
    lines.push("SV Fort " + signed(d.saves.Fort) + ", Ref " + signed(d.saves.Ref) + ", Will " + signed(d.saves.Will));
    lines.push(scores.join(", "));
    return lines.join("\r\n");
}

// Runs one step on the record. On an error the record is put back as it was and the error goes on
// to the program, which reports it once.
CreatureRecord.prototype.runStep = function (writers, fresh) {
    var saved = {}, savedVars = {}, name;
    for (name in this)
        if (Object.prototype.hasOwnProperty.call(this, name) && typeof this[name] !== "object")
            saved[name] = this[name];
    for (name in this.vars)
        savedVars[name] = this.vars[name];
    var savedDirty = {}, savedInput = this.input, savedDerived = this.derived;
    for (name in this.dirty)
        savedDirty[name] = true;
    try {
        var d = fresh || this.stale || !this.derived ? this.recalculate() : this.derived;
        this.stale = false;
        for (var i = 0; i < writers.length; ++i)
            stepWriters[writers[i]](this, d);
    } catch (e) {
        for (name in saved)
            this[name] = saved[name];
        this.vars = savedVars;
        this.dirty = savedDirty;
        this.input = savedInput;
        this.derived = savedDerived;
        this.stale = true;
        throw e;
    }
};

CreatureRecord.prototype.updateModifiers = function () {
    this.runStep(["abilities", "stats"]);
};

// Stores the changed figures in the creature's fields; with `force`, every figure the rules own.
// Only the current creature's fields can be written.
CreatureRecord.prototype.updateToDb = function (force) {
    if (!this.isCurrent())
        return false;
    for (var i = 0; i < creatureOutputFields.length; ++i) {
        var name = creatureOutputFields[i];
        if ((force || this.dirty[name]) && this[name] !== undefined)
            Host.write(name, this[name]);
    }
    this.dirty = {};
    this.stale = true;
    return true;
};

function CreatureList() {
    this.records = {};
}

CreatureList.prototype.getRecord = function (id) {
    id = Number(id) || 0;
    var record = this.records[id];
    if (record === undefined) {
        record = new CreatureRecord(id);
        this.records[id] = record;
    }
    record.loadFields();
    return record;
};

// The record of the current creature; with no creature record at hand, the record of ID 0.
CreatureList.prototype.getCurrent = function () {
    var id = Host.read("ID");
    return this.getRecord(id === undefined || id === null ? 0 : id);
};

CreatureList.prototype.updateCurrentToDb = function () {
    this.getCurrent().updateToDb();
};

// A record of another table changed: the creature's record reads its fields again.
CreatureList.prototype.updateFieldsFromDb = function (table, record) {
    var current = this.records[Number(Host.read("ID")) || 0];
    if (current)
        current.loadFields();
};

// ---- Variables the program asks for ---------------------------------------------------------------

// A script variable of the current record of a table; null when it has none.
function getVar(table, name) {
    if (table !== "Creature")
        return null;
    return global.Creatures.getCurrent().getVar(name);
}

function testSetVar(table, name, value) {
    if (table === "Creature")
        global.Creatures.getCurrent().setVar(name, value);
}

// Asked first for every field name a script reads. A value other than null or "" stands in for the
// field; the rules define no such variable.
function g_getUserVariable(name) {
    return null;
}

// ---- Recalculation steps ---------------------------------------------------------------------------

function currentStep(writers) {
    global.Creatures.getCurrent().runStep(writers);
}

function g_updateRaceFeatures() { currentStep(["race", "abilities"]); }
function g_createClassDef() { currentStep(["classes"]); }
function g_updateAbilities() { currentStep(["abilities"]); }
function g_spellUpdate() { currentStep(["spells"]); }
function g_updateConditions() { currentStep(["conditions"]); }
function g_updateFeats() { currentStep(["feats"]); }
function g_updateItems() { currentStep(["stats"]); }
function g_updateSkills(full) { currentStep(["skills"]); }
function g_updt_CreatureAttacks() { currentStep(["attacks"]); }
function g_updateStatblock() { currentStep(["statblock"]); }
function g_ClassUpdate() { currentStep(["classes"]); }
function g_RaceUpdate() { currentStep(["race"]); }
function g_updateCreatureSkillRanks() { currentStep(["skills"]); }
// The creature fields whose change matters to the program, by the category it acts on.
var changeSets = {
    list: "name,status,level,cr,hp,hp_damage,ac,group_id,playerid,classdesc,activ",
    attacks: "str,dex,bab_num,melee,melee_base,fight_style,prihand_item,offhand_item,size",
    health: "hp,hp_base,hp_damage,hp_subdual,dying",
    modifiers: "modifiers,mods_personal,mods_items,mods_temp",
    location: "loc_x,loc_y,loc_z,id_map",
    encounter: "inencounter,playerencounter,id_adventure",
    race: "race_id,subrace,templates",
    init: "init_order,init_result,init_mod,init_roll",
    abilities: "str_base,dex_base,con_base,intel_base,wis_base,cha_base"
};
function g_bngChng() {
    if (typeof regChangeSet === "function") {
        regChangeSet("", "");
        for (var name in changeSets)
            regChangeSet(name, changeSets[name]);
    }
    global.Creatures.getCurrent();
}
function g_UpdateCreatureList() { }
function g_setSubClasses() { }
// A record of a rule table changed: the definitions are read again when next needed.
function g_ObjectUpdateFunction(tableDescription, value) {
    global.RuleDefinitions = null;
    for (var id in global.Creatures.records)
        global.Creatures.records[id].stale = true;
}
function g_reAddCreature() { }
function g_updateItemEnchantment(itemId) { currentStep(["stats", "attacks"]); }

function g_modsCreate(record) {
    (record || global.Creatures.getCurrent()).runStep(["abilities", "stats", "attacks"]);
}

// Forgets the record's script variables whose names begin with the prefix (all with none).
function g_clearVars(record, prefix, keep) {
    record = record || global.Creatures.getCurrent();
    prefix = prefix || "";
    for (var name in record.vars)
        if (name.indexOf(prefix) === 0 && !(keep && keep[name]))
            delete record.vars[name];
    record.stale = true;
}

// Option lines of the current creature ("name=value"); the rules have none of their own.
function g_getCreatureOptions() {
    return "";
}

// ---- Hit points, ability rolls, groups -----------------------------------------------------------

function g_setHealingPoints(points) {
    global.healingPoints = Number(points) || 0;
}

// Heals the current creature by the points set before (all its damage when `full` and none set).
function g_healCreature(record, amount, full) {
    record = record || global.Creatures.getCurrent();
    var points = amount !== null && amount !== undefined ? Number(amount) : global.healingPoints;
    var damage = Number(record.Hp_damage) || 0;
    var healed = full && !points ? damage : Math.min(damage, Math.max(0, Number(points) || 0));
    record.Hp_damage = damage - healed;
    if (record.isCurrent())
        Host.write("Hp_damage", record.Hp_damage);
    return healed;
}

// Ability rolls by method: 0 4d6 drop the lowest, 1 3d6, 2 the standard array, 3 ten each.
function abilityRolls(method, roll) {
    var scores = [];
    for (var i = 0; i < 6; ++i) {
        if (method === 2) {
            scores.push([15, 14, 13, 12, 10, 8][i]);
        } else if (method === 3) {
            scores.push(10);
        } else {
            var dice = [roll(6), roll(6), roll(6)];
            if (method === 0) {
                dice.push(roll(6));
                dice.sort(function (x, y) { return x - y; });
                dice.shift();
            }
            scores.push(dice[0] + dice[1] + dice[2]);
        }
    }
    return scores;
}

// The program's dice when it offers them (a bare engine does not).
function hostRoll(sides) {
    try {
        return random(sides);
    } catch (e) {
        return 1 + Math.floor(Math.random() * sides);
    }
}

function g_setAbilityRolls(creatureId, method) {
    var record = global.Creatures.getRecord(creatureId);
    var scores = abilityRolls(Number(method) || 0, hostRoll);
    for (var i = 0; i < D20.abilityNames.length; ++i)
        record.setVar("V_Roll_" + D20.abilityNames[i], scores[i]);
}

function g_updateAbilityRolls() {
    var record = global.Creatures.getCurrent();
    for (var i = 0; i < D20.abilityNames.length; ++i) {
        var roll = record.getVar("V_Roll_" + D20.abilityNames[i]);
        if (roll !== null && record.isCurrent())
            Host.write(D20.abilityNames[i] + "_roll", roll);
    }
}

// The encounter level of the current group from its creatures' challenge ratings.
function g_updateGroupEL() {
    var crs = [];
    for (var id in global.Creatures.records) {
        var r = global.Creatures.records[id];
        if (r.group_id !== undefined && Number(r.group_id) === Number(Host.read("group_id")))
            crs.push(Number(r.CR) || 0);
    }
    global.groupEL = D20.encounterLevel(crs);
    return global.groupEL;
}

// ---- Encounters: initiative, actions, damage (data model) ------------------------------------------

function g_UpdateInitiative(creatureId, flag) {
    var ids = creatureId === -1 ? Object.keys(global.Creatures.records) : [creatureId];
    for (var i = 0; i < ids.length; ++i) {
        var r = global.Creatures.getRecord(ids[i]);
        var mod = r.derived ? r.derived.initiative : Number(r.Init_mod) || 0;
        if (flag === true || r.Init_Roll === undefined)
            r.Init_Roll = hostRoll(20);
        r.Init_Result = (Number(r.Init_Roll) || 0) + mod;
    }
}

function g_testCreateAction(reset, creatureId, primaryAction, secondaryAction, text) {
    if (reset)
        global.Actions.records = [];
    var action = { creature: creatureId, primary: primaryAction, secondary: secondaryAction, text: text || "" };
    global.Actions.records.push(action);
    return action;
}

function damage_create(creature, caption, direct) {
    this.creature = creature;
    this.caption = caption;
    this.direct = direct === true;
    this.amount = 0;
    this.subdual = false;
}

// Applies the damage to the creature's record.
damage_create.prototype.edit = function () {
    if (!this.creature || !this.amount)
        return;
    var field = this.subdual ? "Hp_subdual" : "Hp_damage";
    this.creature[field] = (Number(this.creature[field]) || 0) + Number(this.amount);
    if (this.creature.isCurrent && this.creature.isCurrent())
        Host.write(field, this.creature[field]);
};

function Initiative() {
    this.round = 0;
    this.order = [];
    this.current = -1;
}

Initiative.prototype.firstRound = function () {
    this.round = 1;
    this.order = Object.keys(global.Creatures.records).sort(function (a, b) {
        return (Number(global.Creatures.records[b].Init_Result) || 0) - (Number(global.Creatures.records[a].Init_Result) || 0);
    });
    this.current = this.order.length ? 0 : -1;
};

// A round passes: conditions count down and expire.
Initiative.prototype.nextRound = function () {
    this.round += 1;
    this.current = this.order.length ? 0 : -1;
    for (var id in global.Creatures.records) {
        var r = global.Creatures.records[id];
        if (r.input)
            r.input.conditions = D20.advanceConditions(r.input.conditions, 1).active;
    }
};

Initiative.prototype.nextCreature = function () {
    if (this.order.length)
        this.current = (this.current + 1) % this.order.length;
};

Initiative.prototype.creatureDone = function () {
    this.nextCreature();
};

// ---- The value the program keeps for the scripts ------------------------------------------------

global = {
    Creatures: new CreatureList(),
    currentDbCreature: null,
    Spells: { records: [] },
    Abilities: { records: [] },
    Actions: { records: [] },
    Initiative: new Initiative(),
    placeMap: { position: 0, place: function (position) { this.position = Number(position) || 0; } },
    RuleRows: null,
    RuleDefinitions: null,
    healingPoints: 0,
    groupEL: 0,
    // Options the program reads as global["Options"].name and sets with an assignment.
    Options: {
        StatblockUpdate: true,
        // Hit points from the average of the dice even where rolled ones are stored.
        AverageHitPoints: false
    }
};
