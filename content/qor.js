// Veldrakon rule scripts: the library the program loads after the rows of the scripts table.
//
// Names the program resolves (not defined here): `global` (kept by the program across calls and
// reloads), `externString`, the creature's "V_" variables (through getVar and testSetVar below) and
// the fields of the current records, such as `ID`, `Name` or `Hp`.
//
// This file holds the entries the program calls. Later versions grow them into the full d20 rules.

var NULL = null;

// Evaluates a text the program built or a user typed, and gives its value. The parameter's name is
// one no field or script uses, since the text sees it.
function evalExp(__expressionText) {
    return eval(__expressionText);
}

// ---- Creatures --------------------------------------------------------------------------------

function CreatureRecord(id) {
    this.ID = id;
    this.vars = {};
    this.V_RaceIDs = "";
    this.modItems = { calcMods: function () { } };
}

CreatureRecord.prototype.setVar = function (name, value) {
    this.vars[name] = value;
};

CreatureRecord.prototype.getVar = function (name) {
    return Object.prototype.hasOwnProperty.call(this.vars, name) ? this.vars[name] : null;
};

CreatureRecord.prototype.updateToDb = function (force) { };
CreatureRecord.prototype.updateModifiers = function () { };

function CreatureList() {
    this.records = {};
}

CreatureList.prototype.getRecord = function (id) {
    var record = this.records[id];
    if (record === undefined) {
        record = new CreatureRecord(id);
        this.records[id] = record;
    }
    return record;
};

// The record of the current creature; with no creature record at hand, the record of ID 0.
CreatureList.prototype.getCurrent = function () {
    var id = 0;
    try {
        id = ID;
    } catch (e) {
        id = 0;
    }
    return this.getRecord(id);
};

CreatureList.prototype.updateCurrentToDb = function () {
    this.getCurrent().updateToDb();
};

CreatureList.prototype.updateFieldsFromDb = function (table, record) { };

// ---- Variables the program asks for ----------------------------------------------------------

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
// field; the rules define no such variable yet.
function g_getUserVariable(name) {
    return null;
}

// ---- Entries the program calls at its steps ----------------------------------------------------

function g_createClassDef() { }
function g_ClassUpdate() { }
function g_RaceUpdate() { }
function g_UpdateCreatureList() { }
function g_updateCreatureSkillRanks() { }
function g_bngChng() { }
function g_ObjectUpdateFunction(tableDescription, value) { }
function g_UpdateInitiative(creatureId, flag) { }
function g_testCreateAction(reset, creatureId, primaryAction, secondaryAction, text) { }
function g_healCreature(creature, amount, full) { }
function g_setHealingPoints(points) { }
function g_setAbilityRolls(creatureId, method) { }
function g_updateAbilityRolls() { }
function g_reAddCreature() { }
function g_getCreatureOptions() { return ""; }
function g_clearVars() { }
function g_updateRaceFeatures() { }
function g_updateAbilities() { }
function g_spellUpdate() { }
function g_updateConditions() { }
function g_updateFeats() { }
function g_updateItems() { }
function g_updateSkills() { }
function g_updt_CreatureAttacks() { }
function g_updateStatblock() { }
function g_modsCreate() { }
function g_setSubClasses() { }
function g_updateGroupEL() { }
function g_updateItemEnchantment(itemId) { }

function damage_create(creature, caption, direct) {
    this.creature = creature;
    this.caption = caption;
    this.direct = direct === true;
}

damage_create.prototype.edit = function () { };

// ---- The value the program keeps for the scripts ------------------------------------------------

global = {
    Creatures: new CreatureList(),
    currentDbCreature: null,
    Spells: { records: [] },
    Abilities: { records: [] },
    Actions: { records: [] },
    Initiative: {
        firstRound: function () { },
        nextRound: function () { },
        nextCreature: function () { },
        creatureDone: function () { }
    },
    placeMap: { place: function (position) { } },
    // Options the program reads as global["Options"].name and sets with an assignment.
    Options: {
        StatblockUpdate: true
    }
};
