// ---- Damage and healing ------------------------------------------------------------------------
//
// A damage object holds the parts of one damage (or healing) to one creature: points, what they affect
// ("Hp" or "Subdual"), the dice they were rolled from, their type and source. The program edits it in its
// Apply Damage window through the damage text ("@@key=value" items): toStr gives the text, fromStr takes it
// back, adjust works out each part's final points after damage reduction and energy resistance, and process
// stores the outcome in the creature's record: hit points, nonlethal damage, and the conditions of the d20
// thresholds (0 disabled, -1 to -9 dying, -10 dead) and, for a creature killed in the fight, its encounter
// status, so that the creature list shows them and a restart keeps them.

var DamageText = {
    rowKeys: ["numExpr", "from", "type", "affects", "numOrig", "num", "notes"],
    // "_<key>=" of each row key, the part of a row item after its row number.
    rowKeyItems: ["_numExpr=", "_from=", "_type=", "_affects=", "_numOrig=", "_num=", "_notes="],

    // A value as the text carries it: an "@@" inside would start a new item.
    // (Scanned by hand: the engine's regular expressions cost more than the whole text's work.)
    clean: function (value) {
        var text = String(value === null || value === undefined ? "" : value);
        return text.indexOf("@@") < 0 ? text : text.split("@@").join("@");
    },

    // The leading integer of a text (blanks, a sign, digits); 0 when there is none.
    leadingInteger: function (text) {
        text = String(text === null || text === undefined ? "" : text);
        var i = 0, n = text.length, sign = 1, value = 0, digits = 0;
        while (i < n && (text.charCodeAt(i) === 32 || text.charCodeAt(i) === 9))
            ++i;
        if (i < n && (text.charAt(i) === "+" || text.charAt(i) === "-"))
            sign = text.charAt(i++) === "-" ? -1 : 1;
        for (; i < n; ++i, ++digits) {
            var c = text.charCodeAt(i) - 48;
            if (c < 0 || c > 9)
                break;
            value = value * 10 + c;
        }
        return digits ? sign * value : 0;
    },

    // The pieces joined once at the end: each "+" would make a string of its own for the collector. A
    // number is joined as "+" writes it; any other value as "+" would, through clean.
    write: function (creatureId, desc, enchantment, parts) {
        var pieces = ["@@creature=", this.piece(creatureId), "\r\n@@desc=", this.clean(desc), "\r\n@@enchantment=",
            this.piece(enchantment), "\r\n@@count=", parts.length, "\r\n"];
        for (var i = 0; i < parts.length; ++i)
            for (var k = 0; k < this.rowKeys.length; ++k) {
                var value = parts[i][this.rowKeys[k]];
                pieces.push("@@", i, this.rowKeyItems[k], typeof value === "number" ? value : this.clean(value),
                    "\r\n");
            }
        return pieces.join("");
    },

    // A value as "+" puts it into a text (join would leave null and undefined out).
    piece: function (value) {
        return typeof value === "number" || typeof value === "string" ? value : "" + value;
    },

    // The header items by position, whatever their keys; then rows by "<row>_<key>=value". A row past the
    // count read is kept (the count only sizes the grid); items of other keys are skipped.
    read: function (text) {
        var pieces = String(text === null || text === undefined ? "" : text).split("@@"), items = [];
        for (var i = 0; i < pieces.length; ++i) {
            var piece = pieces[i].trim();
            if (piece !== "")
                items.push(piece);
        }
        var value = function (item) {
            var at = item.indexOf("=");
            return at < 0 ? "" : item.substring(at + 1);
        };
        var out = { creature: 0, desc: "", enchantment: 0, parts: [] };
        if (items.length > 0)
            out.creature = this.leadingInteger(value(items[0]));
        if (items.length > 1)
            out.desc = value(items[1]);
        if (items.length > 2)
            out.enchantment = this.leadingInteger(value(items[2]));
        var count = items.length > 3 ? Math.min(10000, Math.max(0, this.leadingInteger(value(items[3])))) : 0;
        for (var r = 0; r < count; ++r)
            out.parts.push(newDamagePart());
        for (var n = 4; n < items.length; ++n) {
            var item = items[n], underscore = item.indexOf("_"), equals = item.indexOf("=", underscore + 1);
            if (underscore < 0 || equals < 0)
                continue;
            var key = item.substring(underscore + 1, equals);
            if (this.rowKeys.indexOf(key) < 0)
                continue;
            var row = this.leadingInteger(item.substring(0, underscore));
            // A stray row number cannot make the list grow without end.
            if (row < 0 || row >= 10000)
                continue;
            while (out.parts.length <= row)
                out.parts.push(newDamagePart());
            var text = item.substring(equals + 1);
            out.parts[row][key] = key === "numOrig" || key === "num" ? this.leadingInteger(text) : text;
        }
        return out;
    }
};

function newDamagePart() {
    return { numExpr: "", from: "", type: "", affects: "Hp", numOrig: 0, num: 0, notes: "" };
}

// The conditions the damage thresholds give; the damage object adds them with this source, and takes away
// only those it added.
var healthConditions = ["Disabled", "Dying", "Stable", "Dead", "Staggered", "Unconscious"];
var healthConditionSource = "Damage";

// Undead and constructs have no Constitution: at 0 hit points they are destroyed, never disabled, dying or stable.
var destroyedAtZeroTypes = ["construct", "undead"];

// The hit points at which the creature (its race and templates, as its record holds them) is dead.
function deathHitPoints(fields) {
    var type = fields ? creatureTypeOf({ race_id: fields.race_id, templates: fields.Templates }) : "";
    return destroyedAtZeroTypes.indexOf(type.trim().toLowerCase()) >= 0 ? 0 : -10;
}

// The condition of a creature with these hit points and this much nonlethal damage; none when it is well.
// `deathHp` is where it dies: -10, or 0 for undead and constructs.
function healthCondition(hp, subdual, deathHp) {
    if (hp <= (deathHp === undefined ? -10 : deathHp))
        return "Dead";
    if (hp < 0)
        return "Dying";
    if (hp === 0)
        return "Disabled";
    if (subdual > hp)
        return "Unconscious";
    if (subdual > 0 && subdual === hp)
        return "Staggered";
    return "";
}

// The encounter status (0 out, 1 in the fight, 2 defeated, 3 defeated and paid) after damage or healing: a
// creature in the fight that is killed is defeated, so every list shows it out of the fight at once, and
// one brought back from death is in the fight again. The other statuses are the game master's own.
function encounterStatusAfterDamage(status, wasDead, isDead) {
    if (isDead && !wasDead && status === 1)
        return 2;
    if (wasDead && !isDead && status === 2)
        return 1;
    return status;
}

// What protects the creature from damage, as its race's special qualities name it: damage reduction
// ("Damage reduction 5/silver"), energy resistance ("Resistance to cold and fire 10") and immunity.
// Racial templates add theirs at the creature's hit dice.
function damageDefences(raceId, templates, hitDice) {
    var row = raceId ? ruleRow("race", "ID", Number(raceId)) : null;
    var qualities = [row ? String(rowValue(row, "SpecQual") || "") : ""].concat(templateQualities(templates, hitDice));
    return damageDefencesOf(qualities.join(", "));
}

function damageDefencesOf(qualities) {
    var text = String(qualities || "").toLowerCase();
    var out = { dr: 0, bypass: "", resist: {}, immune: {} }, m;
    if ((m = /damage reduction\s+(\d+)\s*\/\s*([a-z-]+)/.exec(text))) {
        out.dr = Number(m[1]);
        out.bypass = m[2];
    }
    var energies = ["acid", "cold", "electricity", "fire", "sonic"];
    var resist = /resistance to ([a-z ,]+?)\s+(\d+)/g;
    while ((m = resist.exec(text)))
        for (var e = 0; e < energies.length; ++e)
            if (m[1].indexOf(energies[e]) >= 0)
                out.resist[energies[e]] = Math.max(out.resist[energies[e]] || 0, Number(m[2]));
    var immune = /immunity to ([a-z ,]+)/g;
    while ((m = immune.exec(text)))
        for (var i = 0; i < energies.length; ++i)
            if (m[1].indexOf(energies[i]) >= 0)
                out.immune[energies[i]] = true;
    return out;
}

var physicalDamage = { pierce: "piercing", slashing: "slashing", bludgeon: "bludgeoning" };

// The points a part deals after the creature's defences; healing (negative points) passes untouched.
// Damage reduction counts once against a hit: with `reduction` ({ left }) the parts share what is left of it.
function damageAfterDefences(part, defences, enchantment, reduction) {
    var points = Number(part.numOrig) || 0, type = String(part.type || "").trim().toLowerCase();
    if (points <= 0)
        return points;
    if (defences.immune[type])
        return 0;
    if (defences.resist[type])
        return Math.max(0, points - defences.resist[type]);
    // A weapon of several types ("Bludgeon and Pierce", "Pierce or Slashing") is physical when they all are,
    // and gets past damage reduction that any of them gets past.
    var types = type.split(/\s+(?:and|or)\s+/);
    var physical = type === "" || types.every(function (t) { return physicalDamage[t] !== undefined; });
    if (!physical || !defences.dr)
        return points;
    var bypass = defences.bypass, source = (String(part.from) + " " + String(part.notes)).toLowerCase();
    var bypassed = bypass !== "-" && (types.some(function (t) { return bypass === physicalDamage[t]; })
        || (bypass === "magic" && enchantment > 0) || (bypass !== "magic" && source.indexOf(bypass) >= 0));
    if (bypassed)
        return points;
    var taken = Math.min(points, reduction ? reduction.left : defences.dr);
    if (reduction)
        reduction.left -= taken;
    return points - taken;
}

// The creature's figures, from its open record when it is the current one.
function damagedCreatureFields(id) {
    var names = ["Hp", "Hp_damage", "Hp_subdual", "race_id", "Templates", "Name", "InEncounter"], values = {};
    if (id === (Number(Host.read("ID")) || 0) || !Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable")) {
        for (var i = 0; i < names.length; ++i)
            values[names[i]] = Host.read(names[i]);
        var r = global.Creatures.records[id];
        if (values.Hp === undefined && r)
            for (var n = 0; n < names.length; ++n)
                values[names[n]] = r[names[n]];
        return values;
    }
    return creatureFieldsById(id, names);
}

// What the creature can do in a round (d20): none of it when dying, dead or helpless, one move or standard
// action when disabled or staggered, no defence when helpless. Each condition's FieldEffect names the flags it
// takes away; the health condition comes from the hit points given (`hp`, `subdual`, `deathHp`), not from rows
// damage added, which may not have caught up yet.
function actionStatusOf(id, health) {
    var status = { Can_Act: true, Can_ActFull: true, Can_ActPartial: true, Can_Defend: true };
    var names = [], rows = ruleRows("beingConditions", "BeingID", Number(id) || 0), i;
    for (i = 0; i < rows.length; ++i) {
        var name = String(rows[i].Name || "");
        var fromDamage = String(rows[i].Src || "") === healthConditionSource && healthConditions.indexOf(name) >= 0;
        if (rows[i].Active !== false && rows[i].Active !== 0 && !fromDamage)
            names.push(name);
    }
    if (health && health.hp !== null && health.hp !== undefined && !isNaN(Number(health.hp)))
        names.push(healthCondition(Number(health.hp), Number(health.subdual) || 0, health.deathHp));
    for (i = 0; i < names.length; ++i) {
        var def = names[i] ? ruleRow("conditions", "Name", names[i]) : null;
        var cleared = String((def && def.FieldEffect) || "").split(",");
        for (var c = 0; c < cleared.length; ++c)
            if (Object.prototype.hasOwnProperty.call(status, cleared[c].trim()))
                status[cleared[c].trim()] = false;
    }
    if (!status.Can_Act)
        status.Can_ActFull = status.Can_ActPartial = false;
    return status;
}

// Puts the creature's health conditions right: the one the thresholds give, and none of the others that
// damage added before. Only the current creature's conditions are open to the scripts.
function setHealthCondition(name) {
    if (!Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable"))
        return false;
    var rows = getDbTable("CreatureConditions"), kinds = getDbTable("Conditions");
    if (!rows || !rows.Active)
        return false;
    var changed = false, has = false;
    rows.First();
    while (!rows.Eof) {
        var rowName = String(rows.FieldValue("Name") || "");
        if (String(rows.FieldValue("Src") || "") === healthConditionSource && healthConditions.indexOf(rowName) >= 0) {
            if (rowName === name && !has) {
                has = true;
                rows.Next();
            } else {
                rows.Delete();
                changed = true;
            }
        } else {
            rows.Next();
        }
    }
    if (name && !has) {
        rows.Append();
        try {
            rows.SetFieldValue("Name", name);
            rows.SetFieldValue("Src", healthConditionSource);
            rows.SetFieldValue("SrcID", 0);
            rows.SetFieldValue("Active", true);
            rows.SetFieldValue("Duration", "N/A");
            if (kinds && kinds.Active && kinds.Locate("Name", name)) {
                rows.SetFieldValue("Desc", kinds.FieldValue("Desc"));
                rows.SetFieldValue("Modifiers", kinds.FieldValue("Modifiers"));
            }
            rows.Post();
        } catch (e) {
            rows.Cancel();
            throw e;
        }
        changed = true;
    }
    return changed;
}

function damage_create(creature, caption, direct) {
    this.creature = creature && typeof creature === "object" ? creature : null;
    this.creatureId = Number(creature && typeof creature === "object" ? creature.ID : creature) || 0;
    this.caption = caption || "";
    this.desc = this.caption;
    this.direct = direct === true;
    this.enchantment = 0;
    this.parts = [];
    // Points set by a script apply at once, without the window.
    this.amount = 0;
    this.subdual = false;
    this.applied = false;
}

damage_create.prototype.addPart = function (points, affects, type, numExpr, from, notes) {
    var part = newDamagePart();
    part.numOrig = Math.round(Number(points) || 0);
    part.num = part.numOrig;
    part.affects = affects || "Hp";
    part.type = type || "";
    part.numExpr = numExpr || "";
    part.from = from || "";
    part.notes = notes || "";
    this.parts.push(part);
    return part;
};

damage_create.prototype.toStr = function () {
    return DamageText.write(this.creatureId, this.desc, this.enchantment, this.parts);
};

// The damage text the window wrote. The damage stays with the creature it was made for.
damage_create.prototype.fromStr = function (text) {
    var read = DamageText.read(text);
    this.desc = read.desc;
    this.enchantment = read.enchantment;
    this.parts = read.parts;
};

damage_create.prototype.adjust = function () {
    // The creature's defences are read once for the damage: they do not change while it is edited.
    if (!this.defences) {
        var fields = damagedCreatureFields(this.creatureId);
        var figures = fields && String(fields.Templates || "").trim() ? storedCreatureFigures(this.creatureId) : null;
        this.defences = damageDefences(fields ? fields.race_id : 0, fields ? fields.Templates : "",
            figures ? figures.hitDice : 0);
    }
    var defences = this.defences, reduction = { left: defences.dr };
    for (var i = 0; i < this.parts.length; ++i) {
        var part = this.parts[i], points = Number(part.numOrig) || 0, type = String(part.type || "").trim().toLowerCase();
        part.num = damageAfterDefences(part, defences, Number(this.enchantment) || 0, reduction);
        // The log says what an energy defence took off, or the points taken look wrong.
        part.defenceSaid = "";
        if (points > 0 && part.num < points && (defences.immune[type] || defences.resist[type]))
            part.defenceSaid = (defences.immune[type] ? "immunity to " + type : "resistance to " + type + " " + defences.resist[type])
                + ": " + points + " becomes " + part.num;
    }
};

// Stores the damage in the creature's record. Nothing is written when a part is unusable or the creature
// is gone.
damage_create.prototype.process = function () {
    var id = this.creatureId, i, part;
    for (i = 0; i < this.parts.length; ++i) {
        part = this.parts[i];
        if (typeof part.num !== "number" || !isFinite(part.num))
            throw new Error("Damage of " + String(part.num) + " is no number; no damage was applied.");
    }
    var fields = damagedCreatureFields(id);
    if (!id || !fields)
        throw new Error("The creature " + id + " is no longer in the game; no damage was applied.");
    var damage = Number(fields.Hp_damage) || 0, subdual = Number(fields.Hp_subdual) || 0;
    var maximum = (Number(fields.Hp) || 0) + damage, others = [], harm = { abilities: {}, levels: 0, any: false };
    for (i = 0; i < this.parts.length; ++i) {
        part = this.parts[i];
        var points = Math.round(part.num), affects = String(part.affects || "Hp");
        if (affects === "Hp") {
            // Healing takes away as much nonlethal damage as lethal.
            if (points < 0)
                subdual = Math.max(0, subdual + points);
            damage = Math.max(0, damage + points);
        } else if (affects === "Subdual") {
            subdual = Math.max(0, subdual + points);
        } else if (damagedAbilities[affects] && points) {
            harm.abilities[damagedAbilities[affects]] = (harm.abilities[damagedAbilities[affects]] || 0) + points;
            harm.any = true;
        } else if (affects === "Levels" && points) {
            harm.levels += points;
            harm.any = true;
        } else if (points) {
            others.push(points + " " + affects);
        }
    }
    // Ability damage and negative levels change the creature's figures, its hit points among them.
    if (harm.any) {
        this.storeHarm(id, harm);
        var figures = storedCreatureFigures(id);
        if (figures)
            maximum = Number(figures.hp) || 0;
    }
    var hp = maximum - damage, deathHp = deathHitPoints(fields);
    var condition = healthCondition(hp, subdual, deathHp);
    // Healing that leaves a dying creature below 0 stabilises it; a stable one stays so until it is hurt again.
    var lethal = damage - (Number(fields.Hp_damage) || 0);
    if (condition === "Dying" && (lethal < 0 || (lethal === 0 && hasCondition(id, "Stable"))))
        condition = "Stable";
    var stored = { Hp: hp, Hp_damage: damage, Hp_subdual: subdual, Dying: condition === "Dying" };
    var can = actionStatusOf(id, { hp: hp, subdual: subdual, deathHp: deathHp });
    for (var flag in can)
        stored[flag] = can[flag];
    var status = Number(fields.InEncounter) || 0;
    var wasDead = (Number(fields.Hp) || 0) <= deathHp;
    var statusAfter = encounterStatusAfterDamage(status, wasDead, condition === "Dead");
    if (statusAfter !== status)
        stored.InEncounter = statusAfter;
    this.creatureName = fields.Name ? String(fields.Name) : "";
    this.withCreatureCurrent(function () {
        storeCreatureFields(id, stored);
        if (setHealthCondition(condition) || harm.any) {
            var r = global.Creatures.getCurrent();
            r.stale = true;
            r.runStep(stateSteps);
            r.updateToDb();
        }
    });
    this.applied = true;
    if (typeof logMessage === "function")
        logMessage(this.summary(hp, condition, others));
    if (condition === "Dead" && !wasDead && typeof dropFallenTarget === "function")
        dropFallenTarget(id);
    return hp;
};

// The grid's ability rows by the creature's ability names.
var damagedAbilities = { Str: "Str", Dex: "Dex", Con: "Con", Int: "Intel", Intel: "Intel", Wis: "Wis", Cha: "Cha" };

// Adds the ability damage and negative levels to those the creature keeps (healing one takes it away, down
// to none), noting what was applied for the log.
damage_create.prototype.storeHarm = function (id, harm) {
    var memo = creatureVarsMemo(id), kept = abilityDamageOf(varsMemoValue(memo, abilityDamageVar)), applied = [];
    for (var name in harm.abilities) {
        kept[name] = Math.max(0, kept[name] + harm.abilities[name]);
        var shown = name === "Intel" ? "Int" : name, points = harm.abilities[name];
        applied.push(points < 0 ? "recovers " + -points + " " + shown : "takes " + points + " " + shown + " damage");
    }
    var text = abilityDamageText(kept);
    memo = varsMemoWith(memo, abilityDamageVar, /[1-9]/.test(text) ? text : "");
    if (harm.levels) {
        var levels = Math.max(0, (Math.floor(Number(varsMemoValue(memo, negativeLevelsVar)) || 0)) + harm.levels);
        memo = varsMemoWith(memo, negativeLevelsVar, levels ? String(levels) : "");
        var count = Math.abs(harm.levels) + " negative level" + (Math.abs(harm.levels) === 1 ? "" : "s");
        applied.push(harm.levels < 0 ? "loses " + count : "gains " + count);
    }
    storeCreatureFields(id, { Vars: memo });
    this.harmApplied = applied;
    var r = global.Creatures.records[id];
    if (r)
        r.stale = true;
};

// "1 point", "3 points".
function pointsText(n) {
    return n + (n === 1 ? " point" : " points");
}

damage_create.prototype.summary = function (hp, condition, others) {
    var total = 0, defended = [];
    for (var i = 0; i < this.parts.length; ++i)
        if (this.parts[i].affects === "Hp" || this.parts[i].affects === "Subdual") {
            total += Math.round(this.parts[i].num);
            if (this.parts[i].defenceSaid)
                defended.push(this.parts[i].defenceSaid);
        }
    var name = this.creature && this.creature.Name ? this.creature.Name
        : this.creatureName || "Creature " + this.creatureId;
    // Ability damage or a level alone is said as itself, not as a hit of 0 points.
    var harm = this.harmApplied || [], said = harm.slice();
    if (total || !harm.length)
        said.unshift(total < 0 ? "healed " + pointsText(-total)
            : "takes " + pointsText(total) + (defended.length ? " (" + defended.join("; ") + ")" : ""));
    return (this.desc ? this.desc + ": " : "") + name + " " + said.join(" and ") + ", now " + hp + " hp"
        + (condition ? " (" + condition + ")" : "") + (others.length ? "; not applied: " + others.join(", ") : "");
};

// Runs the work with the damaged creature current (its conditions are open to the scripts only then), and
// makes the creature that was current so again.
damage_create.prototype.withCreatureCurrent = function (work) {
    var before = Number(Host.read("ID")) || 0, id = this.creatureId;
    if (before !== id && typeof SetCurrentCreature === "function" && !SetCurrentCreature(id))
        throw new Error("The creature " + id + " is no longer in the game; no damage was applied.");
    try {
        work();
    } finally {
        if (before && before !== id && typeof SetCurrentCreature === "function")
            SetCurrentCreature(before);
    }
};

// Opens the Apply Damage window on this damage (points a script set apply at once). With `direct` inside
// a run over several creatures, the damage applied to the first is applied to the others alike.
damage_create.prototype.edit = function () {
    if (this.amount) {
        this.addPart(this.amount, this.subdual ? "Subdual" : "Hp");
        this.adjust();
        this.process();
        return true;
    }
    var same = this.direct ? global.sameDamage : null;
    if (same && same.cancelled) {
        this.cancelled = true;
        return false;
    }
    if (same && same.text !== null) {
        this.fromStr(same.text);
        this.adjust();
        this.process();
        return true;
    }
    if (!this.parts.length)
        this.adjust();
    global.damageEditing = this;
    try {
        // The window applies the damage through process(), which marks it applied; closed without, the
        // game master cancelled it.
        if (typeof damageEditor === "function") {
            damageEditor("global.damageEditing");
            this.cancelled = !this.applied;
        }
    } finally {
        global.damageEditing = null;
    }
    if (same)
        if (this.applied)
            same.text = this.toStr();
        else
            same.cancelled = true;
    return this.applied;
};

// The damage of an attack's hit on its target: the weapon's dice rolled (once per multiplier on a critical).
// A roll that penalties bring below 1 still deals 1 point.
function g_damageForHit(hit, attacker) {
    var d = new damage_create(Number(hit.target) || 0, (attacker ? attacker + ": " : "") + (hit.weapon || "Attack"));
    var text = String(hit.damage || "").trim(), times = Math.max(1, Number(hit.multiplier) || 1), points = 0;
    var rolled = /d\s*\d/i.test(text);
    // The weapon's enhancement: it decides whether a magic weapon gets through damage reduction.
    var weapon = Number(hit.weaponId) > 0 ? ruleRow("itemInst", "ID", Number(hit.weaponId)) : null;
    d.enchantment = weapon ? Math.max(0, Math.floor(Number(parseVars(rowValue(weapon, "Vars")).V_Enchantment) || 0)) : 0;
    for (var i = 0; i < times; ++i)
        points += rolled ? Math.max(1, dice(text)) : dice(text);
    d.addPart(points, "Hp", hit.damageType || "", text, hit.weapon || "",
        hit.critical ? "critical x" + times : "");
    // Dice a weapon's effect adds (a flaming sword's 1d6 fire) come once, a critical hit does not multiply them.
    var extra = hit.extraDamage || [];
    for (var e = 0; e < extra.length; ++e)
        d.addPart(Math.max(1, dice(extra[e].dice)), "Hp", extra[e].type, extra[e].dice, hit.weapon || "", "");
    // Sneak attack dice are of the weapon's own type, and a critical hit does not multiply them either.
    if (hit.sneakAttack)
        d.addPart(dice(hit.sneakAttack), "Hp", hit.damageType || "", hit.sneakAttack, "Sneak attack", "");
    d.adjust();
    return d;
}

// Whether the creature has an active condition of the name.
function hasCondition(id, name) {
    var rows = ruleRows("beingConditions", "BeingID", Number(id) || 0);
    for (var i = 0; i < rows.length; ++i)
        if (String(rows[i].Name || "") === name && rows[i].Active !== false && rows[i].Active !== 0)
            return true;
    return false;
}

// The d% roll of a dying creature's round: 10 or less stabilises it.
function stabilisationRoll() {
    return dice("1d100");
}

// A round has passed: each dying creature of the fight (-1 to -9 hit points, not stable) stabilises on a d%
// roll of 10 or less, and otherwise loses 1 hit point, at -10 dying. Both are logged.
function bleedDyingCreatures(ids) {
    for (var i = 0; i < ids.length; ++i) {
        var fields = damagedCreatureFields(ids[i]), hp = fields ? Number(fields.Hp) : NaN;
        if (!(hp < 0 && hp > deathHitPoints(fields)) || fields.Hp === null || fields.Hp === "" || hasCondition(ids[i], "Stable"))
            continue;
        var d = new damage_create(ids[i], "Dying");
        if (stabilisationRoll() <= 10) {
            d.withCreatureCurrent(function () {
                setHealthCondition("Stable");
                storeCreatureFields(d.creatureId, { Dying: false });
            });
            if (typeof logMessage === "function")
                logMessage((fields.Name ? String(fields.Name) : "Creature " + ids[i]) + " stabilises at " + hp + " hp.");
        } else {
            d.addPart(1, "Hp");
            d.process();
        }
    }
}

// Several creatures get the same damage: the first asks for it, the others take what was applied to it.
function g_beginSameDamage() { global.sameDamage = { text: null, cancelled: false }; }
function g_endSameDamage() { global.sameDamage = null; }

// The figures of a creature in its record, and in the rule engine's copy of it; a bare engine writes the
// current record's fields through the host.
function storeCreatureFields(id, values) {
    if (Object.prototype.hasOwnProperty.call(scriptGlobalObject, "getDbTable")) {
        InitiativeStore.write(id, values);
        return;
    }
    var r = global.Creatures.records[id];
    if (r)
        r.written = null;
    for (var name in values) {
        if (r)
            r[name] = values[name];
        if (id === (Number(Host.read("ID")) || 0))
            Host.write(name, values[name]);
    }
}

// Heals the current creature by the points set before (all its damage when `full` and none set), with the
// thresholds of the damage rules; a dead creature is not healed.
function g_healCreature(record, amount, full) {
    record = record || global.Creatures.getCurrent();
    var points = amount !== null && amount !== undefined ? Number(amount) : global.healingPoints;
    var fields = damagedCreatureFields(Number(record.ID) || 0) || {};
    // The dead cannot benefit from normal or magical healing; only raising them brings them back.
    if (fields.Hp !== undefined && fields.Hp !== null && fields.Hp !== "" && Number(fields.Hp) <= deathHitPoints(fields)) {
        if (typeof logMessage === "function")
            logMessage((fields.Name ? String(fields.Name) : "The creature") + " is dead: healing does not help.");
        return 0;
    }
    var damage = Number(fields.Hp_damage) || 0;
    var healed = full && !points ? damage : Math.min(damage, Math.max(0, Number(points) || 0));
    var d = new damage_create(record, "Heal");
    d.addPart(-healed, "Hp");
    d.process();
    return healed;
}
