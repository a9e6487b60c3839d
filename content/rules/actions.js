// ---- Actions -------------------------------------------------------------------------------------
//
// A creature's chosen action (its ActionNumPri kind and ActionNumSec record, stored by the program) is
// built here into the creature record's `currentAction`, which the action window drives: it hands in the
// rolls, options and modifier switches, calls the methods and shows the texts. The targets are the
// creature's `V_Target` (IDs joined by ":") and its `Target_desc`, both stored in the creature record so
// that a restart keeps them.

// The creature's row as stored, for any creature; none when it does not exist.
function creatureRow(id) {
    id = Number(id) || 0;
    if (id <= 0)
        return null;
    if (rowsFromDatabase())
        return ruleRow("being", "ID", id);
    var r = global.Creatures.records[id];
    return r && r.Name !== undefined ? r : null;
}

// The target IDs of a V_Target text in any of its written forms ("12:15", ":12:15:", "12"), each once.
function targetIdsOf(text) {
    var parts = String(text === null || text === undefined ? "" : text).split(":"), ids = [];
    for (var i = 0; i < parts.length; ++i) {
        var id = Number(parts[i].trim());
        if (parts[i].trim() !== "" && id > 0 && Math.floor(id) === id && ids.indexOf(id) < 0)
            ids.push(id);
    }
    return ids;
}

// The action the creature finished, as "<round>:<kind>:<record>": kept with the creature, so that a
// restart does not offer it again in the same round.
var finishedActionVar = "V_ActionDone";

function finishedActionMark(round, kind, key) {
    return [Number(round) || 0, Number(kind) || 0, Number(key) || 0].join(":");
}

// A variable the rules store in the creature's Vars memo (as the program's windows also read it).
var storedCreatureVars = ["V_Target", finishedActionVar];

// The creature options (see g_getCreatureOptions) are stored too, so a restart keeps them.
var creatureOptionPrefix = "V_Op_";

function isStoredCreatureVar(name) {
    return storedCreatureVars.indexOf(name) >= 0 || String(name).indexOf(creatureOptionPrefix) === 0;
}

// The stored value of such a variable of any creature; null when it has none.
function storedCreatureVar(id, name) {
    var r = global.Creatures.records[Number(id) || 0];
    if (r && r.dirty && r.dirty.Vars)
        return varsMemoValue(r.Vars, name);
    var row = creatureRow(id);
    return row ? varsMemoValue(row.Vars, name) : (r ? varsMemoValue(r.Vars, name) : null);
}

// The creature's Vars memo: the engine's copy while it holds a change not yet stored, else the stored one.
function creatureVarsMemo(id) {
    var r = global.Creatures.records[Number(id) || 0], row = creatureRow(id);
    return r && r.dirty && r.dirty.Vars ? r.Vars : (row ? row.Vars : (r ? r.Vars : ""));
}

// Stores the variable in the creature's Vars memo at once (an empty value removes it).
function storeCreatureVar(id, name, value) {
    var text = value === null || value === undefined ? "" : String(value);
    InitiativeStore.write(Number(id) || 0, { Vars: varsMemoWith(creatureVarsMemo(id), name, text) });
}

// The target description as the creature record holds it (the field is 40 characters long).
function storeTargetDesc(id, text) {
    InitiativeStore.write(Number(id) || 0, { Target_desc: String(text === null || text === undefined ? "" : text).substring(0, 40) });
}

// The target names as the description holds them within its 40 characters: cut after a whole name,
// saying how many more there are.
function targetDescription(names) {
    if (names.length < 2)
        return String(names.length ? names[0] : "").substring(0, 40);
    var count = "(" + names.length + ") ", shown = count + names.join(", ");
    for (var whole = names.length - 1; shown.length > 40 && whole >= 0; --whole) {
        var more = " and " + (names.length - Math.max(whole, 1)) + " more";
        shown = whole > 0 ? count + names.slice(0, whole).join(", ") + more
            : count + String(names[0]).substring(0, 40 - count.length - more.length) + more;
    }
    return shown;
}

// ---- Creature options --------------------------------------------------------------------------
//
// The choices a creature fights with, which the game master sets on the action window's options page:
// "V_Op_" names, then "B_" (yes or no) or "N_" (a number) and the shown name.

// The option names the creature has: fighting defensively for everyone, the rest from its feats and
// class features.
function creatureOptionNames(creatureId) {
    var names = [creatureOptionPrefix + "B_Fighting Defensively"];
    var byFeat = { "Power Attack": "N_Power Attack", "Combat Expertise": "N_Combat Expertise" };
    var feats = ruleRows("char_feats", "char_id", creatureId);
    for (var i = 0; i < feats.length; ++i) {
        var name = rowName(ruleRow("feats", "ID", feats[i].feat_id));
        if (byFeat[name] && names.indexOf(creatureOptionPrefix + byFeat[name]) < 0)
            names.push(creatureOptionPrefix + byFeat[name]);
    }
    var abilities = ruleRows("char_Abilities", "BeingID", creatureId);
    for (i = 0; i < abilities.length; ++i)
        if (/^rage\b/i.test(rowName(ruleRow("abilities", "ID", abilities[i].Ab_ID)))) {
            names.push(creatureOptionPrefix + "B_Raging");
            break;
        }
    return names;
}

// An option's stored value as its kind reads it: true or false, or a whole number of at least 0.
function creatureOptionValue(creatureId, name) {
    var value = storedCreatureVar(creatureId, name), text = value === null || value === undefined ? "" : String(value).trim();
    if (String(name).indexOf(creatureOptionPrefix + "B_") === 0)
        return text !== "" && !/^[fn0]/i.test(text);
    return Math.max(0, Math.floor(Number(text) || 0));
}

// The creature's base attack bonus (BAB_Num counts its attacks); null when it was never worked out.
function baseAttackBonus(row) {
    return row ? numberIn(row.Melee_Base, null) : null;
}

// The number options that trade attack bonus, with the most each takes: up to the base attack bonus, and
// never more than 5 with Combat Expertise.
var tradedBonusMost = { "N_Power Attack": 20, "N_Combat Expertise": 5 };

// The most a number option of the creature can be; null when nothing limits it.
function creatureOptionMost(creatureId, name) {
    var option = String(name).substring(creatureOptionPrefix.length);
    if (String(name).indexOf(creatureOptionPrefix) !== 0 || tradedBonusMost[option] === undefined)
        return null;
    var bab = baseAttackBonus(creatureRow(creatureId)), most = tradedBonusMost[option];
    return bab === null ? most : Math.max(0, Math.min(bab, most));
}

// A number option as it counts: the stored value as far as the option's limit allows.
function creatureOptionCount(creatureId, name) {
    var value = creatureOptionValue(creatureId, name), most = creatureOptionMost(creatureId, name);
    return most === null ? value : Math.min(value, most);
}

// The attack bonus the attacker trades for damage with Power Attack.
function powerAttackPoints(creatureId) {
    return creatureOptionCount(creatureId, creatureOptionPrefix + "N_Power Attack");
}

// What the attacker's options do to its attack roll.
function attackOptionMods(creatureId) {
    var mods = [];
    if (creatureOptionValue(creatureId, creatureOptionPrefix + "B_Fighting Defensively"))
        mods.push({ desc: "Fighting defensively", num: -4, inc: 1 });
    var power = powerAttackPoints(creatureId);
    if (power > 0)
        mods.push({ desc: "Power Attack", num: -power, inc: 1 });
    var expertise = creatureOptionCount(creatureId, creatureOptionPrefix + "N_Combat Expertise");
    if (expertise > 0)
        mods.push({ desc: "Combat Expertise", num: -expertise, inc: 1 });
    if (creatureOptionValue(creatureId, creatureOptionPrefix + "B_Raging"))
        mods.push({ desc: "Raging (Str +4)", num: 2, inc: 1 });
    return mods;
}

// What the target's options do to its armour class.
function defenceOptionMods(creatureId) {
    var mods = [];
    if (creatureOptionValue(creatureId, creatureOptionPrefix + "B_Fighting Defensively"))
        mods.push({ desc: "Fighting defensively", num: 2, inc: 1 });
    var expertise = creatureOptionCount(creatureId, creatureOptionPrefix + "N_Combat Expertise");
    if (expertise > 0)
        mods.push({ desc: "Combat Expertise", num: expertise, inc: 1 });
    if (creatureOptionValue(creatureId, creatureOptionPrefix + "B_Raging"))
        mods.push({ desc: "Raging", num: -2, inc: 1 });
    return mods;
}

// The option lines of the current creature ("name=value"), each as it counts (its stored value, or its default).
function g_getCreatureOptions() {
    var record = global.Creatures.getCurrent(), id = record ? Number(record.ID) || 0 : 0;
    if (id <= 0)
        return "";
    var names = creatureOptionNames(id), lines = [];
    for (var i = 0; i < names.length; ++i) {
        var value = creatureOptionCount(id, names[i]);
        lines.push(names[i] + "=" + (value === true ? "True" : value === false ? "False" : String(value)));
    }
    return lines.join("\r\n");
}

// The largest choice of a number option of the current creature (Power Attack: its base attack bonus); an
// empty text when the rules set it no limit.
function g_getCreatureOptionMost(name) {
    var record = global.Creatures.getCurrent(), id = record ? Number(record.ID) || 0 : 0;
    var most = id > 0 ? creatureOptionMost(id, name) : null;
    return most === null ? "" : String(most);
}

function signedText(n) {
    return (n >= 0 ? "+" : "") + n;
}

// The bonuses of a "Melee" text such as "+6/+1"; [0] when it has none.
function iterativeBonuses(text) {
    var parts = String(text === null || text === undefined ? "" : text).split("/"), out = [];
    for (var i = 0; i < parts.length; ++i)
        if (/-?\d+/.test(parts[i]))
            out.push(numberIn(parts[i], 0));
    return out.length ? out : [0];
}

// The damage type words of the damage window for a weapon's type letters ("B", "P or S", "B and P");
// a text of other words is kept as it is, "-" means none.
var weaponDamageWords = { b: "Bludgeon", p: "Pierce", s: "Slashing" };
function weaponDamageType(text) {
    text = String(text === null || text === undefined ? "" : text).trim();
    if (text === "-")
        return "";
    return text.split(/\s+/).map(function (word) {
        return weaponDamageWords[word.toLowerCase()] || word;
    }).join(" ");
}

// The weapon's damage type: the attack row's, else its item's.
function attackDamageType(weapon) {
    if (weapon.WeapType !== null && weapon.WeapType !== undefined && String(weapon.WeapType).trim() !== "")
        return weaponDamageType(weapon.WeapType);
    var item = Number(weapon.WeaponID) ? ruleRow("itemInst", "ID", Number(weapon.WeaponID)) : null;
    return item ? weaponDamageType(parseVars(rowValue(item, "Vars")).V_DamageType) : "";
}

// What the attacker's options add to a swing's damage. Power Attack's points count in melee: twice with a
// weapon in two hands, once in one hand, not with a light weapon. Rage's +4 Strength counts as Strength does on
// damage: +3 with two hands, +1 in the off hand, +2 otherwise, nothing with a bow or crossbow.
function optionDamage(creatureId, swing) {
    var bonus = 0, power = powerAttackPoints(creatureId);
    if (power > 0 && swing.melee && !swing.light)
        bonus += swing.twoHanded ? 2 * power : power;
    if (creatureOptionValue(creatureId, creatureOptionPrefix + "B_Raging") && !swing.ranged)
        bonus += swing.twoHanded ? 3 : swing.offHand ? 1 : 2;
    return bonus;
}

// A damage text with points added to its bonus ("1d8+3" and 2 make "1d8+5"; "2d6" and 4 "2d6+4").
function damageWithBonus(text, bonus) {
    text = String(text === null || text === undefined ? "" : text).trim();
    if (!bonus || text === "" || text === "0")
        return text;
    var m = /^(.*?)\s*([+-]\s*\d+)$/.exec(text), base = text, total = bonus;
    if (m && /d/i.test(m[1])) {
        base = m[1];
        total += Number(m[2].replace(/\s/g, ""));
    }
    return base + (total > 0 ? "+" + total : total < 0 ? String(total) : "");
}

// The typed dice a weapon's effects add to a hit, as the attack line shows them (" plus 1d6 fire").
function extraDamageText(extra) {
    return (extra || []).map(function (e) { return " plus " + e.dice + " " + e.type.toLowerCase(); }).join("");
}

function swingDamageText(s) {
    return s.damage + extraDamageText(s.extraDamage);
}

// The attacks one attack row gives: each weapon's iterative bonuses, repeated as often as the weapon strikes.
function attackSwings(creatureId, attackId) {
    var weapons = ruleRows("creat_attacks_weap", "AttackID", attackId), swings = [];
    for (var w = 0; w < weapons.length; ++w) {
        var weapon = weapons[w];
        if (Number(weapon.BeingID) !== Number(creatureId))
            continue;
        var bonuses = iterativeBonuses(weapon.Melee), repeat = Math.max(1, Number(weapon.NumRepeat) || 1);
        var damageType = attackDamageType(weapon), item = Number(weapon.WeaponID) ? ruleRow("itemInst", "ID", Number(weapon.WeaponID)) : null;
        var hands = item ? String(parseVars(rowValue(item, "Vars")).V_Hands || "").toLowerCase() : "";
        // A row made in the attacks window may have no description of its own: its weapon's name stands.
        var weaponName = weapon.Desc || (item && rowValue(item, "Name")) || "Attack";
        var swing = { ranged: weapon.MeleeDesc === "Ranged", melee: weapon.MeleeDesc !== "Ranged" && weapon.MeleeDesc !== "Thrown",
            light: hands === "light", twoHanded: hands === "two-handed", offHand: weapon.OffHand === true || Number(weapon.OffHand) === 1 };
        // What the weapon's effects add ("plus 1d6 fire") is rolled on its own; the options add to the weapon's damage.
        var parts = D20.attackDamageParts(weapon.Damage || "");
        var damage = damageWithBonus(parts.damage, optionDamage(creatureId, swing));
        for (var b = 0; b < bonuses.length; ++b)
            for (var n = 0; n < repeat; ++n)
                swings.push({ weapon: weaponName, bonus: bonuses[b], damage: damage, damageType: damageType, extraDamage: parts.extra,
                    critRange: Number(weapon.CritRange) || 20, critMult: weapon.CritMult || "x2",
                    weaponId: Number(weapon.WeaponID) || 0, ranged: swing.ranged, melee: swing.melee });
    }
    return swings;
}

// The figures the rules derive for a creature as it is stored, whichever creature it is: the one computation
// that gives its own armour class, touch and flat-footed figures. None when it does not exist.
function storedCreatureFigures(id) {
    id = Number(id) || 0;
    if (!rowsFromDatabase()) {
        var r = id > 0 ? global.Creatures.records[id] : null;
        return r && r.Name !== undefined ? (r.stale || !r.derived ? r.recalculate() : r.derived) : null;
    }
    var row = creatureRow(id);
    if (!row)
        return null;
    var record = new CreatureRecord(id), names = creatureInputFields.concat(creatureStateFields);
    for (var i = 0; i < names.length; ++i)
        record[names[i]] = rowValue(row, names[i]);
    return record.recalculate();
}

// What the action needs of a target creature: its armour class figures from the one computation (a flat-footed
// target loses its Dexterity and dodge bonuses, which uncanny dodge keeps).
function actionTarget(row) {
    var d = storedCreatureFigures(row.ID), dexMod = Number(row.Dex_mod) || 0;
    var ac = d ? d.ac : row.AC === null || row.AC === undefined || row.AC === "" ? 10 : Number(row.AC);
    var touch = d ? d.touch : 10 + dexMod, flat = d ? d.flatFooted : ac - Math.max(0, dexMod);
    // A dying creature is unconscious, so helpless, whether or not its condition row is there yet.
    var dying = row.Hp !== null && row.Hp !== undefined && row.Hp !== "" && Number(row.Hp) < 0;
    return { id: Number(row.ID), name: String(row.Name || ""), AC: ac, touchAC: touch, flatFootedAC: flat,
        flatFooted: Number(row.FlatFooted) === 1, helpless: (d && d.helpless === true) || dying,
        deniedDex: !!(d && d.deniedDex), uncannyDodge: !!(d && d.uncannyDodge), criticalImmune: isCriticalImmune(row),
        fortification: fortificationOf(row.ID),
        Fort: Number(row.Fort) || 0,
        Ref: Number(row.Ref) || 0, Will: Number(row.Will) || 0 };
}

// The kinds of creature that critical hits, and so sneak attacks, do not harm.
var criticalImmuneTypes = ["construct", "elemental", "ooze", "plant", "undead"];

// The creature's type: its race's, or the one the last of its templates gives it (a skeleton is undead).
function creatureTypeOf(row) {
    var race = Number(row.race_id) ? ruleRow("race", "ID", Number(row.race_id)) : null;
    var type = race ? String(rowValue(race, "TypeDef") || "") : "";
    var templates = String(row.templates || "").split(/\r?\n|\r/);
    for (var i = 0; i < templates.length; ++i) {
        var template = templates[i].trim() ? ruleRow("race", "Name", templates[i].trim()) : null;
        if (template && rowValue(template, "IsTemplate") && rowValue(template, "TypeDef")
            && templateChangesType(parseVars(rowValue(template, "Vars")).V_TemplateType, type))
            type = String(rowValue(template, "TypeDef"));
    }
    return type;
}

// Whether a template's type replaces the base type: always, unless its type text names the only kinds it
// changes ("Magical Beast (animals and vermin only)": a celestial gnoll stays a humanoid).
function templateChangesType(typeText, baseType) {
    var only = /\(([^)]*?)\s+only\s*\)/i.exec(String(typeText || ""));
    if (!only)
        return true;
    var singular = function (word) { return word.trim().toLowerCase().replace(/s$/, ""); };
    return only[1].split(/\s*,\s*|\s+and\s+|\s+or\s+/).some(function (kind) {
        return kind.trim() !== "" && singular(kind) === singular(String(baseType || ""));
    });
}

function isCriticalImmune(row) {
    return criticalImmuneTypes.indexOf(creatureTypeOf(row).trim().toLowerCase()) >= 0;
}

// The chance in d% that armour or a shield the creature wears turns a critical hit or a sneak attack on it into
// an ordinary hit: its light, moderate or heavy fortification (25, 75, 100); the best of them counts.
var fortificationChances = { light: 25, moderate: 75, heavy: 100 };
function fortificationOf(id) {
    var items = ruleRows("itemInst", "OwnerCreatID", Number(id) || 0), chance = 0;
    for (var i = 0; i < items.length; ++i) {
        if (items[i].isActive !== "E" || !/^(armor|armour|shield)$/i.test(String(items[i].TypeItem || "")))
            continue;
        // The Effects memo names each effect by "owner:id:name" after its "E:" line.
        var lines = String(items[i].Effects || "").split(/\r?\n/);
        for (var l = 0; l < lines.length; ++l) {
            var f = lines[l].split(":");
            if (f.length < 3 || f[0] === "E")
                continue;
            var effect = ruleRows("effects", "Id", Number(f[1])).filter(function (e) { return Number(e.Owner) === Number(f[0]); })[0];
            var m = /^\s*(light|moderate|heavy) fortification/i.exec(effect ? String(effect.Name) : f.slice(2).join(":"));
            if (m)
                chance = Math.max(chance, fortificationChances[m[1].toLowerCase()]);
        }
    }
    return chance;
}

// The d% roll against a target's fortification.
function fortificationRoll() {
    return dice("1d100");
}

// The distance in feet between two creatures on the same map; null when either is not placed on it.
function creatureDistance(a, b) {
    var placed = function (row) {
        return row && Number(row.Id_map) > 0 && row.loc_x !== null && row.loc_x !== undefined && row.loc_x !== ""
            && row.loc_y !== null && row.loc_y !== undefined && row.loc_y !== "";
    };
    if (!placed(a) || !placed(b) || Number(a.Id_map) !== Number(b.Id_map))
        return null;
    return Math.sqrt(Math.pow(Number(a.loc_x) - Number(b.loc_x), 2) + Math.pow(Number(a.loc_y) - Number(b.loc_y), 2));
}

// A touch attack's bonus: base attack, Strength (melee) or Dexterity (ranged), and the attacker's size.
function touchAttackBonus(actor, ranged) {
    var d = storedCreatureFigures(actor.ID);
    if (!d)
        return (baseAttackBonus(actor) || 0) + (Number(actor[ranged ? "Dex_mod" : "Str_mod"]) || 0);
    var ability = d.abilities[ranged ? "Dex" : "Str"], size = D20.sizes[d.size];
    return d.bab + (ability && ability.mod !== null ? ability.mod : 0) + (size ? size.mod : 0);
}

// The ability a class casts with.
function castingAbility(className) {
    var name = String(className || "").toLowerCase();
    if (/wizard/.test(name))
        return "Intel";
    if (/sorcerer|bard|paladin/.test(name))
        return /paladin/.test(name) ? "Wis" : "Cha";
    return "Wis";
}

function rowName(row) {
    return row ? String(rowValue(row, "Name") || rowValue(row, "Desc") || "") : "";
}

// The record an action of a kind (1, 3 to 8) uses, with its name.
var actionRecordTables = { 1: "actionSec", 3: "spells", 4: "abilities", 5: "skills", 6: "itemInst", 7: "feats", 8: "race_ab" };

var checkDifficulties = [5, 10, 15, 20, 25, 30];

// How a spell text delivers it: a touch attack, a ray or a ranged touch all need an attack roll.
function isTouchSpell(text) {
    return /touch attack|ranged touch|\bray\b/i.test(String(text || ""));
}

function isRangedTouchSpell(text) {
    return /ranged touch|\bray\b/i.test(String(text || ""));
}

var energyWords = /\b(acid|cold|electricity|fire|sonic|force)\b/i;

// The damage a spell's text gives ("1d3 acid", "2d8 + 1/level damage (max +10)", "1d8/two levels damage",
// "1 point of damage") at the caster level, as a dice text and a type; none for a spell that deals none or
// whose figure is a penalty.
function spellDamage(text, casterLevel) {
    text = String(text || "");
    if (/\bpenalty\b/i.test(text))
        return null;
    var level = Math.max(1, Number(casterLevel) || 1), m = /(\d+)d(\d+)/i.exec(text);
    var perLevels = function (two) { return Math.max(1, Math.floor(level / (two ? 2 : 1))); };
    if (!m) {
        var points = /(\d+) points? of damage/i.exec(text);
        return points ? { dice: points[1], type: "" } : null;
    }
    var count = Number(m[1]), rest = text.substring(m.index + m[0].length), bonus = 0, per;
    if ((per = /^\s*\/\s*(two )?levels?/i.exec(rest)))
        count *= perLevels(per[1]);
    else if ((per = /^\s*\+\s*1\s*\/\s*(two )?levels?(?:[^(.;]*\(max \+?(\d+)\))?/i.exec(rest)))
        bonus = Math.min(perLevels(per[1]), per[2] ? Number(per[2]) : Infinity);
    // The energy in the damage window's words ("Acid"), as a weapon's type letters are.
    var type = energyWords.exec(rest);
    return { dice: damageWithBonus(count + "d" + m[2], bonus),
        type: type ? type[1].charAt(0).toUpperCase() + type[1].slice(1).toLowerCase() : "" };
}

function CreatureAction(creatureId, kind, recordId) {
    this.creatureId = creatureId;
    this.kind = kind;
    this.recordId = recordId;
    // As global.Actions.records lists the actions: the creature and the two action numbers.
    this.creature = creatureId;
    this.primary = kind;
    this.secondary = recordId;
    this.mainRollResult = 0;
    this.oppRollResult = 0;
    this.mainMods = [];
    this.oppMods = [];
    this.mainOptChoices = { choices: [] };
    this.oppOptChoices = { choices: [] };
    this.mainOptChoice = 0;
    this.oppOptChoice = 0;
    this.mainRollDesc = "Roll D20";
    this.oppRollDesc = "";
    this.desc = "";
    this.expr = "";
    this.mainResultDesc = "Result";
    this.mainResult = "";
    this.oppName = "";
    this.actionDesc = "";
    this.mainAdjusted = "";
    this.oppAdjusted = "";
    this.AOOvuln = 0;
    this.done = false;
    this.notice = "";
    this.outcomes = [];
    this.hits = [];
    this.phase = "roll";
    this.targets = [];
}

// Whether the current creature knows a spell: "Cast a Spell" sends the game master to the turn window's
// Spells page, which lists the known spells, so a creature without any is not offered it.
function knowsSpells() {
    var id = Number(Host.read("ID")) || 0;
    return id > 0 && ruleRows("spells_known", "Creat_id", id).length > 0;
}

// Whether an attack can no longer go against the creature: it is dead or out of the fight as defeated.
function isDefeatedTarget(row) {
    return (Number(row.Hp) || 0) <= -10 || (Number(row.InEncounter) || 0) >= 2;
}

// The targets that died since the creature last read its own, by ID: kept with the creature until its
// next action names them, so that neither a later turn nor a restart misses them.
var fallenTargetsVar = "V_TargetsFallen";

// A creature died: no creature of the fight keeps it as a target, and each that did is told at its next action.
function dropFallenTarget(id) {
    var holders = InitiativeStore.listed();
    for (var i = 0; i < holders.length; ++i) {
        var holder = holders[i], ids = targetIdsOf(storedCreatureVar(holder, "V_Target"));
        if (holder === id || ids.indexOf(id) < 0)
            continue;
        ids.splice(ids.indexOf(id), 1);
        var names = [];
        for (var t = 0; t < ids.length; ++t) {
            var row = creatureRow(ids[t]);
            names.push(String(row && row.Name ? row.Name : ids[t]));
        }
        storeCreatureVar(holder, "V_Target", ids.join(":"));
        storeTargetDesc(holder, targetDescription(names));
        var fallen = targetIdsOf(storedCreatureVar(holder, fallenTargetsVar));
        if (fallen.indexOf(id) < 0)
            fallen.push(id);
        storeCreatureVar(holder, fallenTargetsVar, fallen.join(":"));
    }
}

// The creature's stored targets; those that no longer exist are dropped from its V_Target, with a notice,
// and so are dead or defeated ones of an attack: the game master chooses its target again. Targets that
// died since the last reading were dropped already; they are named here once.
CreatureAction.prototype.readTargets = function () {
    var ids = targetIdsOf(storedCreatureVar(this.creatureId, "V_Target")), kept = [], gone = [], fallen = [];
    var attacks = this.kind === 1 || this.kind === 2;
    var died = targetIdsOf(storedCreatureVar(this.creatureId, fallenTargetsVar));
    if (died.length)
        storeCreatureVar(this.creatureId, fallenTargetsVar, "");
    for (var d = 0; d < died.length; ++d) {
        var corpse = creatureRow(died[d]);
        if (corpse && ids.indexOf(died[d]) < 0)
            fallen.push(String(corpse.Name || died[d]));
    }
    this.targets = [];
    for (var i = 0; i < ids.length; ++i) {
        var row = creatureRow(ids[i]);
        if (!row)
            gone.push(ids[i]);
        else if (attacks && isDefeatedTarget(row))
            fallen.push(String(row.Name || ids[i]));
        else
            this.targets.push(actionTarget(row));
    }
    for (i = 0; i < this.targets.length; ++i)
        kept.push(this.targets[i].id);
    // Last round's targets taken again: the description a new round cleared names them again.
    if (this.targets.length && !gone.length && !fallen.length && !roundIntentionOf(this.creatureId).Target_desc)
        storeTargetDesc(this.creatureId, targetDescription(this.targets.map(function (t) { return t.name; })));
    if (gone.length || fallen.length) {
        storeCreatureVar(this.creatureId, "V_Target", kept.join(":"));
        var names = [];
        for (i = 0; i < this.targets.length; ++i)
            names.push(this.targets[i].name);
        storeTargetDesc(this.creatureId, targetDescription(names));
        var notices = [];
        if (gone.length)
            notices.push("The target" + (gone.length > 1 ? "s " : " ") + gone.join(", ") + (gone.length > 1 ? " no longer exist" : " no longer exists")
                + " and " + (gone.length > 1 ? "were" : "was") + " dropped from the targets.");
        if (fallen.length)
            notices.push(fallen.join(", ") + (fallen.length > 1 ? " are" : " is") + " dead or defeated and "
                + (fallen.length > 1 ? "were" : "was") + " dropped from the targets: choose the target again.");
        this.notice = notices.join("\n");
    }
    // What was read, so that targets chosen later reach the action that is under way.
    this.targetsRead = kept.join(":");
    var choices = [];
    for (i = 0; i < this.targets.length; ++i)
        choices.push({ desc: this.targets[i].name });
    this.oppOptChoices = { choices: choices };
    if (this.oppOptChoice >= this.targets.length)
        this.oppOptChoice = 0;
};

// Targets chosen while the action is under way are the ones its next roll goes against.
CreatureAction.prototype.followTargets = function () {
    if (this.done || this.targetsRead === undefined
        || targetIdsOf(storedCreatureVar(this.creatureId, "V_Target")).join(":") === this.targetsRead)
        return;
    this.readTargets();
    if (this.swings)
        this.defenceMods();
    else if (this.spellSave)
        this.saveMods();
    else if (this.kind >= 4) {
        this.oppRollDesc = "";
        this.oppMods = [];
        this.checkMods();
    }
};

CreatureAction.prototype.target = function () {
    return this.targets.length ? this.targets[Math.min(this.oppOptChoice, this.targets.length - 1)] : null;
};

CreatureAction.prototype.build = function () {
    this.actor = creatureRow(this.creatureId) || { ID: this.creatureId, Name: "" };
    this.readTargets();
    var builders = { 1: this.buildCore, 2: this.buildAttack, 3: this.buildSpell, 5: this.buildSkill, 6: this.buildItem };
    (builders[this.kind] || this.buildUse).call(this);
    this.compute();
};

CreatureAction.prototype.buildAttack = function (attackId) {
    attackId = attackId || this.recordId;
    // The program puts the weapons of the attack made in the creature's hands.
    this.attackId = Number(attackId) || 0;
    var attack = ruleRow("creat_attacks", "ID", attackId);
    this.name = attack ? String(attack.Desc || "Attack") : "Attack";
    this.swings = attackSwings(this.creatureId, attackId);
    if (!this.swings.length)
        this.swings = [{ weapon: this.name, bonus: Number(this.actor.Melee_1) || 0, damage: "", critRange: 20, critMult: "x2", weaponId: 0 }];
    var options = attackOptionMods(this.creatureId), choices = [];
    // Shown as the options apply them, as the damage is.
    this.optionModDescs = options.map(function (m) { return m.desc; });
    var optionBonus = this.sum(options);
    for (var i = 0; i < this.swings.length; ++i)
        choices.push({ desc: "Attack " + (i + 1) + ": " + this.swings[i].weapon + " " + signedText(this.swings[i].bonus + optionBonus) });
    this.mainOptChoices = { choices: choices };
    this.mainMods = [{ desc: "Attack bonus", num: this.swings[0].bonus, inc: 1 }, { desc: flankingModDesc, num: 2, inc: 0 },
        { desc: "Charging", num: 2, inc: 0 }, { desc: "Higher ground", num: 1, inc: 0 }, { desc: "Other", num: 0, inc: 0 }];
    this.mainMods = this.mainMods.concat(options);
    this.desc = "Attack with " + this.name + ": a d20 plus the attack bonus against the target's armour class. "
        + "A natural 20 hits and a natural 1 misses; a roll in the weapon's threat range that hits is rolled again "
        + "to confirm the critical hit.";
    this.defenceMods();
};

var flankingModDesc = "Flanking", flatFootedModDesc = "Flat-footed (no Dex bonus)";

// The target's defence as the opponent's modifiers: armour class, cover, and no Dex or dodge bonus when
// flat-footed, against a touch attack as against any other.
CreatureAction.prototype.defenceMods = function () {
    var t = this.target();
    if (!t) {
        this.oppMods = [];
        return;
    }
    var touch = this.touchAttack === true;
    this.oppMods = [{ desc: touch ? "Touch armour class" : "Armour class", num: touch ? t.touchAC : t.AC, inc: 1 },
        { desc: "Cover", num: 4, inc: 0 }, { desc: flatFootedModDesc, num: t.flatFootedAC - t.AC, inc: t.flatFooted ? 1 : 0 }]
        .concat(defenceOptionMods(t.id));
    this.helplessMod();
};

// The sneak attack dice the swing adds to a hit on the target ("2d6"), or none: the attacker's sneak attack
// counts when the target is denied its Dexterity bonus to AC (flat-footed, helpless, stunned ...) or flanked,
// in melee or at range within 30 ft., and not against a creature immune to critical hits.
var sneakAttackRange = 30;
CreatureAction.prototype.sneakAttack = function (t, swing) {
    var figures = storedCreatureFigures(this.creatureId), count = figures ? Number(figures.sneakAttackDice) || 0 : 0;
    if (!count || !t || t.criticalImmune)
        return "";
    var switched = function (mods, desc) {
        return (mods || []).some(function (m) { return m.desc === desc && Number(m.inc) !== 0; });
    };
    var flatFooted = switched(this.oppMods, flatFootedModDesc) && !t.uncannyDodge;
    var flanked = switched(this.mainMods, flankingModDesc) && flankingCounts(this.creatureId, t.id);
    if (!(t.helpless || t.deniedDex || flatFooted || flanked) || concealedFrom(this.creatureId, t.id))
        return "";
    if (swing.ranged || swing.melee === false) {
        var distance = creatureDistance(creatureRow(this.creatureId), creatureRow(t.id));
        if (distance !== null && distance > sneakAttackRange)
            return "";
    }
    return count + "d6";
};

// The levels of the creature's classes that give it a class feature matching the pattern by their level.
function classLevelsWith(id, pattern) {
    var classes = ruleRows("char_classes", "being_id", Number(id) || 0), levels = 0, count = 0;
    for (var i = 0; i < classes.length; ++i) {
        var level = Number(classes[i].Level) || 0;
        if (classFeatures(classes[i].Class_ID, level).some(function (f) { return pattern.test(f.name); })) {
            levels += level;
            ++count;
        }
    }
    return { levels: levels, classes: count };
}

// Improved uncanny dodge (or uncanny dodge from two classes) keeps a flanked creature from being sneak attacked,
// unless the attacker has at least four more rogue levels than the defender has levels of the classes that give
// it uncanny dodge.
function flankingCounts(attackerId, targetId) {
    var dodge = classLevelsWith(targetId, /uncanny dodge/i);
    if (!classLevelsWith(targetId, /^improved uncanny dodge$/i).classes && dodge.classes < 2)
        return true;
    var rogue = ruleRows("char_classes", "being_id", Number(attackerId) || 0).filter(function (k) {
        return /^rogue$/i.test(String(k.Class_ID || ""));
    }).reduce(function (sum, k) { return sum + (Number(k.Level) || 0); }, 0);
    return rogue >= dodge.levels + 4;
}

// Whether the target has concealment from the attacker, as far as the conditions tell: an invisible target, or a
// blinded attacker (to whom everything has total concealment). No sneak attack reaches it.
function concealedFrom(attackerId, targetId) {
    return hasCondition(targetId, "Invisible") || hasCondition(attackerId, "Blinded");
}

// A melee attack against a helpless defender gets +4; a ranged one gets nothing. Worked out again for each
// target and each swing.
var helplessModDesc = "Helpless defender (melee)";
CreatureAction.prototype.helplessMod = function () {
    if (!this.mainMods)
        return;
    this.mainMods = this.mainMods.filter(function (m) { return m.desc !== helplessModDesc; });
    var t = this.target(), swing = this.swings ? this.swing() : null;
    if (t && t.helpless && swing && !swing.ranged && swing.melee !== false)
        this.mainMods.push({ desc: helplessModDesc, num: 4, inc: 1 });
};

CreatureAction.prototype.buildSpell = function () {
    var spell = ruleRow("spells", "ID", this.recordId), known = ruleRows("spells_known", "Spell_id", this.recordId), level = 0, klass = "";
    for (var i = 0; i < known.length; ++i)
        if (Number(known[i].Creat_id) === Number(this.creatureId)) {
            level = Number(known[i].Level) || 0;
            klass = known[i].Class_ID || "";
            break;
        }
    this.name = spell ? String(spell.Name) : "Spell";
    var saveText = spell ? String(spell.Save || "") : "", text = spell ? String(spell.Desc || "") : "";
    var save = /fortitude/i.test(saveText) ? "Fort" : /reflex/i.test(saveText) ? "Ref" : /will/i.test(saveText) ? "Will" : "";
    var abilityMod = Number(this.actor[castingAbility(klass) + "_mod"]) || 0;
    this.spellSave = save;
    this.saveText = saveText;
    this.dc = 10 + level + abilityMod;
    // A touch spell, a ray or a ranged touch hits only on an attack roll; a save it allows follows the hit.
    var delivery = text + "\n" + (spell ? String(spell.Target || "") : "");
    this.touchAttack = isTouchSpell(delivery);
    if (this.touchAttack) {
        var ranged = isRangedTouchSpell(delivery), bonus = touchAttackBonus(this.actor, ranged);
        var figures = storedCreatureFigures(this.creatureId), spells = figures ? figures.spells || {} : {};
        var casterLevel = spells[klass] ? spells[klass].casterLevel : figures ? figures.casterLevel : 1;
        var harm = spellDamage(text, casterLevel);
        this.swings = [{ weapon: this.name, bonus: bonus, damage: harm ? harm.dice : "", damageType: harm ? harm.type : "",
            critRange: 20, critMult: "x2", weaponId: 0, ranged: ranged }];
        this.mainMods = [{ desc: (ranged ? "Ranged" : "Melee") + " touch bonus", num: bonus, inc: 1 }, { desc: "Other", num: 0, inc: 0 }];
        this.mainMods = this.mainMods.concat(attackOptionMods(this.creatureId));
        this.defenceMods();
    } else if (save) {
        this.mainRollDesc = "";
        this.oppRollDesc = "Save D20";
        this.saveMods();
    } else {
        this.mainRollDesc = "";
    }
    this.desc = this.name + (klass ? " (" + klass + " " + level + ")" : "") + (saveText ? "; save: " + saveText : "")
        + (save ? "; DC " + this.dc : "") + "\r\n" + text;
};

CreatureAction.prototype.saveMods = function () {
    var t = this.target(), names = { Fort: "Fortitude save", Ref: "Reflex save", Will: "Will save" };
    this.oppMods = t ? [{ desc: names[this.spellSave], num: t[this.spellSave], inc: 1 }, { desc: "Other", num: 0, inc: 0 }] : [];
};

CreatureAction.prototype.buildSkill = function () {
    var skill = ruleRow("skills", "ID", this.recordId), rows = ruleRows("char_skills", "skill_id", this.recordId), bonus = 0;
    for (var i = 0; i < rows.length; ++i)
        if (Number(rows[i].Creat_id) === Number(this.creatureId)) {
            bonus = Number(rows[i].FullBonus) || 0;
            break;
        }
    this.name = skill ? rowName(skill) : "Skill";
    this.mainMods = [{ desc: this.name + " bonus", num: bonus, inc: 1 }, { desc: "Circumstance", num: 2, inc: 0 }, { desc: "Other", num: 0, inc: 0 }];
    this.checkMods();
    this.desc = this.name + " check: a d20 plus the skill bonus, against a difficulty or the target's opposed check.";
};

// A check against a difficulty (the main options), or opposed by the target's roll.
CreatureAction.prototype.checkMods = function () {
    if (this.targets.length) {
        this.oppRollDesc = "Opposed D20";
        this.oppMods = [{ desc: "Opposing bonus", num: 0, inc: 1 }];
        this.mainOptChoices = { choices: [] };
    } else {
        var choices = [];
        for (var i = 0; i < checkDifficulties.length; ++i)
            choices.push({ desc: "DC " + checkDifficulties[i] });
        this.mainOptChoices = { choices: choices };
        this.mainOptChoice = 2;
    }
};

// The core actions (rows of actionSec) that attack, by their Type: how many of the current attack's swings
// they make and whether the attacker charges.
var coreAttackTypes = { "Attack": { swings: 1 }, "Full Attack": { swings: 0 }, "Charge": { swings: 1, charge: true } };

// The attack a creature makes with what it holds: the attack of its main-hand weapon, else its first attack.
function currentAttackId(creatureId, actor) {
    var attacks = ruleRows("creat_attacks", "IDbeing", creatureId), hand = Number(actor.PriHand_item) || 0, first = 0;
    for (var i = 0; i < attacks.length; ++i) {
        var id = Number(attacks[i].ID) || 0;
        if (id > 0 && (!first || id < first))
            first = id;
    }
    if (hand)
        for (i = 0; i < attacks.length; ++i) {
            var weapons = ruleRows("creat_attacks_weap", "AttackID", attacks[i].ID);
            for (var w = 0; w < weapons.length; ++w)
                if (Number(weapons[w].WeaponID) === hand && Number(weapons[w].BeingID) === Number(creatureId))
                    return Number(attacks[i].ID);
        }
    return first;
}

// A core action: an attack kind attacks with the creature's current attack; the others (move, ready,
// delay, total defence ...) are taken without a roll and noted when done.
CreatureAction.prototype.buildCore = function () {
    var row = ruleRow("actionSec", "ID", this.recordId), type = row ? String(rowValue(row, "Type") || "") : "";
    var attackType = coreAttackTypes[type], attackId = attackType ? currentAttackId(this.creatureId, this.actor) : 0;
    if (!row) {
        this.buildUse();
        return;
    }
    var coreName = rowName(row), coreDesc = String(rowValue(row, "Desc") || "");
    if (!attackId) {
        this.name = coreName;
        this.mainRollDesc = "";
        this.desc = coreName + (coreDesc ? "\r\n" + coreDesc : "");
        return;
    }
    this.buildAttack(attackId);
    var routine = this.name;
    if (attackType.swings) {
        this.swings = this.swings.slice(0, attackType.swings);
        this.mainOptChoices = { choices: this.mainOptChoices.choices.slice(0, attackType.swings) };
        // A single attack, not the creature's attack routine ("Full attack"): named by the weapon it swings.
        routine = this.swings.map(function (s) { return s.weapon; }).filter(function (w, i, all) { return all.indexOf(w) === i; }).join(", ");
    }
    if (attackType.charge)
        for (var i = 0; i < this.mainMods.length; ++i)
            if (this.mainMods[i].desc === "Charging")
                this.mainMods[i].inc = 1;
    this.name = coreName + " (" + routine + ")";
    this.desc = coreName + (coreDesc ? ": " + coreDesc : "") + "\r\n" + this.desc;
};

// A class feature, a feat or a race ability (or a core action without its row): used, with a check where one is wanted.
CreatureAction.prototype.buildUse = function () {
    var table = actionRecordTables[this.kind], row = table ? ruleRow(table, "ID", this.recordId) : null;
    this.name = rowName(row) || "Action";
    this.mainMods = [{ desc: "Bonus", num: 0, inc: 1 }];
    this.checkMods();
    this.desc = this.name + (row && rowValue(row, "Desc") ? "\r\n" + rowValue(row, "Desc") : "");
};

// An item activation (drinking a potion, reading a scroll, using a wand) is taken without a roll and noted when done;
// an attack with the item is an attack.
CreatureAction.prototype.buildItem = function () {
    var row = ruleRow("itemInst", "ID", this.recordId);
    this.name = rowName(row) || "Item";
    this.mainRollDesc = "";
    this.desc = this.name + (row && rowValue(row, "Desc") ? "\r\n" + rowValue(row, "Desc") : "");
};

CreatureAction.prototype.sum = function (mods) {
    var total = 0;
    for (var i = 0; i < mods.length; ++i)
        if (Number(mods[i].inc) !== 0)
            total += Number(mods[i].num) || 0;
    return total;
};

// Works out the adjusted rolls and the result from the rolls and modifiers as they stand.
CreatureAction.prototype.compute = function () {
    this.followTargets();
    var t = this.target(), main = Number(this.mainRollResult) || 0, opp = Number(this.oppRollResult) || 0;
    this.oppName = t ? t.name : "";
    this.mainResult = "";
    this.mainAdjusted = this.mainRollDesc ? (main ? String(main + this.sum(this.mainMods)) : "") : "";
    this.oppAdjusted = "";
    if (this.swings) {
        var defence = this.sum(this.oppMods), attack = main + this.sum(this.mainMods);
        this.oppAdjusted = t ? String(defence) : "";
        this.mainResultDesc = this.phase === "confirm" ? "Confirm" : "Result";
        this.mainRollDesc = this.phase === "confirm" ? "Confirm D20" : "Roll D20";
        if (main && t) {
            var hit = main === 20 || (main !== 1 && attack >= defence);
            // A creature immune to critical hits takes a threat as an ordinary hit: nothing to confirm.
            var threat = hit && !t.criticalImmune && main >= this.swing().critRange;
            if (this.phase === "confirm")
                this.mainResult = hit ? "Critical hit" : "Hit (not confirmed)";
            else
                this.mainResult = !hit ? "Miss" : threat ? "Hit: critical threat" : "Hit";
        } else if (main) {
            this.mainResult = "No target";
        }
    } else if (this.spellSave) {
        this.mainAdjusted = String(this.dc);
        this.mainResultDesc = "Save DC";
        if (opp && t) {
            var saved = opp === 20 || (opp !== 1 && opp + this.sum(this.oppMods) >= this.dc);
            this.oppAdjusted = String(opp + this.sum(this.oppMods));
            this.mainResult = saved ? "Saved (" + this.saveText + ")" : "Failed save";
        }
        if (!t)
            this.mainResult = "No target";
    } else if (this.mainRollDesc) {
        var total = main + this.sum(this.mainMods);
        if (this.oppRollDesc) {
            var against = opp + this.sum(this.oppMods);
            this.oppAdjusted = opp ? String(against) : "";
            if (main && opp)
                this.mainResult = total > against ? "Success" : total < against ? "Failure" : "Tie";
        } else if (main) {
            var dc = checkDifficulties[Math.min(Math.max(this.mainOptChoice, 0), checkDifficulties.length - 1)];
            this.mainResult = total >= dc ? "Success" : "Failure";
        }
    } else {
        this.mainResult = this.done ? "Used" : "";
    }
    this.describe();
};

// What the attacker's options add to the attack roll as its modifiers stand (Power Attack's minus).
CreatureAction.prototype.optionBonus = function () {
    var descs = this.optionModDescs || [];
    return this.sum((this.mainMods || []).filter(function (m) { return descs.indexOf(m.desc) >= 0; }));
};

CreatureAction.prototype.swing = function () {
    return this.swings[Math.min(this.mainOptChoice, this.swings.length - 1)];
};

CreatureAction.prototype.describe = function () {
    var lines = [String(this.actor.Name || "") + ": " + (this.kindWord() + ": " + this.name)];
    if (this.swings && !this.done) {
        var s = this.swing();
        lines.push("Attack " + (this.mainOptChoice + 1) + " of " + this.swings.length + ": " + s.weapon + " "
            + signedText(s.bonus + this.optionBonus()) + (s.damage ? " (" + swingDamageText(s) + ", " + (s.critRange < 20 ? s.critRange + "-20" : "20") + "/" + s.critMult + ")" : ""));
        if (this.phase === "confirm")
            lines.push("Critical threat: roll again to confirm.");
    }
    if (!this.targets.length && (this.swings || this.spellSave))
        lines.push("No target chosen.");
    for (var i = 0; i < this.outcomes.length; ++i)
        lines.push(this.outcomes[i]);
    if (this.done)
        lines.push("Done.");
    this.actionDesc = lines.join("\r\n");
    this.expr = "mainRoll=" + this.mainRollResult + " mainMods=" + this.sum(this.mainMods) + " oppRoll=" + this.oppRollResult
        + " oppMods=" + this.sum(this.oppMods);
};

CreatureAction.prototype.kindWord = function () {
    return { 1: "Action", 2: "Attack", 3: "Spell", 4: "Class Feature", 5: "Skill", 6: "Item Use", 7: "Feat", 8: "Ability" }[this.kind] || "Action";
};

CreatureAction.prototype.onGetInput = function () {
    this.compute();
};

CreatureAction.prototype.execute = function () {
    this.compute();
};

CreatureAction.prototype.mainRollExpr = function () {
    if (this.mainRollDesc && !this.done)
        this.mainRollResult = dice("1d20");
    this.compute();
};

CreatureAction.prototype.oppRollExpr = function () {
    if (this.oppRollDesc && !this.done)
        this.oppRollResult = dice("1d20");
    this.compute();
};

CreatureAction.prototype.setMainOpt = function (index) {
    index = Number(index) || 0;
    var count = this.mainOptChoices.choices.length;
    if (index < 0 || index >= count)
        return;
    this.mainOptChoice = index;
    if (this.swings && this.mainMods.length) {
        this.mainMods[0].num = this.swing().bonus;
        this.helplessMod();
    }
    this.compute();
};

CreatureAction.prototype.setOppOpt = function (index) {
    index = Number(index) || 0;
    if (index < 0 || index >= this.targets.length)
        return;
    this.oppOptChoice = index;
    if (this.swings)
        this.defenceMods();
    else if (this.spellSave)
        this.saveMods();
    this.compute();
};

// What a hit leaves for the damage that follows it: the target, the weapon's damage and whether it is critical.
// False when the game master cancelled the damage.
CreatureAction.prototype.onHit = function (hit) {
    this.hits.push(hit);
    // The damage follows the hit at once: the game master sees it rolled and applies it.
    if (!hit.damage)
        return true;
    var d = g_damageForHit(hit, this.actor && this.actor.Name ? this.actor.Name : "");
    d.edit();
    return !d.cancelled;
};

// The step is finished: its outcome is noted and the action goes on to the next attack or target; the
// action is done after the last. A critical threat first asks for the confirmation roll.
CreatureAction.prototype.actionDone = function () {
    if (this.done)
        return true;
    this.compute();
    var t = this.target(), result = this.mainResult;
    if (this.swings) {
        if (this.phase === "roll" && result === "Hit: critical threat") {
            this.phase = "confirm";
            this.threatRoll = this.mainRollResult;
            this.mainRollResult = 0;
            this.compute();
            return false;
        }
        var s = this.swing();
        // A target that died while the action was under way takes nothing more.
        if (t && isDefeatedTarget(creatureRow(t.id) || {})) {
            this.outcomes.push(s.weapon + " against " + t.name + ": dead or defeated, nothing applied");
        } else if (t && (result === "Hit" || result === "Critical hit" || result === "Hit (not confirmed)")) {
            var critical = result === "Critical hit" && !t.criticalImmune;
            var sneak = s.damage ? this.sneakAttack(t, s) : "";
            // Fortification: one d% for the hit; at or under its chance the hit is an ordinary one.
            var fortified = "";
            if ((critical || sneak) && t.fortification > 0) {
                var roll = Number(fortificationRoll()) || 0, what = [critical ? "critical hit" : "", sneak ? "sneak attack" : ""]
                    .filter(function (v) { return v !== ""; }).join(" and ");
                if (roll <= t.fortification) {
                    fortified = ", fortification (" + t.fortification + "%, d% " + roll + ") turns the " + what + " into an ordinary hit";
                    critical = false;
                    sneak = "";
                } else {
                    fortified = ", fortification (" + t.fortification + "%, d% " + roll + ") does not stop the " + what;
                }
            }
            var damaged = this.onHit({ target: t.id, targetName: t.name, weapon: s.weapon, weaponId: s.weaponId, damage: s.damage,
                damageType: s.damageType || "", extraDamage: s.extraDamage || [], sneakAttack: sneak,
                critical: critical, multiplier: critical ? numberIn(s.critMult, 2) : 1 });
            this.outcomes.push(s.weapon + " against " + t.name + ": " + (critical ? "critical hit" : "hit")
                + (s.damage ? " (" + s.damage + (critical ? " " + s.critMult : "") + extraDamageText(s.extraDamage)
                    + (sneak ? " plus " + sneak + " sneak attack" : "") + ")" : "") + fortified
                + (damaged ? "" : ": damage cancelled, none applied"));
        } else if (t && result === "Miss") {
            this.outcomes.push(s.weapon + " against " + t.name + ": miss");
        }
        this.phase = "roll";
        // The last roll stays in view once the action is done.
        if (this.mainOptChoice + 1 < this.swings.length) {
            this.mainRollResult = 0;
            this.setMainOpt(this.mainOptChoice + 1);
            return false;
        }
    } else if (!result) {
        this.outcomes.push(this.name + ": used");
    } else {
        this.outcomes.push((t ? t.name + ": " : "") + result);
        if (this.spellSave && this.oppOptChoice + 1 < this.targets.length) {
            this.oppRollResult = 0;
            this.setOppOpt(this.oppOptChoice + 1);
            return false;
        }
    }
    this.done = true;
    storeCreatureVar(this.creatureId, finishedActionVar, finishedActionMark(this.round, this.kind, this.recordId));
    this.compute();
    if (typeof logMessage === "function")
        logMessage(this.actionDesc);
    return true;
};

// Builds the creature's action into its record's currentAction: the kind and record given, or with 0 and 0
// those stored in the creature. Following a creature (reset false) keeps an action of the same kind and record
// that is under way; starting one (reset true) builds it anew on the stored targets. A creature with no action
// chosen has none.
function g_testCreateAction(reset, creatureId, primaryAction, secondaryAction, text) {
    var record = global.Creatures.recordOf(creatureId), kind = Number(primaryAction) || 0, key = Number(secondaryAction) || 0;
    var row = creatureRow(creatureId), chosen = roundIntentionOf(creatureId);
    // The stored action is last round's once a new round cleared the intention: following the creature
    // shows none, while starting it (Repeat, Execute) makes it this round's choice again.
    var stored = !kind && !key;
    if (stored) {
        kind = row ? Number(row.ActionNumPri) || 0 : 0;
        key = row ? Number(row.ActionNumSec) || 0 : 0;
    }
    if (kind < 1 || kind > 8 || key <= 0 || (stored && !reset && !chosen.status)) {
        record.currentAction = null;
        return null;
    }
    var kept = record.currentAction, round = typeof InitiativeStore === "object" ? InitiativeStore.round() : 0;
    // Following the creature keeps its action under way, and one it finished this round stays finished:
    // only a start, or its turn in a later round, builds it anew.
    if (!reset && kept && kept.kind === kind && kept.recordId === key && (!kept.done || kept.round === round))
        return kept;
    // The actions built since the last start; a start offers the action again.
    var finished = storedCreatureVar(creatureId, finishedActionVar);
    if (reset) {
        global.Actions.records = [];
        if (finished)
            storeCreatureVar(creatureId, finishedActionVar, "");
    }
    var action = new CreatureAction(Number(creatureId) || 0, kind, key);
    action.text = text || "";
    action.round = round;
    // An action whose rules fail leaves none behind, rather than the one before it.
    record.currentAction = null;
    action.build();
    // Finished this round in an earlier run: shown finished, as the kept action would be.
    if (!reset && String(finished) === finishedActionMark(round, kind, key)) {
        action.done = true;
        action.compute();
    }
    if (reset && !chosen.status) {
        var kindName = row && row.Action_pri ? String(row.Action_pri) + ": " : "";
        InitiativeStore.write(Number(creatureId) || 0, { status: (kindName + action.name).substring(0, 50) });
    }
    record.currentAction = action;
    global.Actions.records.push(action);
    return action;
}

// What the creature chose for this round ("status") and at whom ("Target_desc"); a new round clears both.
function roundIntentionOf(id) {
    id = Number(id) || 0;
    var row = id > 0 && typeof InitiativeStore === "object" ? InitiativeStore.read([id])[id] : null;
    return { status: row ? row.status : "", Target_desc: row ? row.Target_desc : "" };
}
