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

// The engine's global object (`this` at the top level of a script).
var scriptGlobalObject = this;

// Evaluates a text the program built or a user typed, and gives its value (none when the program says it
// wants none). The parameters' names are ones no field or script uses, since the text sees them.
function evalExp(__expressionText, __noValue) {
    var compiled = compiledText(__expressionText, !__noValue);
    return compiled ? compiled() : eval(__expressionText);
}

// The program runs the same texts again and again (each recalculation step is one): each is compiled once
// and kept, a text that is one expression as a function that gives its value, any text whose value is not
// wanted as a function of its statements; null when it cannot be (it is then run through eval). They are
// made by a direct eval (hostFunction), so they see what the text sees run through eval.
var compiledTexts = { count: 0, expressions: {}, statements: {} };
function compiledText(text, wantsValue) {
    var kind = wantsValue ? "expressions" : "statements";
    if (Object.prototype.hasOwnProperty.call(compiledTexts[kind], text))
        return compiledTexts[kind][text];
    // Texts with values in them (a creature's ID) differ: the kept ones are dropped now and then, so that a
    // run over many creatures does not keep the compiled code of each.
    if (compiledTexts.count >= 256)
        compiledTexts = { count: 0, expressions: {}, statements: {} };
    var body = String(text), made = null;
    try {
        if (!wantsValue)
            made = hostFunction("(function () { " + body + "\n})");
        // A text that begins with a brace or a declaration reads differently as an expression.
        else if (!/^\s*(\{|function\b|class\b)/.test(body))
            made = hostFunction("(function () { return (" + body.replace(/[\s;]+$/, "") + "\n); })");
    } catch (e) {
        made = null; // not an expression, or not a script at all: eval says so
    }
    compiledTexts[kind][text] = made;
    ++compiledTexts.count;
    return made;
}

// ---- Program variables --------------------------------------------------------------------------

// Program names are reached from functions made by a direct eval here: functions made by the
// Function constructor do not see them. The parameter's name is one no field or script uses.
function hostFunction(__hostText) {
    return eval(__hostText);
}

// A method of one of the program's objects, looked up once: a lookup on the object makes a new function
// each time, which costs many times the call itself. Call it with the object: method.call(object, ...).
var hostMethods = { objects: [], methods: [] };
function hostMethod(object, name) {
    var i = hostMethods.objects.indexOf(object);
    if (i < 0) {
        if (hostMethods.objects.length >= 64)
            hostMethods.objects.length = hostMethods.methods.length = 0;
        i = hostMethods.objects.push(object) - 1;
        hostMethods.methods.push(Object.create(null));
    }
    var kept = hostMethods.methods[i];
    return kept[name] || (kept[name] = object[name]);
}

var Host = (function () {
    var plainName = /^[A-Za-z_][A-Za-z0-9_]*$/, readers = Object.create(null), writers = Object.create(null);

    // A field of the current records by name; undefined when the program has no such name.
    function read(name) {
        var reader = readers[name];
        if (!reader) {
            if (!plainName.test(name))
                return undefined;
            reader = readers[name] = hostFunction("(function () { return " + name + "; })");
        }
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

    // A name the scripts define themselves hides the program's, so a list with one goes name by name.
    function programNames(names) {
        for (var i = 0; i < names.length; ++i)
            if (names[i] in scriptGlobalObject)
                return false;
        return true;
    }

    // Several fields in one call to the program, through the rule rows' object where it offers that.
    function batch(names) {
        if (!Object.prototype.hasOwnProperty.call(scriptGlobalObject, "ruleDatabase") || !ruleDatabase
            || typeof hostMethod(ruleDatabase, "ReadFields") !== "function" || !programNames(names))
            return null;
        return ruleDatabase;
    }

    // Else the engine's own read of several names, which gives undefined for a name the program has none
    // of where a read by name raises an error and catches it.
    var engineReadAll = "\u0001readVariables";
    function readEach(names) {
        if (!Object.prototype.hasOwnProperty.call(scriptGlobalObject, engineReadAll) || !programNames(names))
            return names.map(read);
        for (var i = 0; i < names.length; ++i)
            if (!plainName.test(names[i]))
                return names.map(read);
        return scriptGlobalObject[engineReadAll](names);
    }

    // The program asks "g_getUserVariable" before each field it reads; a batch asks it here, name by
    // name, since a call into the scripts per name from the program costs more than the reads.
    function readAll(names) {
        var rows = batch(names);
        if (!rows)
            return readEach(names);
        var hook = Object.prototype.hasOwnProperty.call(scriptGlobalObject, "g_getUserVariable")
            && typeof g_getUserVariable === "function" ? g_getUserVariable : null;
        var values = hostMethod(rows, "ReadFields").call(rows, names, !!hook);
        if (hook)
            for (var i = 0; i < names.length; ++i) {
                // Names the program has none of, and the creature's variables, are not asked.
                if (values[i] === undefined || names[i].indexOf("V_") === 0)
                    continue;
                var answer = hook(names[i]);
                if (answer !== null && answer !== undefined && answer !== "")
                    values[i] = answer;
            }
        return values;
    }

    function writeAll(names, values) {
        var rows = batch(names);
        if (rows)
            hostMethod(rows, "WriteFields").call(rows, names, values);
        else
            for (var i = 0; i < names.length; ++i)
                write(names[i], values[i]);
    }

    return { read: read, write: write, readAll: readAll, writeAll: writeAll };
})();

// Rule rows: the rows whose field holds the value (every row with no field), from
// `global.RuleRows(table, field, value)` when a function is set there, else from the program's game
// database (`ruleDatabase`), else none.
function ruleRows(table, field, value) {
    var memoKey = table + "\u0001" + field + "\u0001" + value;
    if (ruleRowMemo && Object.prototype.hasOwnProperty.call(ruleRowMemo, memoKey)) {
        if (tablesReadForPart)
            tableChangeCount(table);
        return ruleRowMemo[memoKey];
    }
    var rows = [], source = ruleRowSource();
    if (source.rules) {
        rows = source.rules.RuleRows(table, field, value) || [];
        if (ruleRowMemo)
            ruleRowMemo["\u0003"] = true; // rows with no write counter
    } else if (source.database) {
        rows = databaseRows(table, field, value);
    }
    if (ruleRowMemo)
        ruleRowMemo[memoKey] = rows;
    return rows;
}

// Where rule rows come from: `rules` (the value whose RuleRows function gives them) or `database`; asked
// of the program once while a creature's input is read (every read of `global` is a call to the program).
function ruleRowSource() {
    if (ruleRowMemo && ruleRowMemo["\u0004"])
        return ruleRowMemo["\u0004"];
    var kept = global, source = {};
    if (kept && typeof kept.RuleRows === "function")
        source.rules = kept;
    // Asked of the global object itself: an unknown name would go to the program's variables.
    else
        source.database = Object.prototype.hasOwnProperty.call(scriptGlobalObject, "ruleDatabase") && !!ruleDatabase;
    if (ruleRowMemo)
        ruleRowMemo["\u0004"] = source;
    return source;
}

// Whether rule rows come from the program's game database (read again only after a write, so a row
// object stands for the same row while it is kept).
function rowsFromDatabase() {
    return !!ruleRowSource().database;
}

// Rows read from the game database, kept by table while the table's write counter stays the same (any
// write to the table, through any data set or statement, changes it).
var databaseRowCache = {};
function databaseRows(table, field, value) {
    var count = tableChangeCount(table);
    var cache = databaseRowCache[table];
    if (!cache || cache.count !== count || count < 0)
        cache = databaseRowCache[table] = { count: count, rows: {} };
    var key = field + "\u0001" + value;
    if (!Object.prototype.hasOwnProperty.call(cache.rows, key))
        cache.rows[key] = hostMethod(ruleDatabase, "Rows").call(ruleDatabase, table, field || "",
            value === undefined ? null : value);
    return cache.rows[key];
}

// While a creature's rule input is read: the rows already asked for, by table, field and value (the rows
// do not change meanwhile).
var ruleRowMemo = null;

// The tables read while a part of a creature's input is made, with their write counters (see inputPart).
var tablesReadForPart = null;

// A table's write counter, asked of the program once while a creature's input is read.
function tableChangeCount(table) {
    var countKey = "\u0002" + table, count;
    if (ruleRowMemo && Object.prototype.hasOwnProperty.call(ruleRowMemo, countKey)) {
        count = ruleRowMemo[countKey];
    } else {
        count = hostMethod(ruleDatabase, "ChangeCount").call(ruleDatabase, table);
        if (ruleRowMemo)
            ruleRowMemo[countKey] = count;
    }
    if (tablesReadForPart)
        tablesReadForPart[table] = count;
    return count;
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

// A skill row by its ID. While a creature's input is read, the skills table is read once and looked up
// (a character's skills and class skills name dozens).
function skillRow(id) {
    if (!ruleRowMemo)
        return ruleRow("skills", "ID", id);
    var byId = ruleRowMemo.skillsById;
    if (byId && tablesReadForPart)
        tableChangeCount("skills");
    if (!byId) {
        byId = ruleRowMemo.skillsById = {};
        var rows = ruleRows("skills", null, null);
        for (var i = 0; i < rows.length; ++i)
            byId[rows[i].ID] = rows[i];
    }
    return Object.prototype.hasOwnProperty.call(byId, id) ? byId[id] : null;
}

function ruleRow(table, field, value) {
    var rows = ruleRows(table, field, value);
    return rows.length ? rows[0] : null;
}

// A field of a row by its name in any case: the race table spells its scores "str_base" but "Intel_base".
function rowValue(row, name) {
    if (!row)
        return undefined;
    if (Object.prototype.hasOwnProperty.call(row, name))
        return row[name];
    var lower = name.toLowerCase(), keys = Object.keys(row);
    for (var i = 0; i < keys.length; ++i)
        if (keys[i].toLowerCase() === lower)
            return row[keys[i]];
    return undefined;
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
// the creature's abilities (`ValueExpr` is not read), with the condition under which each counts
// (`ActiveExpr`, "V_Armored != 1"). `kinds` names the line kinds to take ("D" direct, "I" inherited);
// all when none is given.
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
            type: f[15] || "untyped", source: f[11], category: Number(f[3]) || 0, owner: Number(f[4]) || 0,
            active: f[8] && String(f[8]).trim().toLowerCase() !== "true" ? f[8] : undefined });
    }
    return list;
}

// A modifier line's attribute as the rule core names its targets.
function modifierTarget(attribute) {
    var named = { init_mod: "Init", checks: "Checks", v_ranged: "Ranged", v_attack: "Attack", v_damage: "Damage",
        v_grapple: "Grapple", v_armorcheck: "ArmorCheck", v_thrown: "Thrown" };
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
    "PriHand_item", "OffHand_item", "group_id", "Templates", "AgeCategory"];
// Fields the program's windows toggle through the record (the creature list's check boxes, the initiative
// roll); the rules read them and never compute them.
var creatureStateFields = ["Activ", "Init_ToDo", "FlatFooted", "Init_Roll", "Init_Result", "Str_roll", "Dex_roll",
    "Con_roll", "Intel_roll", "Wis_roll", "Cha_roll"];
// The creature's place and its move on the battle map, which the map's scripts set.
var creatureMapFields = ["loc_x", "loc_y", "Moved", "Stepped", "Id_map", "Id_adventure"];
var creatureOutputFields = ["Str", "Str_mod", "Dex", "Dex_mod", "Con", "Con_mod", "Intel", "Intel_mod", "Wis",
    "Wis_mod", "Cha", "Cha_mod", "Hp", "AC", "Fort", "Fort_base", "Ref", "Ref_base", "Will",
    "Will_base", "BAB_Num", "Melee", "Melee_Base", "Melee_Normal", "Melee_OffHand", "Melee_1", "Melee_2",
    "Melee_3", "Melee_4", "Init_mod", "Speed", "Level", "LevelEarned", "hd", "Class_HD", "Race_HD", "ClassDesc", "CR",
    "ItemsWt", "Skill_pts_earned", "Feats_earned", "Feats_spent", "Ability_pts_earned", "StatBlock", "CondSummary",
    "SpellSummary"];

function CreatureRecord(id) {
    this.ID = id;
    this.vars = {};
    this.Modifiers = "";
    this.dirty = {};
    this.derived = null;
    this.undo = null; // what the running step changed (see noteField)
    // One computation serves the steps of a pass: it is made again after a write-back and after a
    // change of the creature's fields (its Modifiers memo among them) or variables.
    this.stale = true;
    // The writers that ran on the figures since anything else changed the record (see runStep).
    this.written = null;
    var self = this;
    this.modItems = { calcMods: function () { self.updateModifiers(); } };
}

// A variable set from outside the rules (an option, a script) changes what they compute; a field the
// windows set through the record is kept as the field and written back by updateToDb.
CreatureRecord.prototype.setVar = function (name, value) {
    this.written = null;
    // An action's targets are stored at once, so the action built next and a restart both have them.
    if (isStoredCreatureVar(name)) {
        storeCreatureVar(this.ID, name, value);
    } else if (name === "Target_desc") {
        storeTargetDesc(this.ID, value);
    } else if (creatureMapFields.indexOf(name) >= 0) {
        // A place on the map and a move of the turn are the game's state: stored at once, a restart keeps them.
        var place = {};
        place[name] = value;
        InitiativeStore.write(Number(this.ID) || 0, place);
        this[name] = value;
    } else if (creatureStateFields.indexOf(name) >= 0) {
        this.set(name, value);
    } else {
        this.noteVar(name);
        this.vars[name] = value;
    }
    // The game master's own entries ("V_Keep_") are kept in the creature's Vars memo, so the next run has them.
    if (String(name).indexOf("V_Keep_") === 0)
        this.set("Vars", varsMemoWith(this.Vars, name, value));
    this.stale = true;
};

// The targets of the creature's action as stored ("12:15"); null when it has none.
Object.defineProperty(CreatureRecord.prototype, "V_Target", {
    get: function () { return storedCreatureVar(this.ID, "V_Target"); },
    set: function (value) { this.setVar("V_Target", value); }
});

// The IDs of the creature's races ("3"), which the program's modifier collection reads: from its race
// field, whether or not the rules computed the creature in this run.
Object.defineProperty(CreatureRecord.prototype, "V_RaceIDs", {
    get: function () {
        var raceId = this.race_id;
        if (raceId === undefined)
            raceId = rowValue(ruleRow("being", "ID", this.ID), "race_id");
        var race = raceId ? ruleRow("race", "ID", raceId) : null;
        return race ? String(race.ID) : "";
    }
});

// A Vars memo ("name=value" lines) with one variable set; an empty value removes its line.
function varsMemoWith(memo, name, value) {
    var lines = String(memo === null || memo === undefined ? "" : memo).split(/\r?\n/), out = [], text = "";
    text = value === null || value === undefined ? "" : String(value);
    for (var i = 0; i < lines.length; ++i)
        if (lines[i] !== "" && lines[i].split("=")[0].trim() !== name)
            out.push(lines[i]);
    if (text !== "")
        out.push(name + "=" + text);
    return out.length ? out.join("\r\n") + "\r\n" : "";
}

// A variable of the creature's Vars memo; null when it has none.
function varsMemoValue(memo, name) {
    var lines = String(memo === null || memo === undefined ? "" : memo).split(/\r?\n/);
    for (var i = 0; i < lines.length; ++i) {
        var at = lines[i].indexOf("=");
        if (at > 0 && lines[i].substring(0, at).trim() === name)
            return lines[i].substring(at + 1);
    }
    return null;
}

// The ability row of the creature's racial templates (one race name a line): the templates' adjustments
// summed; an ability a template sets ("10") or takes away ("none") reads "*10" or "*none".
function templateAbilityRow(templates) {
    var sums = [0, 0, 0, 0, 0, 0], fixed = [], names = String(templates || "").split(/\r?\n|\r/);
    var words = ["Str", "Dex", "Con", "Int", "Wis", "Cha"];
    for (var i = 0; i < names.length; ++i) {
        var template = names[i].trim() ? ruleRow("race", "Name", names[i].trim()) : null;
        if (!template || !template.IsTemplate)
            continue; // only races marked as templates adjust
        var vars = parseVars(template.Vars);
        for (var a = 0; a < words.length; ++a) {
            var adjust = numberIn(template[D20.abilityNames[a] + "_adj"], 0);
            var text = String(vars["V_Template" + words[a]] || "").trim();
            if (adjust === 0 && /^[+-]\d+$/.test(text))
                adjust = Number(text);
            else if (/^(none|\d+)$/i.test(text))
                fixed[a] = "*" + text.toLowerCase();
            sums[a] += adjust;
        }
    }
    for (var f = 0; f < sums.length; ++f)
        if (fixed[f])
            sums[f] = fixed[f];
    return sums.join(":");
}

// The least score each ability has under the creature's racial templates ("V_TemplateIntMin=3": Int at
// least 3), 0 for none.
function templateAbilityMinimums(templates) {
    var least = [0, 0, 0, 0, 0, 0], names = String(templates || "").split(/\r?\n|\r/);
    var words = ["Str", "Dex", "Con", "Int", "Wis", "Cha"];
    for (var i = 0; i < names.length; ++i) {
        var template = names[i].trim() ? ruleRow("race", "Name", names[i].trim()) : null;
        if (!template || !template.IsTemplate)
            continue;
        var vars = parseVars(template.Vars);
        for (var a = 0; a < words.length; ++a)
            least[a] = Math.max(least[a], numberIn(vars["V_Template" + words[a] + "Min"], 0));
    }
    return least;
}

// The special qualities the creature's racial templates give it at its hit dice, worded as a race's special
// qualities are: resistances ("Acid, cold and electricity 5 (10 at 8+ HD)"), damage reduction ("5/magic at
// 4-11 HD, 10/magic at 12+ HD"), spell resistance ("HD + 5 (max 25)"), smiting ("+HD damage") and immunities.
function templateQualities(templates, hitDice) {
    var qualities = [], names = String(templates || "").split(/\r?\n|\r/), hd = Number(hitDice) || 0, m;
    for (var i = 0; i < names.length; ++i) {
        var template = names[i].trim() ? ruleRow("race", "Name", names[i].trim()) : null;
        if (!template || !template.IsTemplate)
            continue;
        var vars = parseVars(template.Vars);
        var resist = String(vars.V_TemplateResist || "").trim();
        if ((m = /^(.*?)\s+(\d+)(?:\s*\((\d+)\s+at\s+(\d+)\+\s*HD\))?$/i.exec(resist)))
            qualities.push("Resistance to " + m[1].toLowerCase() + " " + (m[3] && hd >= Number(m[4]) ? m[3] : m[2]));
        var steps = String(vars.V_TemplateDR || "").split(",");
        for (var s = 0; s < steps.length; ++s) {
            m = /^\s*(\d+\/[a-z-]+)(?:\s+at\s+(\d+)(?:-(\d+)|\+)\s*HD)?\s*$/i.exec(steps[s]);
            if (m && (!m[2] || (hd >= Number(m[2]) && (!m[3] || hd <= Number(m[3])))))
                qualities.push("Damage reduction " + m[1]);
        }
        if ((m = /^HD\s*\+\s*(\d+)(?:\s*\(max\s+(\d+)\))?/i.exec(String(vars.V_TemplateSR || "").trim())))
            qualities.push("Spell resistance " + Math.min(hd + Number(m[1]), m[2] ? Number(m[2]) : Infinity));
        if (vars.V_TemplateSmite)
            qualities.push(String(vars.V_TemplateSmite).replace(/\+HD\b/, "+" + hd));
        if (vars.V_TemplateImmune)
            qualities.push("Immunity to " + String(vars.V_TemplateImmune).toLowerCase());
    }
    return qualities;
}

// Aging: each category past adult takes 1, 2 and 3 more from the physical abilities and gives 1 more to the
// mental ones, the steps adding up.
function ageAbilityRow(category) {
    var steps = Math.max(0, Math.min(3, Math.floor(Number(category) || 0)));
    var physical = -steps * (steps + 1) / 2;
    return [physical, physical, physical, steps, steps, steps].join(":");
}

// A variable the rules themselves derive.
CreatureRecord.prototype.putVar = function (name, value) {
    if (Object.prototype.hasOwnProperty.call(this.vars, name) && this.vars[name] === value)
        return;
    this.noteVar(name);
    this.vars[name] = value;
};

// The variables whose names begin with the prefix become `values` (by name): those it does not name go.
CreatureRecord.prototype.replaceVars = function (prefix, values) {
    // Object.keys: a for-in loop costs the engine several times as much per name.
    var names = Object.keys(this.vars), i;
    for (i = 0; i < names.length; ++i)
        if (names[i].indexOf(prefix) === 0 && !Object.prototype.hasOwnProperty.call(values, names[i]))
            this.dropVar(names[i]);
    names = Object.keys(values);
    for (i = 0; i < names.length; ++i)
        this.putVar(names[i], values[names[i]]);
};

CreatureRecord.prototype.dropVar = function (name) {
    this.noteVar(name);
    delete this.vars[name];
};

// While a step runs, the first change of each field and variable is noted, so that a step that fails can
// put the record back as it was (cheaper than a copy of the whole record before every step).
CreatureRecord.prototype.noteField = function (name) {
    if (!this.writing)
        this.written = null;
    var undo = this.undo;
    if (undo && !Object.prototype.hasOwnProperty.call(undo.fields, name))
        undo.fields[name] = { own: Object.prototype.hasOwnProperty.call(this, name), value: this[name],
            dirty: this.dirty[name] === true };
};

CreatureRecord.prototype.noteVar = function (name) {
    if (!this.writing)
        this.written = null;
    var undo = this.undo;
    if (undo && !Object.prototype.hasOwnProperty.call(undo.vars, name))
        undo.vars[name] = { own: Object.prototype.hasOwnProperty.call(this.vars, name), value: this.vars[name] };
};

CreatureRecord.prototype.getVar = function (name) {
    if (Object.prototype.hasOwnProperty.call(this.vars, name))
        return this.vars[name];
    if (!this.varsDerived && derivedVarNames.test(name) && this.isCurrent()) {
        this.deriveVars();
        if (Object.prototype.hasOwnProperty.call(this.vars, name))
            return this.vars[name];
    }
    if (isStoredCreatureVar(name))
        return storedCreatureVar(this.ID, name);
    return String(name).indexOf("V_Keep_") === 0 ? varsMemoValue(this.Vars, name) : null;
};

// Derives the variables of varWriters from the creature's rows as they are now.
CreatureRecord.prototype.deriveVars = function () {
    this.varsDerived = true;
    var d = this.stale || !this.derived ? this.recalculate() : this.derived;
    for (var name in varWriters)
        varWriters[name](this, d);
};

CreatureRecord.prototype.isCurrent = function () {
    var id = Host.read("ID");
    return id !== undefined && id !== null && Number(id) === Number(this.ID);
};

// Takes the fields of the creature from the program while it is the current creature.
// `current` says whether it is the current creature when the caller has just asked.
CreatureRecord.prototype.loadFields = function (current) {
    // While the record posts its own figures, the record holds what is being stored; the post changes
    // the stamp, so the next read takes whatever else the program's hooks changed.
    if (this.posting || (current === undefined ? !this.isCurrent() : !current))
        return;
    // Unchanged since they were read (each step of a pass asks again).
    var stamp = Object.prototype.hasOwnProperty.call(scriptGlobalObject, "ruleDatabase") && ruleDatabase
        ? hostMethod(ruleDatabase, "CreatureFieldsStamp").call(ruleDatabase) : -1;
    if (stamp >= 0 && stamp === this.fieldsStamp)
        return;
    this.fieldsStamp = stamp;
    var names = creatureInputFields.concat(creatureStateFields), values = Host.readAll(names);
    for (var i = 0; i < names.length; ++i) {
        var value = values[i];
        // A value set but not yet written back stays.
        if (value !== undefined && !this.dirty[names[i]] && this[names[i]] !== value) {
            this[names[i]] = value;
            this.stale = true;
            this.written = null;
        }
    }
};

CreatureRecord.prototype.set = function (name, value) {
    if (this[name] !== value) {
        this.noteField(name);
        this[name] = value;
        this.dirty[name] = true;
    }
};

// A part of the rule input made from rule rows of the game database (make()), kept with the record while
// none of the tables it read was written and the creature's fields it depends on (key) are the same: an
// edit of the creature then reads again only what it changed.
CreatureRecord.prototype.inputPart = function (name, key, make) {
    if (!rowsFromDatabase())
        return make(key);
    var parts = this.inputParts || (this.inputParts = {}), kept = parts[name], names, i;
    if (kept && kept.key === key) {
        var same = true;
        names = Object.keys(kept.tables);
        for (i = 0; i < names.length; ++i)
            if (!(kept.tables[names[i]] >= 0) || tableChangeCount(names[i]) !== kept.tables[names[i]])
                same = false; // every table is still asked, so that the input's source key names it
        if (same)
            return kept.value;
    }
    var outer = tablesReadForPart, tables = {};
    tablesReadForPart = tables;
    try {
        kept = { key: key, value: make(key), tables: tables };
    } finally {
        tablesReadForPart = outer;
    }
    if (outer) {
        names = Object.keys(tables);
        for (i = 0; i < names.length; ++i)
            outer[names[i]] = tables[names[i]];
    }
    parts[name] = kept;
    return kept.value;
};

// The record as the rule core takes it, from the creature's fields and its rule rows.
CreatureRecord.prototype.toRuleInput = function () {
    var id = this.ID, c = { name: this.Name || "", abilities: {}, classes: [], items: [], feats: [], skills: [],
        conditions: [], modifiers: this.inputPart("modifiers", String(this.Modifiers || ""), function (text) {
            return parseModifierLines(text, "D");
        }).slice() };
    for (var a = 0; a < D20.abilityNames.length; ++a) {
        var base = this[D20.abilityNames[a] + "_base"];
        c.abilities[D20.abilityNames[a]] = base === undefined ? 10 : base;
    }
    // The ability scores dialog's "Levels", "Other", "Templates" and "Age" rows: one entry per ability,
    // "*" or empty for none.
    // A template's "*" entry sets the score ("*10") or takes the ability away ("*none").
    var adjustments = [this.getVar("V_Keep_AbilityLevels"), this.getVar("V_Keep_AbilityOther"),
        templateAbilityRow(this.Templates), ageAbilityRow(this.AgeCategory)];
    for (var j = 0; j < adjustments.length; ++j) {
        var entries = String(adjustments[j] || "").split(":");
        for (var e = 0; e < D20.abilityNames.length && e < entries.length; ++e) {
            var change = Number(entries[e]);
            var ability = D20.abilityNames[e];
            if (j === 2 && entries[e].charAt(0) === "*")
                c.abilities[ability] = entries[e] === "*none" ? null : Number(entries[e].slice(1));
            else if (entries[e] !== "" && isFinite(change) && change !== 0 && c.abilities[ability] !== null)
                c.abilities[ability] = Number(c.abilities[ability]) + change;
        }
    }
    var least = templateAbilityMinimums(this.Templates);
    for (var l = 0; l < least.length; ++l) {
        var held = D20.abilityNames[l];
        if (least[l] && c.abilities[held] !== null && Number(c.abilities[held]) < least[l])
            c.abilities[held] = least[l];
    }
    c.modifiers = c.modifiers.concat(harmModifiers(this.getVar(abilityDamageVar), this.getVar(negativeLevelsVar)));
    c.ownCr = numberIn(this.getVar(ownChallengeRatingVar), null);
    var ownInitiative = numberIn(this.getVar(ownInitiativeVar), 0);
    if (ownInitiative)
        c.modifiers.push(D20.modifier("Init", ownInitiative, "untyped", "Game master's own"));
    c.size = this.size || "";
    c.xp = Number(this.Xp) || 0;
    if (this.Speed_base)
        c.speed = this.Speed_base;
    // The stored dice total (rolled, or given by the rules data) counts, unless the option asks for
    // averages; without one, the average.
    if (Number(this.Hp_base) > 0 && !(global.Options && global.Options.AverageHitPoints))
        c.hpBase = Number(this.Hp_base);
    var raceId = this.race_id;
    var race = this.inputPart("race", raceId, function () {
        var row = raceId ? ruleRow("race", "ID", raceId) : null;
        return row ? { id: String(row.ID), input: raceInput(row) } : null;
    });
    if (race)
        c.race = race.input;
    // A creature of a monster kind that is not a player's character (a goblin warrior).
    c.monster = !!race && !race.input.characterRace && !(this.IsPureCharacter === true || this.IsPureCharacter === 1);
    if (race && c.race.noAbilities)
        for (var n = 0; n < c.race.noAbilities.length; ++n)
            c.abilities[c.race.noAbilities[n]] = null;
    c.classes = this.inputPart("classes", "", function () {
        var classRows = ruleRows("char_classes", "being_id", id), classes = [];
        for (var k = 0; k < classRows.length; ++k)
            classes.push(classInput(classRows[k]));
        return classes;
    }).slice();
    // Special abilities given to the creature itself count with their modifier lines; class features count
    // through its classes.
    var classKey = c.classes.map(function (k) { return k.name + " " + k.level; }).join("/");
    c.modifiers = c.modifiers.concat(this.inputPart("abilities", classKey, function () {
        var rows = ruleRows("char_Abilities", "BeingID", id), made = [], seen = {};
        for (var k = 0; k < c.classes.length; ++k)
            for (var f = 0; f < c.classes[k].features.length; ++f)
                seen[c.classes[k].features[f].id] = true;
        for (var a = 0; a < rows.length; ++a) {
            var ability = seen[rows[a].Ab_ID] ? null : ruleRow("abilities", "ID", rows[a].Ab_ID);
            if (ability)
                made = made.concat(parseModifierLines(ability.Modifiers));
            seen[rows[a].Ab_ID] = true;
        }
        return made;
    }));
    var smallDamage = /^(s|t|d|f)/i.test(c.size || (c.race && c.race.size) || "");
    var offHand = Number(this.OffHand_item) || 0, mainHand = Number(this.PriHand_item) || 0;
    var gear = this.inputPart("items", smallDamage + ":" + offHand + ":" + mainHand, function () {
        var items = ruleRows("itemInst", "OwnerCreatID", id), made = [];
        for (var i = 0; i < items.length; ++i) {
            var item = itemInput(items[i], smallDamage);
            // The item the creature holds in its off hand is the one its OffHand_item field names.
            if (offHand > 0 && Number(items[i].ID) === offHand)
                item.hand = "off";
            made.push(item);
        }
        return { items: made, attackRoutines: attackRoutinesOf(id, items, mainHand) };
    });
    c.items = gear.items.slice();
    c.attackRoutines = gear.attackRoutines;
    c.feats = this.inputPart("feats", "", function () {
        var feats = ruleRows("char_feats", "char_id", id), made = [];
        for (var f = 0; f < feats.length; ++f) {
            if (feats[f].Active === false || feats[f].Active === 0)
                continue; // a feat the creature does not use now
            var featDef = ruleRow("feats", "ID", feats[f].feat_id) || {};
            var own = parseModifierLines(feats[f].Modifiers || featDef.Modifiers);
            made.push({ name: featDef.name || "", subType: feats[f].SubType || "", prereq: featDef.PreReq || "",
                modifiers: own.length ? own : undefined });
        }
        return made;
    }).slice();
    c.skills = this.inputPart("skills", "", function () {
        var skillRows = ruleRows("char_skills", "Creat_id", id), made = [];
        for (var r = 0; r < skillRows.length; ++r) {
            var name = skillRowName(skillRows[r]);
            var ranks = skillRows[r].RanksFull !== undefined && skillRows[r].RanksFull !== null && skillRows[r].RanksFull !== ""
                ? skillRows[r].RanksFull : skillRows[r].Ranks;
            made.push({ name: name, ranks: Number(ranks) || 0, skillId: skillRows[r].skill_id });
        }
        // The rows the skills were named from: writing their totals needs the names again.
        made.rows = skillRows;
        return made;
    }).slice();
    c.conditions = this.inputPart("conditions", "", function () {
        var conditions = ruleRows("beingConditions", "BeingID", id), made = [];
        for (var d = 0; d < conditions.length; ++d)
            if (conditions[d].Active !== false && conditions[d].Active !== 0)
                made.push(conditionInput(conditions[d]));
        return made;
    }).slice();
    return c;
};

// Ability damage and negative levels the creature has taken, kept in its Vars memo so a restart keeps them:
// the damage as the ability rows hold it (six entries joined by ":"), the levels as a number.
var abilityDamageVar = "V_Keep_AbilityDamage", negativeLevelsVar = "V_Keep_NegativeLevels";

// The points of ability damage by ability name.
function abilityDamageOf(text) {
    var entries = String(text === null || text === undefined ? "" : text).split(":"), out = {};
    for (var i = 0; i < D20.abilityNames.length; ++i)
        out[D20.abilityNames[i]] = Math.max(0, Math.floor(Number(entries[i]) || 0));
    return out;
}

function abilityDamageText(damage) {
    return D20.abilityNames.map(function (name) { return damage[name] || 0; }).join(":");
}

// Each point of ability damage lowers the score; each negative level costs 1 on attacks, saves and skill
// checks and 5 hit points.
function harmModifiers(damageText, levelsText) {
    var damage = abilityDamageOf(damageText), levels = Math.max(0, Math.floor(Number(levelsText) || 0)), made = [];
    for (var i = 0; i < D20.abilityNames.length; ++i)
        if (damage[D20.abilityNames[i]])
            made.push(D20.modifier(D20.abilityNames[i], -damage[D20.abilityNames[i]], "untyped", "Ability damage"));
    if (levels) {
        var targets = [["Attack", -levels], ["Saves", -levels], ["Skills", -levels], ["Hp", -5 * levels]];
        for (var t = 0; t < targets.length; ++t)
            made.push(D20.modifier(targets[t][0], targets[t][1], "untyped", "Negative levels"));
    }
    return made;
}

function raceInput(race) {
    var type = race.TypeDef ? ruleRow("race_type", "Name", race.TypeDef) : null;
    var vars = parseVars(race.Vars);
    var r = { name: race.Name, size: race.Size_base, speed: Number(race.Speed_base) || 30,
        naturalArmour: Number(race.ac_base) || 0, hitDice: parseInt(race.hd, 10) || 0,
        hitDie: numberIn(String(race.hd || "").split("d")[1], type ? numberIn(type.HD, 8) : 8),
        attackColumn: Number(type && type.AttackColumn) || 2, goodSaves: race.SavesGood || (type && type.SavesGood) || "",
        cr: Number(race.ChallengeRating || race.CR) || 0, abilityAdj: {},
        modifiers: parseModifierLines(race.Modifiers), noAbilities: [], characterRace: !!race.IsCharacterRace,
        // A dwarf keeps its speed in armour and under a load.
        steadySpeed: vars.V_SteadySpeed === "1" || /^dwarf$/i.test(race.TypeRace || race.Name || ""),
        quadruped: vars.V_Quadruped === "1" };
    for (var a = 0; a < D20.abilityNames.length; ++a)
        r.abilityAdj[D20.abilityNames[a]] = numberIn(race[D20.abilityNames[a] + "_adj"], 0);
    var stems = { Str: "Str", Dex: "Dex", Con: "Con", Intel: "Int", Wis: "Wis", Cha: "Cha" };
    for (var n in stems)
        if (vars["V_No" + stems[n]] === "1")
            r.noAbilities.push(n);
    return r;
}

function classInput(row) {
    var def = ruleRow("classes", "name", row.Class_ID) || {}, vars = parseVars(def.Vars);
    var memoRows = ruleRows("spell_class_memo", "Class_ID", row.Class_ID);
    var made = rowsFromDatabase() ? keptClassTables(def, vars, memoRows) : classTables(vars, memoRows);
    var level = Number(row.Level) || 0, features = classFeatures(row.Class_ID, level), bonusFeats = 0;
    // The feats a class lets its levels choose besides the general ones (a fighter's, a monk's, a
    // wizard's "Bonus feat" features); a feat the class grants by name is not a choice.
    for (var f = 0; f < features.length; ++f)
        if (/^bonus feat/i.test(features[f].name))
            ++bonusFeats;
    return { name: row.Class_ID, level: level, hitDie: numberIn(def.HD, 6),
        attackColumn: Number(row.AttackColumn || def.AttackColumn) || 3, goodSaves: def.SavesGood || "",
        skillPoints: numberIn(def.SkillPts, 2), classSkills: made.classSkills,
        spellAbility: { int: "Intel", wis: "Wis", cha: "Cha" }[String(def.spellAtt || "").toLowerCase()],
        spellsPerDay: made.spellsPerDay, domainSlots: numberIn(vars.V_DomainSlots, 0),
        halfCasterLevel: numberIn(vars.V_CasterStart, 1) > 1, npc: vars.V_NPC === "1",
        features: features, bonusFeats: bonusFeats, feats: classFeats(row.Class_ID) };
}

// The feats a class gives its characters (a fighter's armour proficiencies): they count as the creature's
// for the prerequisites of other feats, without being chosen or spent.
function classFeats(classId) {
    var rows = ruleRows("class_feats", "Class_id", classId), made = [];
    for (var i = 0; i < rows.length; ++i) {
        var feat = ruleRow("feats", "ID", rows[i].Feat_id);
        if (feat && feat.name)
            made.push({ name: String(feat.name), subType: rows[i].SubType || "" });
    }
    return made;
}

// A class's skill names and spells per day by level (none for a class without spells). The class skills are
// those its V_Class names (":Climb:Swim:"), as the Class Skills window and the level-up screen keep them.
function classTables(classVars, memoRows) {
    var names = [], listed = String(classVars.V_Class || "").split(":");
    // Each name is closed by ":"; a last piece without its ":" is no name.
    for (var s = 0; s < listed.length - 1; ++s)
        if (listed[s].trim())
            names.push(listed[s].trim());
    var table = [];
    for (var m = 0; m < memoRows.length; ++m) {
        var perDay = [];
        for (var l = 0; l < 10; ++l) {
            var n = memoRows[m]["Memoriz_" + l];
            perDay.push(n === null || n === undefined || n === "" || Number(n) < 0 ? null : Number(n));
        }
        table[Number(memoRows[m].Level) - 1] = perDay;
    }
    return { classSkills: names, spellsPerDay: memoRows.length ? table : null };
}

// The same, kept with the class's row of the game database while the rows they come from are the same
// (rows are read again after a write of their table).
function keptClassTables(def, classVars, memoRows) {
    var kept = def["\u0001tables"];
    if (!kept || kept.memoRows !== memoRows) {
        kept = { memoRows: memoRows, made: classTables(classVars, memoRows) };
        Object.defineProperty(def, "\u0001tables", { value: kept, writable: true, configurable: true });
    }
    return kept.made;
}

// The features a class gives up to the level, with their modifier lines (the monk's AC bonus, a paladin's
// divine grace): read from the class's own rows each time, so they count whatever rows the creature has.
function classFeatures(classId, level) {
    var rows = ruleRows("class_features", "Class_ID", classId), made = [];
    for (var i = 0; i < rows.length; ++i) {
        var ability = Number(rows[i].Level) <= level ? ruleRow("abilities", "ID", rows[i].Ab_ID) : null;
        if (ability)
            made.push({ id: ability.ID, name: String(ability.Name || ""), level: Number(rows[i].Level) || 0,
                modifiers: parseModifierLines(ability.Modifiers) });
    }
    return made;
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
    var armourItem = type === "armor" || type === "armour" || type === "shield";
    return {
        name: row.Name, baseName: vars.V_WeaponGroup || row.Name, type: isWeapon ? "weapon" : type,
        equipped: row.isActive === "E", qty: row.Qty === undefined || row.Qty === null ? 1 : Number(row.Qty),
        weight: Number(row.weight) || 0, smallWeight: numberIn(vars.V_SmallWeight, null), enhancement: enhancement,
        // An instrument the creature has with it (carried or in hand), which a masterwork one makes better.
        instrument: /instrument/i.test(String(row.Name || "") + " " + String(row.SubType || "")) && row.isActive !== "S",
        masterwork: masterwork,
        armourBonus: type === "armor" || type === "armour" ? numberIn(vars.V_ArmorBonus, 0) : 0,
        shieldBonus: type === "shield" ? numberIn(vars.V_ArmorBonus, 0) : 0,
        maxDex: maxDex === null || maxDex >= 99 ? null : maxDex, checkPenalty: check, armourType: sub,
        // A weapon made for a size of its own (Set Size) deals the damage set for it, whoever wields it.
        damage: (smallDamage && !vars.V_Size && vars.V_DamageSmall) || vars.V_DamagePhysical || vars.V_Damage || "1",
        critRange: numberIn(vars.V_CritRange, 20), critMult: numberIn(vars.V_CritMult, 2),
        damageType: vars.V_DamageType || "", weaponUse: vars.V_WeapType || "", reach: numberIn(vars.V_Range, null),
        // A melee weapon that can be thrown is used in melee unless a ranged routine says otherwise.
        // A ranged weapon other than a bow or crossbow takes Strength to damage as a thrown one
        // (slings included).
        ranged: weaponType === "ranged" || (weaponType === "thrown" && !/melee/i.test(sub)),
        thrown: weaponType === "thrown" || (weaponType === "ranged" && !/bow/i.test(vars.V_WeaponGroup || row.Name)),
        light: hands === "light", twoHanded: hands === "two-handed", natural: sub === "natural weapons",
        secondary: vars.V_Primary === "0", attackAbility: vars.V_AttackAbility || "", ammunition: sub === "ammunition",
        crossbow: /crossbow/i.test(vars.V_WeaponGroup || row.Name || ""),
        // A composite bow adds Strength up to the rating it was made for.
        composite: vars.V_StrRating !== undefined || /composite/i.test(vars.V_WeaponGroup || row.Name || ""),
        strRating: numberIn(vars.V_StrRating, 0),
        // Masterwork, and a racial bonus the instance carries (a giant's +1 with thrown rocks).
        attackBonus: (masterwork && isWeapon && !enhancement ? 1 : 0) + numberIn(vars.V_AttackBonus, 0),
        extraDamage: isWeapon ? effectExtraDamage(row.Effects) : [],
        modifiers: parseModifierLines(row.Modifiers).filter(function (m) {
            // Armour's and shields' own bonus comes from the figures above; their line would count it twice.
            // Other items (bracers of armor) give theirs through the line.
            return !(armourItem && String(m.target).toLowerCase() === "ac" && /^(armor|armour|shield)$/i.test(m.type));
        })
    };
}

// The damage the effects of an item add to each hit ("1d6 fire"): its Effects memo names each effect by
// "owner:id:name" after the "E:" line, and the effect's row carries it as V_ExtraDamage.
function effectExtraDamage(memo) {
    var lines = String(memo || "").split(/\r?\n/), extra = [];
    for (var i = 0; i < lines.length; ++i) {
        var f = lines[i].split(":");
        if (f.length < 3 || f[0] === "E")
            continue;
        var rows = ruleRows("effects", "Id", Number(f[1]));
        for (var r = 0; r < rows.length; ++r)
            if (Number(rows[r].Owner) === Number(f[0])) {
                var damage = String(parseVars(rows[r].Vars).V_ExtraDamage || "").trim();
                if (damage)
                    extra.push(damage);
            }
    }
    return extra;
}

// The creature's attack routines: per routine its weapons, as indexes into its items. An off-hand
// natural weapon is a secondary attack. The one made with the item in its main hand comes first, as the
// one it attacks with and its stat block shows.
function attackRoutinesOf(id, items, mainHand) {
    var routines = [], attacks = ruleRows("creat_attacks", "IDbeing", id), inHand = -1;
    for (var a = 0; a < attacks.length; ++a) {
        var weapons = ruleRows("creat_attacks_weap", "AttackID", attacks[a].ID), routine = [], seen = {};
        for (var w = 0; w < weapons.length; ++w) {
            // The row the figures go back to: its attack, weapon and place among the attack's rows of that weapon.
            var weaponId = Number(weapons[w].WeaponID) || 0;
            seen[weaponId] = (seen[weaponId] || 0) + 1;
            for (var i = 0; i < items.length; ++i)
                if (Number(items[i].ID) === weaponId) {
                    var offHand = weapons[w].OffHand === true || weapons[w].OffHand === 1;
                    var natural = /natural/i.test(items[i].SubType || "");
                    routine.push({ item: i, secondary: offHand && natural, hand: offHand && !natural ? "off" : "",
                        numRepeat: Number(weapons[w].NumRepeat) || 1, melee: weapons[w].MeleeDesc,
                        row: attackRowKey(attacks[a].ID, weaponId, seen[weaponId]) });
                    if (inHand < 0 && mainHand && weaponId === mainHand && !offHand)
                        inHand = routines.length;
                }
        }
        if (routine.length)
            routines.push(routine);
    }
    if (inHand > 0)
        routines.unshift(routines.splice(inHand, 1)[0]);
    return routines;
}

function attackRowKey(attackId, weaponId, occurrence) {
    return Number(attackId) + ":" + Number(weaponId) + ":" + occurrence;
}

// The attack weapon rows of the current creature show the bonuses and damage its attacks work out to, so
// that a weapon just chosen for an attack shows them, and an action uses them. Only the current creature's
// rows can be written, and only those that differ.
function writeAttackRowFigures(r, d) {
    if (!r.isCurrent() || !Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable")
        || writeAttackRowFigures.writing)
        return;
    var wanted = {}, changed = false;
    for (var k = 0; k < (d.attackRoutines || []).length; ++k)
        for (var w = 0; w < d.attackRoutines[k].length; ++w) {
            var a = d.attackRoutines[k][w];
            if (a.row) {
                var figures = { Melee: a.attacks.map(signedText).join("/").substring(0, 20),
                    Damage: D20.attackDamageText(a, 25), CritRange: a.threat, CritMult: a.critMult };
                if (a.damageType)
                    figures.WeapType = String(a.damageType).substring(0, 15);
                // One line per part of the bonus and the damage: effect, reason and modifier, each ended by "@".
                figures.Modifiers = (a.parts || []).map(function (p) {
                    return p.effect + "@" + p.reason + "@" + signedText(p.value) + "@";
                }).join("\r\n");
                // How the weapon is used and its reach are the game master's to set; a new row takes the item's.
                wanted[a.row] = { figures: figures, blanks: { MeleeDesc: String(a.weaponUse || "").substring(0, 20),
                    Reach: a.reach } };
            }
        }
    var text = function (value) { return value === null || value === undefined ? "" : String(value); };
    // The fields of the row to write: the figures that differ, and the blanks the item fills.
    var changes = function (row, want) {
        var out = {}, any = false, name;
        for (name in want.figures)
            if (text(row(name)) !== text(want.figures[name])) {
                out[name] = want.figures[name];
                any = true;
            }
        for (name in want.blanks)
            if (text(row(name)) === "" && text(want.blanks[name]) !== "") {
                out[name] = want.blanks[name];
                any = true;
            }
        return any ? out : null;
    };
    var stored = ruleRows("creat_attacks_weap", "BeingID", r.ID), counted = {};
    for (var i = 0; i < stored.length && !changed; ++i) {
        var id = String(stored[i].AttackID) + ":" + (Number(stored[i].WeaponID) || 0);
        counted[id] = (counted[id] || 0) + 1;
        var want = wanted[attackRowKey(stored[i].AttackID, stored[i].WeaponID, counted[id])];
        changed = !!want && changes(function (name) { return stored[i][name]; }, want) !== null;
    }
    var attacks = changed ? getDbTable("CreatureAttacks") : null, weapons = changed ? getDbTable("CreatureAttackWeapons") : null;
    if (!attacks || !attacks.Active || !weapons || !weapons.Active)
        return;
    // A weapon row's post marks the attacks step again, which would write the rows again from inside.
    writeAttackRowFigures.writing = true;
    var currentAttack = attacks.FieldValue("ID");
    try {
        for (attacks.First(); !attacks.Eof; attacks.Next()) {
            var seen = {};
            for (weapons.First(); !weapons.Eof; weapons.Next()) {
                var weaponId = Number(weapons.FieldValue("WeaponID")) || 0;
                seen[weaponId] = (seen[weaponId] || 0) + 1;
                var rowWant = wanted[attackRowKey(attacks.FieldValue("ID"), weaponId, seen[weaponId])];
                var rowChanges = rowWant ? changes(function (name) { return weapons.FieldValue(name); }, rowWant) : null;
                if (rowChanges)
                    postRowFields(weapons, rowChanges);
            }
        }
    } finally {
        writeAttackRowFigures.writing = false;
        if (currentAttack !== null && currentAttack !== undefined)
            attacks.Locate("ID", currentAttack);
    }
}

function conditionInput(row) {
    var def = ruleRow("conditions", "Name", row.Name) || {};
    var vars = parseVars(def.Expr2);
    var mods = parseModifierLines(row.Modifiers || def.Modifiers);
    return { name: row.Name, roundsLeft: Number(row.RoundsLeft) || 0, losesDex: vars.V_LosesDex === "1",
        modifiers: mods.length ? mods : undefined };
}

// What a creature's rule input was read from: the option, the creature's input fields and the write
// counters of the game database's tables it read; null when the rows came from elsewhere.
function inputSourceKey(record, tables, knownCounts) {
    if (!tables)
        return null;
    var options = global.Options;
    var parts = [options && options.AverageHitPoints ? 1 : 0];
    for (var i = 0; i < creatureInputFields.length; ++i)
        parts.push(record[creatureInputFields[i]]);
    var counts = knownCounts
        || (tables.length ? hostMethod(ruleDatabase, "ChangeCounts").call(ruleDatabase, tables) : []);
    for (var t = 0; t < tables.length; ++t) {
        if (!(counts[t] >= 0))
            return null;
        parts.push(counts[t]);
    }
    return parts;
}

// Whether two source keys (inputSourceKey) say the same.
function sameSourceKey(a, b) {
    if (!a || !b || a.length !== b.length)
        return false;
    for (var i = 0; i < a.length; ++i)
        if (a[i] !== b[i] && !(a[i] !== a[i] && b[i] !== b[i]))
            return false; // NaN is the same as NaN
    return true;
}

CreatureRecord.prototype.recalculate = function () {
    var defs = ruleDefinitions(), sourceKey = null;
    // Nothing it is read from changed: the input and the figures stand.
    if (this.derived && this.sourceTables && defs === this.inputDefs) {
        sourceKey = inputSourceKey(this, this.sourceTables);
        if (sameSourceKey(sourceKey, this.sourceKey))
            return this.derived;
    }
    var tables = [], counts = [];
    ruleRowMemo = {};
    // The write counters just asked for stand while the input is read (nothing writes meanwhile).
    if (sourceKey) {
        var first = sourceKey.length - this.sourceTables.length;
        for (var t = 0; t < this.sourceTables.length; ++t)
            ruleRowMemo["\u0002" + this.sourceTables[t]] = sourceKey[first + t];
    }
    try {
        this.input = this.toRuleInput();
        var memoKeys = Object.keys(ruleRowMemo);
        for (var k = 0; k < memoKeys.length; ++k)
            if (memoKeys[k].charAt(0) === "\u0002") {
                tables.push(memoKeys[k].slice(1));
                counts.push(ruleRowMemo[memoKeys[k]]);
            }
        if (ruleRowMemo["\u0003"])
            tables = null;
    } finally {
        ruleRowMemo = null;
    }
    this.derived = D20.compute(this.input, defs);
    this.inputDefs = defs;
    this.sourceTables = tables;
    // The counters asked while the input was read: nothing wrote since.
    this.sourceKey = inputSourceKey(this, tables, counts);
    return this.derived;
};

// The figures each step owns, written into the record.
// Field names the writers use in every pass, made once (a name made anew is looked up anew).
var abilityModFields = D20.abilityNames.map(function (name) { return name + "_mod"; });
var meleeFields = ["Melee_1", "Melee_2", "Melee_3", "Melee_4"];

var stepWriters = {
    abilities: function (r, d) {
        for (var i = 0; i < D20.abilityNames.length; ++i) {
            var name = D20.abilityNames[i], a = d.abilities[name];
            r.set(name, a.score);
            r.set(abilityModFields[i], a.mod);
        }
    },
    race: function (r, d) {
        if (!r.size)
            r.set("size", d.size);
        r.set("Race_HD", r.input.race && r.input.race.hitDice ? r.input.race.hitDice + "d" + r.input.race.hitDie : "");
        // A stored dice total that the new race's dice cannot give (a goblin's 4 for an ogre's five dice)
        // becomes their average; the figures that follow from it are made again.
        if (fitBaseHitPoints(r, d))
            return r.recalculate();
        return null;
    },
    classes: function (r, d) {
        var dice = [];
        for (var i = 0; i < r.input.classes.length; ++i)
            dice.push(r.input.classes[i].level + "d" + r.input.classes[i].hitDie);
        r.set("ClassDesc", classDescription(r.input));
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
        writeClassSkillPoints(r, d);
        r.set("Feats_earned", d.featsAllowed);
        // One ability point at every fourth level, for the level-up screen to offer.
        r.set("Ability_pts_earned", d.abilityIncreases);
        writeClassFeatureRows(r);
        varWriters.classes(r, d);
        // A class level taken or given up changes the feats the classes give.
        varWriters.feats(r, d);
    },
    spells: function (r, d) {
        var lines = [];
        for (var name in d.spells) {
            // Spells per day from level 0 to the highest the class casts, "-" for a level it has none
            // of (a paladin's level 0); no line while it casts none.
            var perDay = d.spells[name].perDay, counts = [], highest = -1;
            for (var l = 0; l < perDay.length; ++l)
                if (perDay[l] !== null)
                    highest = l;
            for (var h = 0; h <= highest; ++h)
                counts.push(perDay[h] === null ? "-" : perDay[h]);
            if (counts.length)
                lines.push(name + " (caster level " + d.spells[name].casterLevel + "): " + counts.join("/"));
        }
        r.set("SpellSummary", lines.join("\r\n"));
        writeSpellSlots(r, d);
        writeKnownSpellCounts(r);
    },
    stats: function (r, d) {
        // The current hit points: the maximum less the lethal damage taken.
        r.set("Hp", d.hp - (Number(r.Hp_damage) || 0));
        r.set("AC", d.ac);
        // The flat-footed armour class is shown in the statistics block; the field is the turn's flag.
        r.set("Fort", d.saves.Fort);
        r.set("Ref", d.saves.Ref);
        r.set("Will", d.saves.Will);
        r.set("Init_mod", d.initiative);
        r.set("Speed", d.speed);
        r.set("ItemsWt", d.carried);
        // Experience changes outside any step (awards, typing): this step follows every change.
        r.set("LevelEarned", d.levelEarned);
    },
    attacks: function (r, d) {
        var first = d.attacks[0], off = null;
        for (var i = 0; i < d.attacks.length; ++i)
            if (d.attacks[i].hand === "off")
                off = d.attacks[i];
        for (var n = 0; n < meleeFields.length; ++n)
            r.set(meleeFields[n], first && first.attacks[n] !== undefined ? first.attacks[n] : 0);
        r.set("Melee", first ? first.attacks[0] : d.bab);
        r.set("Melee_Normal", first ? first.attacks[0] : d.bab);
        r.set("Melee_OffHand", off ? off.attacks[0] : 0);
        writeAttackRowFigures(r, d);
    },
    feats: function (r, d) {
        varWriters.feats(r, d);
        r.set("Feats_spent", d.feats.length);
    },
    skills: function (r, d) {
        varWriters.skills(r, d);
        writeSkillBonuses(r, d);
    },
    conditions: function (r, d) {
        varWriters.conditions(r, d);
        r.set("CondSummary", r.input.conditions.map(function (c) { return c.name; }).join(", "));
    },
    statblock: function (r, d) {
        r.set("StatBlock", statBlockText(r, d));
    }
};

// Brings a stored HP_base (0: none rolled) within the creature's hit dice; true when it changed.
function fitBaseHitPoints(r, d) {
    var base = Number(r.Hp_base) || 0;
    if (base <= 0)
        return false;
    var conMod = d.abilities.Con && d.abilities.Con.mod ? d.abilities.Con.mod : 0;
    var range = D20.hitDiceBase(r.input, conMod, r.IsPureCharacter === true || r.IsPureCharacter === 1);
    if (range.dice === 0 || (base >= range.least && base <= range.most))
        return false;
    r.set("Hp_base", range.average);
    return true;
}

// The variables the rules derive for requirement expressions and the program's questions (HasFeat reads
// V_feats, a feat's requirement V_ClassLevel_Fighter): kept for the run only, and derived when asked
// before any step ran (after a restart), so a fighter with Power Attack may take Cleave at once.
var varWriters = {
    classes: function (r, d) {
        var levels = {}, canTurn = 0;
        for (var k = 0; k < r.input.classes.length; ++k) {
            var k0 = r.input.classes[k];
            levels["V_ClassLevel_" + compactName(k0.name)] = d.classLevels[k0.name.toLowerCase()];
            for (var f = 0; f < (k0.features || []).length; ++f)
                if (/^turn (or rebuke )?undead/i.test(k0.features[f].name))
                    canTurn = 1;
        }
        r.replaceVars("V_ClassLevel_", levels);
        r.putVar("V_CasterLevel", d.casterLevel);
        r.putVar("V_CanTurn", canTurn);
    },
    // The chosen feats and those the classes give.
    feats: function (r, d) {
        var names = [], given = d.classFeats || [];
        for (var i = 0; i < d.feats.length; ++i)
            names.push(d.feats[i].name);
        for (var g = 0; g < given.length; ++g)
            if (names.indexOf(given[g].name) < 0)
                names.push(given[g].name);
        r.putVar("V_feats", ":" + names.join(":") + ":");
    },
    skills: function (r, d) {
        var byId = [], stat = [], input = r.input.skills, skillNames = Object.keys(d.skills);
        for (var k = 0; k < skillNames.length; ++k) {
            var s = d.skills[skillNames[k]], sign = s.total >= 0 ? "+" : "";
            stat.push(skillNames[k] + " " + sign + s.total);
        }
        r.putVar("V_Stat_Skills", stat.join(", "));
        var ranks = {};
        for (var n = 0; n < input.length; ++n)
            ranks["V_Ranks_" + compactName(input[n].name)] = input[n].ranks;
        r.replaceVars("V_Ranks_", ranks);
        for (var i = 0; i < input.length; ++i)
            if (d.skills[input[i].name] && input[i].skillId !== undefined)
                byId.push(input[i].skillId + "=" + d.skills[input[i].name].total);
        r.putVar("V_skills", byId.length ? ":" + byId.join(":") + ":" : "");
    },
    conditions: function (r, d) {
        var names = r.input.conditions.map(function (c) { return c.name; });
        r.putVar("V_conditions", names.length ? ":" + names.join(":") + ":" : "");
    }
};
var derivedVarNames = /^V_(feats|conditions|skills|Stat_Skills|CasterLevel|CanTurn|ClassLevel_|Ranks_)/;

// Every step, as a full recalculation runs them.
var allStepWriters = Object.keys(stepWriters);

// The creature's spell classes get their spells per day ("Max Per Day"), the bonus spells of the key
// ability included, and the creature's level in the class. A spell class the creature has no levels in
// casts at the level its row gives; a class the rules data has no spell table for is left as typed.
// Only the current creature's rows can be written, and only changed rows are.
// Writes the fields of the table's current row; a refused post leaves the row as it was.
function postRowFields(table, values) {
    hostMethod(table, "Edit").call(table);
    try {
        var set = hostMethod(table, "SetFieldValue");
        for (var name in values)
            set.call(table, name, values[name]);
        hostMethod(table, "Post").call(table);
    } catch (e) {
        hostMethod(table, "Cancel").call(table);
        throw e;
    }
}

// Each class row of the current creature holds the skill points its levels earn (what the level-up screen
// spends from).
function writeClassSkillPoints(r, d) {
    if (!r.isCurrent() || !Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable")
        || writeClassSkillPoints.writing)
        return;
    var rows = ruleRows("char_classes", "being_id", r.ID), earned = {}, changed = false;
    for (var i = 0; i < rows.length; ++i) {
        var points = d.classSkillPoints[String(rows[i].Class_ID).trim().toLowerCase()] || 0;
        earned[rows[i].Class_ID] = points;
        changed = changed || rows[i].Skill_pts_earned === null || Number(rows[i].Skill_pts_earned) !== points;
    }
    var table = changed ? getDbTable("CreatureClasses") : null;
    if (!table || !table.Active || table.RecordCount === 0)
        return;
    // A class row's post marks the classes step again, which would write the rows again from inside.
    writeClassSkillPoints.writing = true;
    var current = table.FieldValue("Class_ID");
    try {
        for (table.First(); !table.Eof; table.Next()) {
            var want = earned[table.FieldValue("Class_ID")];
            var stored = table.FieldValue("Skill_pts_earned");
            if (want === undefined || (stored !== null && stored !== undefined && Number(stored) === want))
                continue;
            postRowFields(table, { Skill_pts_earned: want });
        }
    } finally {
        writeClassSkillPoints.writing = false;
        table.Locate("Class_ID", current);
    }
}

// A feature of a series that grows with the level ("Sneak attack +1d6", "+2d6" ...; "Rage 1/day", "2/day")
// names the figure it has reached: the one of the highest level stands for the others of the class. A
// feature with no figure in its name (a bonus feat) stands on its own.
function currentClassFeatures(features) {
    var series = function (name) {
        return /\d/.test(name) ? String(name).toLowerCase().replace(/[+-]?\d+(?:d\d+)?(?:\/[a-z-]+)?(?:\s*ft\.)?/g, "#") : null;
    };
    var highest = {};
    for (var i = 0; i < features.length; ++i) {
        var key = series(features[i].name);
        if (key !== null && (highest[key] === undefined || features[i].level > highest[key]))
            highest[key] = features[i].level;
    }
    return features.filter(function (f) {
        var key = series(f.name);
        return key === null || f.level === highest[key];
    });
}

// The creature's special abilities list a row ("From" Class) for each current feature its class levels give, so
// the sheet and the action window show them; a level taken away takes its rows along. Rows from elsewhere
// stay. Only the current creature's rows can be written, and only when they differ.
function writeClassFeatureRows(r) {
    if (!r.isCurrent() || !Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable")
        || writeClassFeatureRows.writing)
        return;
    var key = function (classId, abilityId, level) {
        return String(classId).trim().toLowerCase() + "\u0001" + Number(abilityId) + "\u0001" + Number(level);
    };
    var wanted = {}, missing = [], extra = 0;
    for (var k = 0; k < r.input.classes.length; ++k) {
        var features = currentClassFeatures(r.input.classes[k].features || []);
        for (var f = 0; f < features.length; ++f) {
            var wantKey = key(r.input.classes[k].name, features[f].id, features[f].level);
            if (!wanted[wantKey])
                missing.push({ classId: r.input.classes[k].name, id: features[f].id, level: features[f].level });
            wanted[wantKey] = (wanted[wantKey] || 0) + 1;
        }
    }
    var rows = ruleRows("char_Abilities", "BeingID", r.ID), have = {};
    for (var i = 0; i < rows.length; ++i) {
        if (String(rows[i].From || "") !== "Class")
            continue;
        var rowKey = key(rows[i].ClassID, rows[i].Ab_ID, rows[i].ClassLevel);
        if (wanted[rowKey] && !have[rowKey])
            have[rowKey] = true;
        else
            ++extra;
    }
    missing = missing.filter(function (m) { return !have[key(m.classId, m.id, m.level)]; });
    if (!missing.length && !extra)
        return;
    var table = getDbTable("CreatureAbilities");
    if (!table || !table.Active)
        return;
    // A post of the rows may mark the classes step again, which would write them again from inside.
    writeClassFeatureRows.writing = true;
    try {
        // A row deleted moves the cursor on or back: each deletion starts the walk again.
        for (var deleted = extra > 0; deleted;) {
            var seen = {};
            deleted = false;
            for (table.First(); !table.Eof && !deleted; table.Next()) {
                if (String(table.FieldValue("From") || "") !== "Class")
                    continue;
                var stored = key(table.FieldValue("ClassID"), table.FieldValue("Ab_ID"), table.FieldValue("ClassLevel"));
                deleted = !wanted[stored] || seen[stored];
                seen[stored] = true;
                if (deleted)
                    hostMethod(table, "Delete").call(table);
            }
        }
        for (var m = 0; m < missing.length; ++m) {
            hostMethod(table, "Append").call(table);
            postRowFields(table, { BeingID: Number(r.ID), Ab_ID: missing[m].id, From: "Class",
                ClassID: missing[m].classId, ClassLevel: missing[m].level });
        }
        table.First();
    } finally {
        writeClassFeatureRows.writing = false;
    }
}

// The uses of a spell class by the level of the slot they take.
function slotsTaken(uses, classId) {
    var taken = {}, wanted = String(classId).trim().toLowerCase();
    for (var u = 0; u < uses.length; ++u) {
        if (String(uses[u].Class_ID).trim().toLowerCase() !== wanted)
            continue;
        var slot = Number(uses[u].Level_Slot) || 0;
        taken[slot] = (taken[slot] || 0) + 1;
    }
    return taken;
}

function writeSpellSlots(r, d) {
    if (!r.isCurrent() || !Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable"))
        return;
    var rows = ruleRows("creat_spell_class", "Creat_id", r.ID), changes = [];
    var uses = ruleRows("spell_use", "Creat_id", r.ID);
    for (var i = 0; i < rows.length; ++i) {
        var classLevel = d.classLevels[String(rows[i].Class_ID).trim().toLowerCase()] || 0;
        var level = classLevel > 0 ? classLevel : Number(rows[i].Class_Level) || 0;
        var perDay = D20.classSpellsPerDay(classInput({ Class_ID: rows[i].Class_ID, Level: level }), d.abilities);
        if (!perDay)
            continue;
        var values = { Class_Level: level }, changed = Number(rows[i].Class_Level) !== level;
        var taken = slotsTaken(uses, rows[i].Class_ID);
        for (var l = 0; l < perDay.length; ++l) {
            values["Memoriz_" + l] = perDay[l] === null ? 0 : perDay[l];
            // Each use memorised or cast takes a slot of its level; the rest is unused.
            values["Avail_" + l] = values["Memoriz_" + l] - (taken[l] || 0);
            changed = changed || Number(rows[i]["Memoriz_" + l]) !== values["Memoriz_" + l]
                || rows[i]["Memoriz_" + l] === null || Number(rows[i]["Avail_" + l]) !== values["Avail_" + l]
                || rows[i]["Avail_" + l] === null;
        }
        if (changed)
            changes.push({ classId: rows[i].Class_ID, values: values });
    }
    if (!changes.length)
        return;
    var table = getDbTable("CreatureSpellClasses");
    if (!table || !table.Active)
        return;
    // The windows show the table: its current row is kept.
    var current = table.RecordCount > 0 ? table.FieldValue("Class_ID") : null;
    for (var c = 0; c < changes.length; ++c) {
        if (!table.Locate("Class_ID", changes[c].classId))
            continue;
        postRowFields(table, changes[c].values);
    }
    if (current !== null)
        table.Locate("Class_ID", current);
}

// Each known spell counts its uses, memorised or cast ("Num"), which the "Memo" filter of the known list reads.
function writeKnownSpellCounts(r) {
    if (!r.isCurrent() || !Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable")
        || writeKnownSpellCounts.writing)
        return;
    var key = function (classId, spellId) { return String(classId).trim().toLowerCase() + "|" + Number(spellId); };
    var uses = ruleRows("spell_use", "Creat_id", r.ID), counts = {};
    for (var u = 0; u < uses.length; ++u) {
        var k = key(uses[u].Class_ID, uses[u].Spell_id);
        counts[k] = (counts[k] || 0) + 1;
    }
    var known = ruleRows("spells_known", "Creat_id", r.ID), changed = false;
    for (var i = 0; i < known.length && !changed; ++i)
        changed = Number(known[i].Num) !== (counts[key(known[i].Class_ID, known[i].Spell_id)] || 0);
    var table = changed ? getDbTable("CreatureSpellsKnown") : null;
    if (!table || !table.Active || table.RecordCount === 0)
        return;
    // A known spell's post marks the spells step again, which would write the rows again from inside.
    writeKnownSpellCounts.writing = true;
    var current = table.FieldValue("Spell_id");
    try {
        for (table.First(); !table.Eof; table.Next()) {
            var want = counts[key(table.FieldValue("Class_ID"), table.FieldValue("Spell_id"))] || 0;
            var stored = table.FieldValue("Num");
            if (stored !== null && stored !== undefined && Number(stored) === want)
                continue;
            postRowFields(table, { Num: want });
        }
    } finally {
        writeKnownSpellCounts.writing = false;
        if (current !== null && current !== undefined)
            table.Locate("Spell_id", current);
    }
}

// The creature's skill rows get their total bonus ("FullBonus"), which the creature sheet and the reports
// show. Only the current creature's rows can be written, and only changed rows are.
function writeSkillBonuses(r, d) {
    if (!r.isCurrent() || !Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable"))
        return;
    var rows = ruleRows("char_skills", "Creat_id", r.ID), keys = skillRowKeys(rows), totals = {}, changed = [];
    var skillRows = {};
    var oneRowPerSkill = true;
    // The skills of the creature's input, when they were named from these very rows.
    var part = r.inputParts && r.inputParts.skills ? r.inputParts.skills.value : null;
    var named = part && part.rows === rows ? part : null;
    // The rows' skills are looked up in the skills table read once (not asked for row by row).
    var outerMemo = ruleRowMemo;
    ruleRowMemo = ruleRowMemo || {};
    try {
        for (var i = 0; i < rows.length; ++i) {
            var id = Number(rows[i].skill_id);
            oneRowPerSkill = oneRowPerSkill && !skillRows[id];
            skillRows[id] = true;
            var skill = d.skills[named ? named[i].name : skillRowName(rows[i])];
            if (!skill)
                continue;
            totals[keys[i]] = skill.total;
            if (rows[i].FullBonus === null || rows[i].FullBonus === undefined
                || Number(rows[i].FullBonus) !== skill.total)
                changed.push(id);
        }
    } finally {
        ruleRowMemo = outerMemo;
    }
    if (!changed.length)
        return;
    var table = getDbTable("CreatureSkills");
    if (!table || !table.Active || table.RecordCount === 0 || writeSkillBonuses.writing)
        return;
    // A skill row's post runs the skills step again, which would write the rows again from inside.
    writeSkillBonuses.writing = true;
    try {
        var countBefore
            = rowsFromDatabase() ? hostMethod(ruleDatabase, "ChangeCount").call(ruleDatabase, "char_skills") : -1;
        var posts = oneRowPerSkill ? writeChangedSkillRows(table, changed, totals) : writeSkillRows(table, totals);
        // The totals are no input of the rules: the figures still stand for what the rows now hold.
        if (!keepWrittenSkillRows(r, rows, totals, countBefore, posts) && r.sourceTables)
            r.sourceKey = inputSourceKey(r, r.sourceTables);
    } finally {
        writeSkillBonuses.writing = false;
    }
}

// The rows found by their skill, where no skill has two rows (subjects).
function writeChangedSkillRows(table, skillIds, totals) {
    // The windows show the table: its current row is kept.
    var value = hostMethod(table, "FieldValue"), locate = hostMethod(table, "Locate");
    var current = value.call(table, "skill_id"), posts = 0;
    for (var i = 0; i < skillIds.length; ++i) {
        if (!locate.call(table, "skill_id", skillIds[i]))
            continue;
        if (writeSkillTotal(table, totals[skillRowKey(skillIds[i], value.call(table, "SubType"))]))
            ++posts;
    }
    if (current !== null && current !== undefined)
        locate.call(table, "skill_id", current);
    return posts;
}

// Writes the total into the table's current skill row unless it holds it already; whether it wrote.
function writeSkillTotal(table, total) {
    var stored = hostMethod(table, "FieldValue").call(table, "FullBonus");
    if (total === undefined || (stored !== null && stored !== undefined && Number(stored) === total))
        return false;
    postRowFields(table, { FullBonus: total });
    return true;
}

// The creature's skill rows as kept (databaseRows) now hold the totals written. When nothing but those
// posts wrote the table, the kept rows, the creature's skills input and its source key stand for the table
// as it is now (the totals are no input of the rules), so the next pass does not read them again; whether
// they were kept.
function keepWrittenSkillRows(r, rows, totals, countBefore, posts) {
    var cache = databaseRowCache.char_skills, key = "Creat_id\u0001" + r.ID;
    if (countBefore < 0 || !cache || cache.count !== countBefore || cache.rows[key] !== rows
        || hostMethod(ruleDatabase, "ChangeCount").call(ruleDatabase, "char_skills") !== countBefore + posts)
        return false;
    var keys = skillRowKeys(rows);
    for (var i = 0; i < rows.length; ++i) {
        var total = totals[keys[i]];
        if (total !== undefined)
            rows[i].FullBonus = total;
    }
    // Rows kept for other questions may be the same rows, unchanged: they are read again.
    databaseRowCache.char_skills = { count: countBefore + posts, rows: {} };
    databaseRowCache.char_skills.rows[key] = rows;
    var part = r.inputParts && r.inputParts.skills;
    if (part && part.tables.char_skills === countBefore)
        part.tables.char_skills = countBefore + posts;
    var tables = r.sourceTables, at = tables ? tables.indexOf("char_skills") : -1;
    if (at < 0)
        return !tables || !!r.sourceKey;
    var sourceKey = r.sourceKey, first = sourceKey ? sourceKey.length - tables.length : -1;
    if (first < 0 || sourceKey[first + at] !== countBefore)
        return false;
    // A new key: a step that fails puts the record's key before it back.
    r.sourceKey = sourceKey.slice();
    r.sourceKey[first + at] = countBefore + posts;
    return true;
}

function writeSkillRows(table, totals) {
    // The windows show the table: its current row is kept.
    var current = skillRowKey(table.FieldValue("skill_id"), table.FieldValue("SubType")), posts = 0;
    for (table.First(); !table.Eof; table.Next())
        if (writeSkillTotal(table, totals[skillRowKey(table.FieldValue("skill_id"), table.FieldValue("SubType"))]))
            ++posts;
    for (table.First(); !table.Eof; table.Next())
        if (skillRowKey(table.FieldValue("skill_id"), table.FieldValue("SubType")) === current)
            break;
    return posts;
}

// A creature's skill row as the rules name it: the skill, and its subject in parentheses when it has one.
function skillRowName(row) {
    var def = skillRow(row.skill_id) || {};
    return (def.Name || "") + (row.SubType ? " (" + row.SubType + ")" : "");
}

// The keys of a creature's skill rows as read, made once for the rows (each pass asks again).
function skillRowKeys(rows) {
    if (Object.prototype.hasOwnProperty.call(rows, "skillRowKeys"))
        return rows.skillRowKeys;
    var keys = [];
    for (var i = 0; i < rows.length; ++i)
        keys.push(skillRowKey(rows[i].skill_id, rows[i].SubType));
    // Rows a script's own source gave may be frozen: their keys are then made each time.
    if (Object.isExtensible(rows))
        Object.defineProperty(rows, "skillRowKeys", { value: keys });
    return keys;
}

function skillRowKey(skillId, subType) {
    return Number(skillId) + ":" + (subType === null || subType === undefined ? "" : String(subType));
}

var compactNames = Object.create(null);
// A name as variable names carry it: without blanks and parentheses ("KnowledgeNature").
function compactName(name) {
    name = String(name);
    // Kept by name: the same few names (skills, classes) are asked in every pass.
    return compactNames[name] || (compactNames[name] = name.replace(/[\s()]/g, ""));
}

function signed(n) {
    return (n >= 0 ? "+" : "") + n;
}

// The creature's classes as its "Class/levels description" holds them: "Fighter 4/Rogue 6".
function classDescription(input) {
    var parts = [];
    for (var i = 0; i < input.classes.length; ++i)
        parts.push(input.classes[i].name + " " + input.classes[i].level);
    return parts.join("/").slice(0, 50);
}

function statBlockText(r, d) {
    var lines = [], a = d.abilities, attacks = [];
    for (var i = 0; i < d.attacks.length; ++i)
        attacks.push(d.attacks[i].name + " " + d.attacks[i].attacks.map(signed).join("/") + " ("
            + D20.attackDamageText(d.attacks[i]) + ", " + d.attacks[i].critical + ")");
    var scores = [];
    for (var n = 0; n < D20.abilityNames.length; ++n) {
        var s = a[D20.abilityNames[n]];
        scores.push(D20.abilityNames[n].slice(0, 3) + " " + (s.score === null ? "-" : s.score));
    }
    // From the rule input: the record's ClassDesc is only set once the classes step ran in this session.
    // A creature of no class (a wolf) reads "Wolf 1: Medium", not with an empty class part.
    var classes = classDescription(r.input);
    lines.push((r.Name || "") + ": " + (classes === "" ? "" : classes + "; ") + D20.sizes[d.size].name);
    lines.push("HD " + d.hitDice + "; hp " + d.hp + "; Init " + signed(d.initiative) + "; Spd " + d.speed + " ft.");
    lines.push("AC " + d.ac + ", touch " + d.touch + ", flat-footed " + d.flatFooted);
    // A creature without Strength cannot grapple.
    lines.push("Base Atk " + signed(d.bab) + "; Grp " + (d.grapple === null ? "-" : signed(d.grapple)));
    lines.push("Atk " + attacks.join("; "));
    lines.push("SV Fort " + signed(d.saves.Fort) + ", Ref " + signed(d.saves.Ref) + ", Will " + signed(d.saves.Will));
    lines.push(scores.join(", "));
    // A templated creature's special qualities: its race's and those its templates give at its hit dice.
    var given = templateQualities(r.Templates, d.hitDice);
    if (given.length) {
        var race = Number(r.race_id) ? ruleRow("race", "ID", Number(r.race_id)) : null;
        var own = race ? String(rowValue(race, "SpecQual") || "").trim() : "";
        lines.push("SQ " + (own ? [own] : []).concat(given).join(", "));
    }
    return lines.join("\r\n");
}

// Runs one step on the record. On an error the record is put back as it was and the error goes on
// to the program, which reports it once.
CreatureRecord.prototype.runStep = function (writers, fresh) {
    var outer = this.undo, undo = { fields: {}, vars: {} }, name;
    var kept = { input: this.input, derived: this.derived, inputDefs: this.inputDefs,
        sourceTables: this.sourceTables, sourceKey: this.sourceKey };
    this.undo = undo;
    var wasWriting = this.writing;
    try {
        var checked = fresh || this.stale || !this.derived;
        var d = checked ? this.recalculate() : this.derived;
        this.stale = false;
        var written = fresh ? null : this.sameWritten();
        var memo = written || { derived: d, names: {} };
        this.written = memo;
        this.writing = true;
        for (var i = 0; i < writers.length; ++i)
            if (!written || !written.names[writers[i]]) {
                // A writer that changed what the figures are made from hands on the new figures.
                var remade = stepWriters[writers[i]](this, d);
                if (remade)
                    d = memo.derived = remade;
            }
        this.writing = wasWriting;
        // Something else changed the record meanwhile (a program hook of a post): nothing is kept.
        if (this.written === memo && this.derived === d) {
            for (var w = 0; w < writers.length; ++w)
                if (!alwaysWritten[writers[w]])
                    memo.names[writers[w]] = true;
        } else {
            this.written = null;
        }
    } catch (e) {
        this.writing = wasWriting;
        this.written = null;
        this.undo = outer;
        for (name in undo.fields) {
            var field = undo.fields[name];
            if (field.own)
                this[name] = field.value;
            else
                delete this[name];
            if (field.dirty)
                this.dirty[name] = true;
            else
                delete this.dirty[name];
        }
        for (name in undo.vars) {
            if (undo.vars[name].own)
                this.vars[name] = undo.vars[name].value;
            else
                delete this.vars[name];
        }
        for (name in kept)
            this[name] = kept[name];
        this.stale = true;
        throw e;
    }
    this.undo = outer;
    // A step run from inside another is put back with it when the other fails.
    if (outer) {
        for (name in undo.fields)
            if (!Object.prototype.hasOwnProperty.call(outer.fields, name))
                outer.fields[name] = undo.fields[name];
        for (name in undo.vars)
            if (!Object.prototype.hasOwnProperty.call(outer.vars, name))
                outer.vars[name] = undo.vars[name];
    }
};

// Writers every step runs: the spell class rows they read are no input of the figures.
var alwaysWritten = { spells: true };

// The writers that ran on the record's figures since its last write-back while nothing else changed it;
// null when the figures were made again since. Run again on the same figures, with the same input rows
// (a table of its input written anew makes the figures anew), they would change nothing, since each
// writes only what differs: a later step of the same pass leaves them out.
CreatureRecord.prototype.sameWritten = function () {
    if (this.written && this.written.derived !== this.derived)
        this.written = null;
    return this.written;
};

CreatureRecord.prototype.updateModifiers = function () {
    this.runStep(["abilities", "stats"]);
};

// A challenge rating entered for the creature (typed on its screen, read from a statistics block) is the game
// master's own: kept in its Vars where the rules work none out (a creature without class levels takes its
// kind's), so later passes and the next run keep it. One equal to the kind's, or none, leaves the kind's.
var ownChallengeRatingVar = "V_Keep_CR";

CreatureRecord.prototype.enterChallengeRating = function (value) {
    // The rules' own figures being stored.
    if (this.posting || this.storing)
        return;
    var d = this.stale || !this.derived ? this.recalculate() : this.derived;
    if (!d.ownCrTaken) {
        this.set("CR", d.cr); // worked out from the class levels: stored as the rules give it
        return;
    }
    var own = Number(value);
    var entered = value !== null && value !== undefined && isFinite(own) && own > 0 && own !== d.rulesCr;
    var kept = this.getVar(ownChallengeRatingVar);
    if (entered || (kept !== null && kept !== ""))
        this.setVar(ownChallengeRatingVar, entered ? String(own) : "");
    // Stored as entered, or as the rules give it when the entry was taken away.
    this.set("CR", entered ? own : d.rulesCr);
};

// An initiative bonus typed for the creature (the initiative roll entry's "Bonuses", its sheet) is the game
// master's: the part of it the rules do not give is kept in its Vars, so later passes, a changed Dexterity
// and the next run add it again. One equal to the rules' bonus, or none, drops it.
var ownInitiativeVar = "V_Keep_Init";

CreatureRecord.prototype.enterInitiativeBonus = function (value) {
    // The rules' own figures being stored.
    if (this.posting || this.storing)
        return;
    var d = this.stale || !this.derived ? this.recalculate() : this.derived;
    var kept = numberIn(this.getVar(ownInitiativeVar), 0);
    var rules = d.initiative - kept, typed = Number(value);
    var entered = value !== null && value !== undefined && value !== "" && isFinite(typed);
    // The rules' own earlier figure, posted with an edit it was written into, leaves the kept part as it was.
    var theirs = entered && this.storedInitiative !== undefined && Math.trunc(typed) === Number(this.storedInitiative);
    var own = !entered ? 0 : theirs ? kept : Math.trunc(typed) - rules;
    if (own !== kept)
        this.setVar(ownInitiativeVar, own ? String(own) : "");
    this.set("Init_mod", rules + own);
};

// Stores the changed figures in the creature's fields; with `force`, every figure the rules own.
// Only the current creature's fields can be written.
CreatureRecord.prototype.updateToDb = function (force) {
    // What the program's hooks of the post change is read again, and every writer runs again.
    this.written = null;
    // Called again by the program's hooks of the record's own edit and post: those figures are being
    // stored already.
    if (this.posting)
        return true;
    if (!this.isCurrent())
        return false;
    var names = [];
    var fields = creatureOutputFields.concat(creatureStateFields);
    for (var i = 0; i < fields.length; ++i) {
        var name = fields[i];
        if ((force || this.dirty[name]) && this[name] !== undefined)
            names.push(name);
    }
    // The Vars memo is the game master's: written only when a kept variable changed it.
    if (this.dirty.Vars)
        names.push("Vars");
    // The stored dice total, when a race change brought it within the new dice.
    if (this.dirty.Hp_base)
        names.push("Hp_base");
    // Several figures go into the record in one edit, posted once (a post per field would run the
    // program's bookkeeping for each).
    var table = names.length > 1 ? creatureTableToEdit() : null;
    this.posting = !!table;
    // A field written alone is posted by the program: its hooks see the rules' figure, not an entry.
    this.storing = true;
    try {
        if (table)
            hostMethod(table, "Edit").call(table);
        var values = [];
        for (var n = 0; n < names.length; ++n) {
            values.push(this[names[n]]);
            // Written into a record the game master has open, it is posted with his edit: there it is
            // the rules' figure, not his entry.
            if (names[n] === "Init_mod")
                this.storedInitiative = this[names[n]];
        }
        Host.writeAll(names, values);
        if (table)
            hostMethod(table, "Post").call(table);
    } catch (e) {
        if (table)
            hostMethod(table, "Cancel").call(table);
        throw e;
    } finally {
        this.posting = false;
        this.storing = false;
    }
    this.dirty = {};
    this.stale = true;
    return true;
};

// The program's creature table when its record is open and not being edited; none otherwise (a record
// the game master is editing takes the figures as they come, and is posted by him).
function creatureTableToEdit() {
    if (!Object.prototype.hasOwnProperty.call(scriptGlobalObject, "ruleDatabase")
        || !Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable") || !ruleDatabase
        || hostMethod(ruleDatabase, "CreatureFieldsStamp").call(ruleDatabase) < 0)
        return null;
    var table = getDbTable("Creature");
    return table && table.Active ? table : null;
}

function CreatureList() {
    this.records = {};
}

CreatureList.prototype.getRecord = function (id) {
    var record = this.recordOf(id);
    record.loadFields();
    return record;
};

// The record of the ID, made on first use.
CreatureList.prototype.recordOf = function (id) {
    id = Number(id) || 0;
    var record = this.records[id];
    if (record === undefined) {
        record = new CreatureRecord(id);
        this.records[id] = record;
    }
    return record;
};

// The record of the current creature; with no creature record at hand, the record of ID 0.
CreatureList.prototype.getCurrent = function () {
    var id = Host.read("ID");
    var record = this.recordOf(id === undefined || id === null ? 0 : id);
    record.loadFields(id !== undefined && id !== null && Number(id) === Number(record.ID));
    return record;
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
// A condition, ability damage or a negative level moves every figure that follows from the abilities, so
// the header, the statistics block and the lists show one armour class.
var stateSteps = ["abilities", "stats", "attacks", "skills", "conditions", "statblock"];
function g_updateConditions() { currentStep(stateSteps); }
function g_updateFeats() { currentStep(["feats"]); }
// What is worn sets the armour check penalty and the load, which the skill rows count.
function g_updateItems() { currentStep(["stats", "skills"]); }
function g_updateSkills(full) { currentStep(["skills"]); }
function g_updt_CreatureAttacks() { currentStep(["attacks"]); }
function g_updateStatblock() { currentStep(["statblock"]); }
function g_ClassUpdate() { currentStep(["classes"]); }
function g_RaceUpdate() { currentStep(["race"]); }
// A skill row the skills step writes itself (its total) changes nothing the step reads.
// With `stored`, called once the row is in the database: its rows are read anew, since the figures made
// before it was stored count the old ranks.
function g_updateCreatureSkillRanks(stored) {
    if (!writeSkillBonuses.writing)
        global.Creatures.getCurrent().runStep(["skills"], !!stored);
}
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
    abilities: "str_base,dex_base,con_base,intel_base,wis_base,cha_base,agecategory"
};
function g_bngChng() {
    if (typeof regChangeSet === "function") {
        regChangeSet("", "");
        for (var name in changeSets)
            regChangeSet(name, changeSets[name]);
    }
    global.Creatures.getCurrent();
}
// ---- The battle map ----------------------------------------------------------------------------

// Fields of the creature of that ID as the database holds them, read through the creature lookup so the
// current creature stays current; none for an ID that names no creature.
function creatureFieldsById(id, names) {
    if (!Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable"))
        return null;
    var table = getDbTable("CreatureLookup");
    if (!table || !table.Active || !table.Locate("ID", Number(id) || 0))
        return null;
    var values = {};
    for (var i = 0; i < names.length; ++i)
        values[names[i]] = table.FieldValue(names[i]);
    return values;
}

// Whether the battle map crosses a creature's mark out: defeated, or below 0 hit points (dying or dead).
function g_getMapDesc(id) {
    var c = creatureFieldsById(id, ["Hp", "InEncounter"]);
    if (!c)
        return false;
    return Number(c.InEncounter) >= 2 || (c.Hp !== null && c.Hp !== undefined && Number(c.Hp) < 0);
}

// The few lines the battle map shows for the creature under the pointer.
// A challenge rating as the books write it: below 1 as a fraction (a goblin's 0.333... is "1/3").
function challengeRatingText(cr) {
    if (cr === null || cr === undefined || cr === "")
        return "";
    var value = Number(cr);
    if (!isFinite(value) || value <= 0 || value >= 1)
        return String(isFinite(value) ? Math.round(value * 100) / 100 : cr);
    return "1/" + Math.round(1 / value);
}

// "Fighter 2, level 2"; a creature without class levels (a wolf) is "level 2" alone.
function classAndLevelText(classDesc, level) {
    var shown = "level " + (level === null || level === undefined ? "" : String(level));
    var classes = classDesc === null || classDesc === undefined ? "" : String(classDesc).trim();
    return classes === "" ? shown : classes + ", " + shown;
}

function g_CreatShortStat(id) {
    var c = creatureFieldsById(id, ["Name", "ClassDesc", "CR", "Hp", "Hp_damage", "Hp_subdual", "AC", "Speed",
        "Init_Result", "status"]);
    if (!c)
        return "";
    var text = function (v) { return v === null || v === undefined ? "" : String(v); };
    var lines = [text(c.Name)];
    var kind = [text(c.ClassDesc), text(c.CR) === "" ? "" : "CR " + challengeRatingText(c.CR)]
        .filter(function (v) { return v !== ""; }).join(", ");
    if (kind !== "")
        lines.push(kind);
    // The hit points the creature has now, as a statistics line gives them, and what it has taken.
    var taken = [Number(c.Hp_damage) > 0 ? c.Hp_damage + " damage" : "",
        Number(c.Hp_subdual) > 0 ? c.Hp_subdual + " nonlethal" : ""].filter(function (v) { return v !== ""; });
    lines.push("HP " + text(c.Hp) + (taken.length ? " (" + taken.join(", ") + ")" : "") + "  AC " + text(c.AC));
    lines.push("Speed " + text(c.Speed) + "  Init " + text(c.Init_Result));
    if (text(c.status) !== "")
        lines.push(text(c.status));
    return lines.join("\r\n");
}

// The creature's flat-footed armour class, as its statistics block gives it (the field FlatFooted is the
// turn's flag). With the game database at hand it is worked out from the creature as stored: a report
// calls this over its own rows, whose fields are not the creature's record. Otherwise worked out for the
// current creature; another creature's is known once it has been worked out, and is empty until then.
function g_flatFootedAC(id) {
    if (rowsFromDatabase()) {
        var stored = storedCreatureFigures(id);
        return stored ? stored.flatFooted : "";
    }
    var record = global.Creatures.getRecord(id);
    if (!record.isCurrent() && !record.derived)
        return "";
    var d = record.stale || !record.derived ? record.recalculate() : record.derived;
    return d.flatFooted;
}

// The creature list was built again (creatures deleted, copied, imported): the records of creatures the
// game database no longer has go, so that nothing counted over the records (a group's encounter level)
// counts them.
function g_UpdateCreatureList() {
    if (!rowsFromDatabase())
        return; // no game database to ask
    var ids = Object.keys(global.Creatures.records), stored = {};
    // The IDs alone: reading each creature's whole row would cost more than the rebuild of the list.
    var values = hostMethod(ruleDatabase, "Values").call(ruleDatabase, "being", "ID");
    for (var v = 0; v < values.length; ++v)
        stored[Number(values[v])] = true;
    for (var i = 0; i < ids.length; ++i)
        if (Number(ids[i]) > 0 && !stored[Number(ids[i])])
            delete global.Creatures.records[ids[i]];
}
// The current class row's sub-classes (a cleric's domains, a wizard's school) were edited and are to
// count: the figures made from the class rows are made again and stored. The core classes' sub-classes
// change no figure beyond those (a cleric's domain slot counts by class).
function g_setSubClasses() {
    var record = global.Creatures.getCurrent();
    record.runStep(["classes", "spells"], true);
    record.updateToDb();
}
// A record of a rule table changed: the definitions are read again when next needed. A creature's own
// rows (its skills, its feats) are no definitions.
function g_ObjectUpdateFunction(tableDescription, value) {
    if (String(tableDescription).indexOf("Creature") !== 0)
        global.RuleDefinitions = null;
    for (var id in global.Creatures.records)
        global.Creatures.records[id].stale = true;
}
// A creature made from a statistics text: any record kept under its ID is of an earlier creature, so the
// creature gets a new record with every figure worked out from its rows and stored.
function g_reAddCreature() {
    var id = Number(Host.read("ID")) || 0;
    delete global.Creatures.records[id];
    var record = global.Creatures.getCurrent();
    record.runStep(allStepWriters, true);
    record.updateToDb(true);
    // A new creature starts in the encounter status and on the side the game master chose last.
    if (typeof getOption === "function") {
        var status = Number(getOption("OptDefaultEncounterStatus")) || 0;
        var party = Number(getOption("OptDefaultEncounterParty")) || 0;
        if (status >= 0 && status <= 3)
            Host.write("InEncounter", status);
        if (party === 0 || party === 10 || party === 11)
            Host.write("PlayerEncounter", party);
    }
}
// The experience one defeated creature of a challenge rating gives a party of a level (before sharing).
function g_experienceAward(cr, partyLevel) { return D20.experienceAward(Number(partyLevel) || 0, Number(cr) || 0); }
function g_updateItemEnchantment(itemId) { currentStep(["stats", "attacks"]); }
// A weapon's damage when it is made for another size (size letters, "M" when none is given).
function g_itemDamageForSize(damage, fromSize, toSize) { return D20.damageForSize(damage, fromSize, toSize); }

function g_modsCreate(record) {
    (record || global.Creatures.getCurrent()).runStep(["abilities", "stats", "attacks"]);
}

// Forgets the record's script variables whose names begin with the prefix (all with none).
function g_clearVars(record, prefix, keep) {
    record = record || global.Creatures.getCurrent();
    prefix = prefix || "";
    // "V_Keep_" variables hold the game master's own entries (ability adjustments): no pass clears them.
    // Those that stay go into a new object, which costs far less than deleting the others one by one.
    var names = Object.keys(record.vars), vars = {};
    for (var i = 0; i < names.length; ++i)
        if (names[i].indexOf(prefix) !== 0 || names[i].indexOf("V_Keep_") === 0 || (keep && keep[names[i]]))
            vars[names[i]] = record.vars[names[i]];
    record.vars = vars;
    record.stale = true;
    record.written = null;
    record.varsDerived = false;
}

// ---- Hit points, ability rolls, groups -----------------------------------------------------------

function g_setHealingPoints(points) {
    global.healingPoints = Number(points) || 0;
}

// Ability rolls by the program's roll method: 1 3d6, 2 4d6 keeping the best three; 0 (the racial
// average) and 3 (as edited) roll nothing.
function abilityRolls(method, roll) {
    var scores = [];
    for (var i = 0; i < 6; ++i) {
        var dice = [roll(6), roll(6), roll(6)];
        if (method === 2) {
            dice.push(roll(6));
            dice.sort(function (x, y) { return x - y; });
            dice.shift();
        }
        scores.push(dice[0] + dice[1] + dice[2]);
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

// Sets the creature's six abilities by the program's method: 1 and 2 roll, each roll becoming the
// ability's score before racial adjustments; 0 (the racial average) takes the race's own scores (a
// monster race's) or the average 10 where the race gives none, and rolls nothing; 3 (as edited) keeps them.
function g_setAbilityRolls(creatureId, method) {
    method = Number(method) || 0;
    if (method !== 0 && method !== 1 && method !== 2)
        return;
    var record = global.Creatures.getRecord(creatureId);
    var scores = [], rolls = [];
    if (method === 0) {
        // The race chosen last, also when the record was read before the choice.
        var race = ruleRow("race", "ID", record.isCurrent() ? Host.read("race_id") : record.race_id) || {};
        for (var a = 0; a < D20.abilityNames.length; ++a) {
            scores.push(numberIn(rowValue(race, D20.abilityNames[a] + "_base"), 10));
            rolls.push(0);
        }
    } else {
        rolls = abilityRolls(method, hostRoll);
        // A monster race's adjustments are in its scores, not added by the rules: the rolls take them here.
        var own = raceAbilityAdjustments(ruleRow("race", "ID", record.isCurrent() ? Host.read("race_id") : record.race_id));
        scores = rolls.map(function (roll, at) { return own.inScores ? roll + own.adjustments[at] : roll; });
    }
    for (var i = 0; i < D20.abilityNames.length; ++i) {
        var name = D20.abilityNames[i];
        record.set(name + "_roll", rolls[i]);
        record.set(name + "_base", scores[i]);
        if (record.isCurrent()) {
            Host.write(name + "_roll", rolls[i]);
            Host.write(name + "_base", scores[i]);
        }
    }
    record.abilityRollsSeen = { rolls: rolls.slice(), bases: scores.slice() };
}

// The adjustments a race's text states ("Str -4, Dex +2, Con -2"; "None"), in ability order; null when it
// states none.
function statedAbilityAdjustments(text) {
    text = String(text === null || text === undefined ? "" : text).trim();
    if (/^none$/i.test(text))
        return [0, 0, 0, 0, 0, 0];
    var words = ["str", "dex", "con", "int", "wis", "cha"], adjustments = [0, 0, 0, 0, 0, 0], any = false;
    var pattern = /\b(str|dex|con|int|wis|cha)[a-z]*\s*([+-]\s*\d+)/gi, m;
    while ((m = pattern.exec(text)) !== null) {
        adjustments[words.indexOf(m[1].toLowerCase())] = Number(m[2].replace(/\s/g, ""));
        any = true;
    }
    return any ? adjustments : null;
}

// A race's ability adjustments in ability order. A monster race names none and keeps them in its scores
// (`inScores`): the kobold's Str 9 is 13 - 4. They are those its AbilityAdj text states; without one, each is
// read off its score, less 10 when even, less 11 when odd (the gnoll's Str 15 is 11 + 4).
function raceAbilityAdjustments(race) {
    var named = [], fromScores = [], anyNamed = false, anyScore = false;
    for (var a = 0; a < D20.abilityNames.length; ++a) {
        var adjust = numberIn(rowValue(race || {}, D20.abilityNames[a] + "_adj"), 0);
        named.push(adjust);
        anyNamed = anyNamed || adjust !== 0;
        var score = numberIn(rowValue(race || {}, D20.abilityNames[a] + "_base"), null);
        // No score (an undead's Constitution) adjusts nothing.
        var scored = score !== null && score > 0;
        anyScore = anyScore || (scored && score !== 10 && score !== 11);
        fromScores.push(scored ? score - (score % 2 === 0 ? 10 : 11) : 0);
    }
    var inScores = !anyNamed && anyScore;
    var stated = inScores ? statedAbilityAdjustments(rowValue(race || {}, "AbilityAdj")) : null;
    return { adjustments: inScores ? stated || fromScores : named, inScores: inScores };
}

// The race's ability adjustments for the windows, ":"-separated in ability order.
function g_raceAbilityAdjustments(raceId) {
    return raceAbilityAdjustments(ruleRow("race", "ID", Number(raceId) || 0)).adjustments.join(":");
}

// The point-buy cost of a score (8 costs nothing; below 8 gives points back).
function pointBuyCost(score) {
    var costs = { 3: -5, 4: -4, 5: -3, 6: -2, 7: -1, 8: 0, 9: 1, 10: 2, 11: 3, 12: 4, 13: 5, 14: 6, 15: 8,
        16: 10, 17: 13, 18: 16 };
    if (score in costs)
        return costs[score];
    return score > 18 ? 16 + (score - 18) * 4 : -5;
}

// The table of the ability scores dialog: one "key=value" line per row, six ":"-separated entries in
// ability order, and the point-buy total of the rolls.
function g_updateAbilityRolls() {
    var record = global.Creatures.getCurrent();
    var race = ruleRow("race", "ID", record.race_id) || {};
    var adj = raceAbilityAdjustments(race).adjustments, std = [], points = 0;
    var seen = record.isCurrent() ? record.abilityRollsSeen : undefined;
    var rolls = [], bases = [];
    for (var i = 0; i < D20.abilityNames.length; ++i) {
        var name = D20.abilityNames[i];
        var roll = Number(record[name + "_roll"]) || 0;
        if (record.isCurrent()) {
            var stored = Number(Host.read(name + "_roll")) || 0;
            var base = Number(Host.read(name + "_base")) || 0;
            // The score before adjustments moves with its roll: a roll moved up or down through the record,
            // or one written into the creature's fields (the ability scores dialog's edits and swaps) while
            // the score stayed as it was when the rolls were last shown.
            if (roll !== stored) {
                base += roll - stored;
                Host.write(name + "_roll", roll);
            } else if (seen && roll !== seen.rolls[i] && base === seen.bases[i]) {
                base += roll - seen.rolls[i];
            }
            if (base !== (Number(Host.read(name + "_base")) || 0)) {
                record.set(name + "_base", base);
                Host.write(name + "_base", base);
            }
            rolls.push(roll);
            bases.push(base);
        }
        if (roll > 0) // no roll yet costs nothing
            points += pointBuyCost(roll);
        var own = rowValue(race, name + "_base");
        std.push(own === null || own === undefined ? "*" : own);
    }
    if (record.isCurrent())
        record.abilityRollsSeen = { rolls: rolls, bases: bases };
    var none = "0:0:0:0:0:0";
    return "V_Keep_AbilityLevels=" + (record.getVar("V_Keep_AbilityLevels") || none) + "\r\n"
        + "V_Keep_AbilityOther=" + (record.getVar("V_Keep_AbilityOther") || none) + "\r\n"
        + "V_AbilityTemplates=" + templateAbilityRow(record.Templates) + "\r\n"
        + "V_AbilityAge=" + ageAbilityRow(record.AgeCategory) + "\r\n"
        + "RaceAdj=" + adj.join(":") + "\r\n" + "RaceStd=" + std.join(":") + "\r\n"
        + "PointBuy=" + points + "\r\n";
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

// The encounter levels of the current adventure's groups, each from its creatures' challenge ratings,
// stored in the groups' records; the number of groups. The tables are left on the records they were on.
function g_updateGroupELs() {
    if (typeof getDbTable !== "function")
        return 0;
    var groups = getDbTable("Group"), creatures = getDbTable("CreatureLookup");
    if (!groups || !groups.Active || !creatures || !creatures.Active)
        return 0;
    var crs = {}, count = 0, group;
    var creatureAt = creatures.FieldValue("ID"), groupAt = groups.FieldValue("ID");
    for (creatures.First(); !creatures.Eof; creatures.Next()) {
        group = Number(creatures.FieldValue("group_id")) || 0;
        if (group > 0)
            (crs[group] = crs[group] || []).push(Number(creatures.FieldValue("CR")) || 0);
    }
    for (groups.First(); !groups.Eof; groups.Next()) {
        var el = D20.encounterLevel(crs[Number(groups.FieldValue("ID"))] || []);
        if (Number(groups.FieldValue("EL")) !== el) {
            groups.Edit();
            groups.SetFieldValue("EL", el);
            groups.Post();
        }
        ++count;
    }
    if (creatureAt !== null && creatureAt !== undefined)
        creatures.Locate("ID", creatureAt);
    if (groupAt !== null && groupAt !== undefined)
        groups.Locate("ID", groupAt);
    return count;
}

// ---- Encounters: initiative, actions, damage (data model) ------------------------------------------

// ---- Encounters: initiative and rounds -----------------------------------------------------------
//
// The turn state lives in the game database, so that a restart finds it as it was: each listed creature's
// Init_Roll, Init_Result, Init_Order (1 acts first) and Init_ToDo (1 still to act this round), the round
// counter RoundNo and the clock CurrTime of the configuration record, and whose turn it is as the current
// creature. The creatures in the turn are those of the fight: the creatures in the encounter, whatever
// the creature list shows (a start shows another view), or the listed ones while nobody is in the
// encounter; one whose Activ is 0 is out of it.

var InitiativeStore = {
    // The fight's creatures' IDs in the list's order; a bare engine lists the records it holds.
    listed: function () {
        var fight = typeof fightCreatures === "function" ? fightCreatures
            : typeof listedCreatures === "function" ? listedCreatures : null;
        if (!fight)
            return Object.keys(global.Creatures.records).map(Number);
        var text = String(fight() || ""), ids = [];
        var parts = text ? text.split(",") : [];
        for (var i = 0; i < parts.length; ++i)
            if (Number(parts[i]) > 0)
                ids.push(Number(parts[i]));
        return ids;
    },

    // The program's table of every creature (not the current-creature record), or none in a bare engine.
    table: function () {
        if (typeof getDbTable !== "function")
            return null;
        var table = getDbTable("CreatureLookup");
        return table && table.Active ? table : null;
    },

    fields: ["Init_Roll", "Init_Result", "Init_Order", "Init_ToDo", "Init_mod", "Activ", "FlatFooted", "Hp",
        "Hp_subdual", "InEncounter", "Can_Act", "Can_ActFull", "Can_ActPartial", "Can_Defend", "Moved", "Stepped",
        "AOOcount"],

    // The stored turn fields of the creatures (by ID); a value the windows set on the creature's record and
    // not yet stored (a typed roll) counts over the stored one.
    read: function (ids) {
        var table = this.table(), rows = {}, current = Number(Host.read("ID")) || 0;
        var record = current && typeof getDbTable === "function" ? getDbTable("Creature") : null;
        for (var i = 0; i < ids.length; ++i) {
            var id = ids[i], row = {}, r = global.Creatures.records[id];
            // The current creature's record is the one the windows edit: its fields count.
            var source = record && id === current ? record : table && table.Locate("ID", id) ? table : null;
            for (var f = 0; f < this.fields.length; ++f) {
                var name = this.fields[f];
                var value = source ? source.FieldValue(name) : (r ? r[name] : undefined);
                if (r && r.dirty[name])
                    value = r[name];
                row[name] = value === null || value === undefined || value === "" ? null : Number(value);
            }
            // A listed creature whose record is gone is not in the fight.
            row.absent = table ? !source : !r;
            // The round's intention: what the creature chose and at whom.
            var texts = ["status", "Target_desc"];
            for (var t = 0; t < texts.length; ++t) {
                var said = source ? source.FieldValue(texts[t]) : (r ? r[texts[t]] : undefined);
                if (r && r.dirty[texts[t]])
                    said = r[texts[t]];
                row[texts[t]] = said === null || said === undefined ? "" : String(said);
            }
            row.deathHp = source ? deathHitPoints({ race_id: source.FieldValue("race_id"), Templates: source.FieldValue("Templates") })
                : deathHitPoints(r);
            rows[id] = row;
        }
        return rows;
    },

    // Stores the values (by field name) in the creature's record, and in the rule engine's copy of it.
    write: function (id, values) {
        var r = global.Creatures.records[id], name, table = null, before = {};
        // The engine's copy first: posting the record may recalculate the creature from that copy.
        if (r) {
            r.written = null;
            for (name in values) {
                before[name] = r[name];
                r[name] = values[name];
                delete r.dirty[name];
            }
        }
        // The current creature through its own record, so that the windows showing it see the values.
        if (id === (Number(Host.read("ID")) || 0) && typeof getDbTable === "function")
            table = getDbTable("Creature");
        else if ((table = this.table()) && !table.Locate("ID", id))
            table = null;
        if (table && table.Active) {
            table.Edit();
            try {
                for (name in values)
                    table.SetFieldValue(name, values[name]);
                table.Post();
            } catch (e) {
                table.Cancel();
                if (r)
                    for (name in before)
                        r[name] = before[name];
                throw e;
            }
        }
    },

    config: function () {
        if (typeof getDbTable !== "function")
            return null;
        var table = getDbTable("Configuration");
        return table && table.Active ? table : null;
    },

    round: function () {
        var config = this.config();
        return config ? Number(config.FieldValue("RoundNo")) || 0 : Number(global.roundNo) || 0;
    },

    setRound: function (round) {
        global.roundNo = round;
        var config = this.config();
        if (!config)
            return;
        config.Edit();
        config.SetFieldValue("RoundNo", round);
        config.Post();
    }
};

// Whether a creature takes turns: not taken out of the turn (Activ 0), not dead (-10 hit points or
// fewer, 0 or fewer for undead and constructs), not defeated (encounter status 2 or 3) and still there.
function inTurn(row) {
    if (row.absent || row.Activ === 0)
        return false;
    if (row.Hp !== null && row.Hp !== undefined && row.Hp <= (row.deathHp === undefined ? -10 : row.deathHp))
        return false;
    return row.InEncounter !== 2 && row.InEncounter !== 3;
}

// Uncanny dodge: a class feature that keeps the creature from being caught flat-footed.
function hasUncannyDodge(id) {
    var classes = ruleRows("char_classes", "being_id", id);
    for (var i = 0; i < classes.length; ++i) {
        var features = classFeatures(classes[i].Class_ID, Number(classes[i].Level) || 0);
        for (var f = 0; f < features.length; ++f)
            if (/^uncanny dodge$/i.test(features[f].name))
                return true;
    }
    return false;
}

// The listed creatures in the order they act: the higher result first, then the higher bonus, then the
// higher roll; the creature list's order breaks what is still even. Two creatures that both keep the
// count they had stay in the order they had (`kept`, their places by ID): a tie was decided when it was
// rolled, by the bonuses of that moment.
function initiativeOrder(ids, rows, kept) {
    var place = {};
    for (var i = 0; i < ids.length; ++i)
        place[ids[i]] = i;
    kept = kept || {};
    return ids.slice().sort(function (a, b) {
        var x = rows[a], y = rows[b];
        var held = kept[a] !== undefined && kept[b] !== undefined ? kept[a] - kept[b] : 0;
        return (y.Init_Result || 0) - (x.Init_Result || 0) || held || (y.Init_mod || 0) - (x.Init_mod || 0)
            || (y.Init_Roll || 0) - (x.Init_Roll || 0) || place[a] - place[b];
    });
}

// Initiative of the listed creatures. creatureId -1: a new round's pass over all of them, each to act
// again (rolled anew with reRoll, and any without a roll yet); a creature's ID: that creature (rolled anew
// with reRoll); 0: the rolls as they stand. A result is worked out when its roll is new; the results and
// the order are then stored for all listed.
function g_UpdateInitiative(creatureId, reRoll) {
    creatureId = Number(creatureId) || 0;
    var ids = InitiativeStore.listed();
    if (creatureId > 0 && ids.indexOf(creatureId) < 0)
        ids.push(creatureId);
    var rows = InitiativeStore.read(ids), stored = JSON.parse(JSON.stringify(rows)), i, id, row, kept = {};
    for (i = 0; i < ids.length; ++i) {
        id = ids[i];
        row = rows[id];
        var all = creatureId === -1, record = global.Creatures.records[id];
        var rolled = (reRoll === true && (all || id === creatureId)) || (all && row.Init_Roll === null);
        if (rolled)
            row.Init_Roll = dice("1d20");
        // The count a creature rolled keeps its place in the order from round to round, whatever its
        // bonus does meanwhile (a condition, a spell): only a new roll, or one the game master typed,
        // works it out again.
        if (rolled || row.Init_Result === null || (record && record.dirty.Init_Roll))
            row.Init_Result = (row.Init_Roll || 0) + (row.Init_mod || 0);
        else if (row.Init_Order)
            kept[id] = row.Init_Order;
        if (all)
            row.Init_ToDo = inTurn(row) ? 1 : 0;
    }
    var order = initiativeOrder(ids, rows, kept);
    // One creature whose roll and result stand as stored, or who has not rolled yet, has nothing to
    // re-sort: the creature list keeps its rows in place while a mark of that creature (Active, ToDo,
    // FlatFt) is toggled.
    var own = creatureId > 0 ? rows[creatureId] : null, before = creatureId > 0 ? stored[creatureId] : null;
    if (own && before && own.Init_Roll === before.Init_Roll
        && (own.Init_Result === before.Init_Result || own.Init_Roll === null))
        return order;
    var firstRound = creatureId === -1 && InitiativeStore.round() <= 1;
    // A new round: nobody has had a turn yet.
    if (creatureId === -1 && global.Initiative)
        global.Initiative.acting = 0;
    for (i = 0; i < order.length; ++i) {
        id = order[i];
        row = rows[id];
        var values = { Init_Roll: row.Init_Roll || 0, Init_Result: row.Init_Result, Init_Order: i + 1 };
        // A new round: what each can do is read from its state again, and last round's intention is gone.
        if (creatureId === -1) {
            values.Init_ToDo = row.Init_ToDo;
            var can = actionStatusOf(id, { hp: row.Hp, subdual: row.Hp_subdual, deathHp: row.deathHp });
            for (var flag in can)
                values[flag] = can[flag];
            values.status = "";
            values.Target_desc = "";
            // An action left unfinished is not carried into the new round.
            if (global.Creatures.records[id])
                global.Creatures.records[id].currentAction = null;
            // Movement, the 5-foot step and the attacks of opportunity made are each a round's.
            var perRound = { Moved: false, Stepped: false, AOOcount: 0 };
            for (var count in perRound)
                if (row[count])
                    values[count] = perRound[count];
        }
        // The fight's first round: a creature is flat-footed until its first turn.
        if (firstRound && inTurn(row) && !hasUncannyDodge(id))
            values.FlatFooted = 1;
        // Only what changed is written: each write of a creature refreshes the creature lists.
        var changed = false;
        for (var name in values)
            changed = changed || stored[id][name] !== (typeof values[name] === "boolean" ? Number(values[name])
                : values[name]) || !!(global.Creatures.records[id]
                && global.Creatures.records[id].dirty[name]);
        if (changed)
            InitiativeStore.write(id, values);
    }
    return order;
}

function Initiative() {
    // Which creature got its turn here: 0 when nobody has yet this round, null when not known (a new
    // start or the rules loaded anew): during a fight the stored current creature is then the one whose turn
    // it is.
    this.acting = null;
}

// Combat begins: the round counter starts again, every listed creature is cleared and rolls initiative
// anew, and the first round starts.
Initiative.prototype.firstRound = function (addTime) {
    InitiativeStore.setRound(0);
    var ids = InitiativeStore.listed(), rows = InitiativeStore.read(ids);
    for (var i = 0; i < ids.length; ++i)
        if (rows[ids[i]].Init_ToDo !== 0 || rows[ids[i]].FlatFooted !== 0)
            InitiativeStore.write(ids[i], { Init_ToDo: 0, FlatFooted: 0 });
    g_UpdateInitiative(-1, true);
    this.nextRound(addTime);
};

// The round that ends has bled the dying; one that dies of it gets no turn. The start of the fight (round 0)
// ends no round. Every new round runs this before the counter goes up.
Initiative.prototype.endRound = function () {
    if (InitiativeStore.round() >= 1)
        bleedDyingCreatures(InitiativeStore.listed());
};

// A new round: the counter goes up, every listed creature is to act again in the order it has, and the
// clock moves on by one round through the program, so that timed conditions come up for expiry, unless the
// game master turned that off (addTime false).
Initiative.prototype.nextRound = function (addTime) {
    this.endRound();
    InitiativeStore.setRound(InitiativeStore.round() + 1);
    g_UpdateInitiative(-1, false);
    if (addTime !== false && typeof setTime === "function" && typeof getTime === "function")
        setTime(String(Number(getTime("")) + 6 / 86400));
};

// The creatures still to act this round, in the order they act.
Initiative.prototype.toAct = function () {
    var ids = InitiativeStore.listed(), rows = InitiativeStore.read(ids), toAct = [];
    var byOrder = ids.slice().sort(function (a, b) {
        return (rows[a].Init_Order || 0) - (rows[b].Init_Order || 0) || ids.indexOf(a) - ids.indexOf(b);
    });
    for (var i = 0; i < byOrder.length; ++i)
        if (rows[byOrder[i]].Init_ToDo === 1 && inTurn(rows[byOrder[i]]))
            toAct.push(byOrder[i]);
    return toAct;
};

// Whose turn it is: the first listed creature, in order, still to act. When the creature that got its turn
// is still current, it has acted: it is marked so and the turn passes on. The creature whose turn it is
// becomes current; its ID, or 0 when every listed creature has acted. (Which creature got its turn is kept
// only for the run: after a restart during a fight the current creature, when it is the first still to act,
// is the one that had its turn.)
Initiative.prototype.nextCreature = function () {
    var current = Number(Host.read("ID")) || 0, toAct = this.toAct();
    var hadTurn = current > 0 && (this.acting === null ? InitiativeStore.round() > 0 : this.acting === current);
    if (hadTurn && toAct[0] === current) {
        InitiativeStore.write(current, { Init_ToDo: 0 });
        toAct.shift();
    }
    // A creature that cannot act now (dying, unconscious, helpless, stunned) has its turn pass it by; a new
    // round reads its state again, so one healed meanwhile gets its turns back.
    this.acting = 0;
    while (toAct.length) {
        var id = toAct.shift(), row = InitiativeStore.read([id])[id];
        var can = actionStatusOf(id, { hp: row.Hp, subdual: row.Hp_subdual, deathHp: row.deathHp });
        if (can.Can_Act) {
            this.acting = id;
            break;
        }
        can.Init_ToDo = 0;
        InitiativeStore.write(id, can);
        if (typeof logMessage === "function") {
            var name = damagedCreatureFields(id).Name;
            logMessage((name ? String(name) : "Creature " + id) + " cannot act and loses its turn.");
        }
    }
    if (this.acting && typeof SetCurrentCreature === "function")
        SetCurrentCreature(this.acting);
    // Its turn has come: it is no longer caught flat-footed.
    if (this.acting)
        InitiativeStore.write(this.acting, { FlatFooted: 0, Can_Act: true });
    return this.acting;
};

// The current creature has acted: it is marked so, and the creature whose turn it is becomes current.
Initiative.prototype.creatureDone = function () {
    var current = Number(Host.read("ID")) || 0;
    if (current > 0)
        InitiativeStore.write(current, { Init_ToDo: 0 });
    this.acting = 0;
    return this.nextCreature();
};

// A roll of a dice text such as "1d20" or "2d6+3", through the program's dice where it offers them.
function dice(text) {
    if (typeof Dice === "function")
        return Number(Dice(String(text))) || 0;
    var m = /^\s*(\d*)\s*d\s*(\d+)\s*([+-]\s*\d+)?\s*$/i.exec(String(text));
    if (!m)
        return Number(text) || 0;
    var total = m[3] ? Number(m[3].replace(/\s/g, "")) : 0;
    for (var i = 0; i < (Number(m[1]) || 1); ++i)
        total += hostRoll(Number(m[2]));
    return total;
}

// ---- The value the program keeps for the scripts ------------------------------------------------

global = {
    Creatures: new CreatureList(),
    currentDbCreature: null,
    Spells: { records: [] },
    Abilities: { records: [] },
    Actions: { records: [] },
    Initiative: new Initiative(),
    // The battle map's last pressed point (init) and a creature put there (place).
    placeMap: {
        x: 0,
        y: 0,
        position: 0,
        pressed: false,
        init: function (x, y) {
            this.x = Number(x) || 0;
            this.y = Number(y) || 0;
            this.pressed = true;
        },
        // Before any press on the map there is no spot: the creature keeps its place.
        place: function (id) {
            this.position = Number(id) || 0;
            if (this.position <= 0 || !this.pressed)
                return;
            var creature = global.Creatures.getRecord(this.position);
            creature.setVar("loc_x", this.x);
            creature.setVar("loc_y", this.y);
        }
    },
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
