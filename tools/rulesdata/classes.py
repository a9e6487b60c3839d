"""The eleven core classes (and the warrior, for the bestiary's humanoids) with their progressions."""
from common import Table, ABILITIES, mod, name_list, vars_memo
from skills import SKILL_ID, ALL_KNOWLEDGE
from feats import FEAT_ID

K = ALL_KNOWLEDGE
CLASS_SKILLS = {
    "Barbarian": ["Climb", "Craft", "Handle Animal", "Intimidate", "Jump", "Listen", "Ride", "Survival", "Swim"],
    "Bard": ["Appraise", "Balance", "Bluff", "Climb", "Concentration", "Craft", "Decipher Script", "Diplomacy",
             "Disguise", "Escape Artist", "Gather Information", "Hide", "Jump"] + K + [
        "Listen", "Move Silently", "Perform", "Profession", "Sense Motive", "Sleight of Hand", "Speak Language",
        "Spellcraft", "Swim", "Tumble", "Use Magic Device"],
    "Cleric": ["Concentration", "Craft", "Diplomacy", "Heal", "Knowledge (arcana)", "Knowledge (history)",
               "Knowledge (religion)", "Knowledge (the planes)", "Profession", "Spellcraft"],
    "Druid": ["Concentration", "Craft", "Diplomacy", "Handle Animal", "Heal", "Knowledge (nature)", "Listen",
              "Profession", "Ride", "Spellcraft", "Spot", "Survival", "Swim"],
    "Fighter": ["Climb", "Craft", "Handle Animal", "Intimidate", "Jump", "Ride", "Swim"],
    "Monk": ["Balance", "Climb", "Concentration", "Craft", "Diplomacy", "Escape Artist", "Hide", "Jump",
             "Knowledge (arcana)", "Knowledge (religion)", "Listen", "Move Silently", "Perform", "Profession",
             "Sense Motive", "Spot", "Swim", "Tumble"],
    "Paladin": ["Concentration", "Craft", "Diplomacy", "Handle Animal", "Heal", "Knowledge (nobility and royalty)",
                "Knowledge (religion)", "Profession", "Ride", "Sense Motive"],
    "Ranger": ["Climb", "Concentration", "Craft", "Handle Animal", "Heal", "Hide", "Jump",
               "Knowledge (dungeoneering)", "Knowledge (geography)", "Knowledge (nature)", "Listen",
               "Move Silently", "Profession", "Ride", "Search", "Spot", "Survival", "Swim", "Use Rope"],
    "Rogue": ["Appraise", "Balance", "Bluff", "Climb", "Craft", "Decipher Script", "Diplomacy", "Disable Device",
              "Disguise", "Escape Artist", "Forgery", "Gather Information", "Hide", "Intimidate", "Jump",
              "Knowledge (local)", "Listen", "Move Silently", "Open Lock", "Perform", "Profession", "Search",
              "Sense Motive", "Sleight of Hand", "Spot", "Swim", "Tumble", "Use Magic Device", "Use Rope"],
    "Sorcerer": ["Bluff", "Concentration", "Craft", "Knowledge (arcana)", "Profession", "Spellcraft"],
    "Wizard": ["Concentration", "Craft", "Decipher Script"] + K + ["Profession", "Spellcraft"],
    "Warrior": ["Climb", "Handle Animal", "Intimidate", "Jump", "Ride", "Swim"],
}

# name, HD, attack column, good saves, skill points, casting ability, prepares, known limits, alignment, line
CLASSES = [
    ("Barbarian", "d12", 1, "Fort", 4, "", False, False, "Any nonlawful", "A fierce warrior who fights in a rage."),
    ("Bard", "d6", 2, "Ref,Will", 6, "Cha", False, True, "Any nonlawful", "A performer whose music works magic."),
    ("Cleric", "d8", 2, "Fort,Will", 2, "Wis", True, False, "Any", "A priest armed with divine magic."),
    ("Druid", "d8", 2, "Fort,Will", 4, "Wis", True, False, "Any neutral", "A keeper of nature and its magic."),
    ("Fighter", "d10", 1, "Fort", 2, "", False, False, "Any", "A master of weapons and armour."),
    ("Monk", "d8", 2, "Fort,Ref,Will", 4, "", False, False, "Any lawful", "A martial artist of body and mind."),
    ("Paladin", "d10", 1, "Fort", 2, "Wis", True, False, "Lawful good", "A holy warrior sworn to good."),
    ("Ranger", "d8", 1, "Fort,Ref", 6, "Wis", True, False, "Any", "A hunter and tracker of the wilds."),
    ("Rogue", "d6", 2, "Ref", 8, "", False, False, "Any", "A sly expert in skills and sneak attacks."),
    ("Sorcerer", "d4", 3, "Will", 2, "Cha", False, True, "Any", "A caster with magic in the blood."),
    ("Wizard", "d4", 3, "Will", 2, "Int", True, False, "Any", "A scholar of arcane spells."),
    ("Warrior", "d8", 1, "Fort", 2, "", False, False, "Any", "A trained soldier (a class for common folk)."),
]

PROFICIENCY = {
    "Barbarian": "Simple and martial weapons; light and medium armour; shields (not tower).",
    "Bard": "Simple weapons, longsword, rapier, sap, short sword, shortbow, whip; light armour; shields.",
    "Cleric": "Simple weapons; all armour; shields (not tower).",
    "Druid": "Club, dagger, dart, quarterstaff, scimitar, sickle, shortspear, sling, spear; light and medium "
             "non-metal armour; wooden shields.",
    "Fighter": "Simple and martial weapons; all armour; all shields.",
    "Monk": "Club, light and heavy crossbow, dagger, handaxe, javelin, kama, nunchaku, quarterstaff, sai, "
            "shuriken, siangham, sling; no armour or shields.",
    "Paladin": "Simple and martial weapons; all armour; shields (not tower).",
    "Ranger": "Simple and martial weapons; light armour; shields (not tower).",
    "Rogue": "Simple weapons, hand crossbow, rapier, sap, shortbow, short sword; light armour.",
    "Sorcerer": "Simple weapons; no armour.",
    "Wizard": "Club, dagger, heavy and light crossbow, quarterstaff; no armour.",
    "Warrior": "Simple and martial weapons; all armour; all shields.",
}

SIMPLE = [("Simple Weapon Proficiency", "")]
MARTIAL = [("Martial Weapon Proficiency", "All")]
ARMOR_LM = [("Armor Proficiency (Light)", ""), ("Armor Proficiency (Medium)", "")]
ARMOR_ALL = ARMOR_LM + [("Armor Proficiency (Heavy)", "")]
SHIELD = [("Shield Proficiency", "")]
CLASS_FEATS = {
    "Barbarian": SIMPLE + MARTIAL + ARMOR_LM + SHIELD,
    "Bard": SIMPLE + [("Martial Weapon Proficiency", w) for w in
                      ["Longsword", "Rapier", "Sap", "Short sword", "Shortbow", "Whip"]]
    + ARMOR_LM[:1] + SHIELD,
    "Cleric": SIMPLE + ARMOR_ALL + SHIELD,
    "Druid": ARMOR_LM + SHIELD,
    "Fighter": SIMPLE + MARTIAL + ARMOR_ALL + SHIELD + [("Tower Shield Proficiency", "")],
    "Monk": [("Improved Unarmed Strike", "")],
    "Paladin": SIMPLE + MARTIAL + ARMOR_ALL + SHIELD,
    "Ranger": SIMPLE + MARTIAL + ARMOR_LM[:1] + SHIELD + [("Track", "")],
    "Rogue": SIMPLE + [("Martial Weapon Proficiency", w) for w in ["Rapier", "Sap", "Short sword", "Shortbow"]]
    + [("Exotic Weapon Proficiency", "Hand crossbow")] + ARMOR_LM[:1],
    "Sorcerer": SIMPLE,
    "Wizard": [("Scribe Scroll", "")],
    "Warrior": SIMPLE + MARTIAL + ARMOR_ALL + SHIELD + [("Tower Shield Proficiency", "")],
}

UNARMORED = "V_Armored != 1"


def steps(name_format, levels, short, kind="Ex", mods=None):
    """A feature that improves: one (level, ability) per step."""
    return [(level, (name_format % (index + 1) if "%d" in name_format else name_format % step), short, kind,
             mods) for index, (level, step) in enumerate(levels)]


def feature_table():
    """Per class: (level, feature name, short text, kind, modifiers)."""
    f = {}
    rage = [(lvl, "Rage %d/day" % n, "Fly into a rage: +4 Str, +4 Con, +2 Will, -2 AC.", "Ex", None)
            for lvl, n in [(1, 1), (4, 2), (8, 3), (12, 4), (16, 5), (20, 6)]]
    trap = [(lvl, "Trap sense +%d" % n, "Bonus on Reflex saves and AC against traps.", "Ex", None)
            for n, lvl in enumerate([3, 6, 9, 12, 15, 18], 1)]
    f["Barbarian"] = rage + trap + [
        (1, "Fast movement (barbarian)", "+10 ft. speed unless in heavy armour.", "Ex",
         [mod("Speed", 10, active="V_HeavyArmor != 1 && V_HeavyLoad != 1")]),
        (1, "Illiteracy", "Cannot read or write until a skill point is spent.", "", None),
        (2, "Uncanny dodge", "Keeps Dexterity bonus to AC when caught flat-footed.", "Ex", None),
        (5, "Improved uncanny dodge", "Cannot be flanked.", "Ex", None),
        (11, "Greater rage", "Rage bonuses become +6 Str, +6 Con, +3 Will.", "Ex", None),
        (14, "Indomitable will", "+4 on Will saves against enchantments while raging.", "Ex", None),
        (17, "Tireless rage", "No fatigue after a rage.", "Ex", None),
        (20, "Mighty rage", "Rage bonuses become +8 Str, +8 Con, +4 Will.", "Ex", None),
    ] + [(lvl, "Damage reduction %d/-" % n, "Ignores some damage from each blow.", "Ex", None)
         for n, lvl in enumerate([7, 10, 13, 16, 19], 1)]
    f["Bard"] = [
        (1, "Bardic music", "Use songs a number of times a day equal to the bard level.", "", None),
        (1, "Bardic knowledge", "Check for lore: bard level + Int modifier.", "Ex", None),
        (1, "Countersong", "Music counters sonic and language-dependent magic.", "Su", None),
        (1, "Fascinate", "Music holds creatures spellbound.", "Sp", None),
        (3, "Inspire competence", "An ally gets +2 on skill checks.", "Su", None),
        (6, "Suggestion (bard)", "Make a suggestion to a fascinated creature.", "Sp", None),
        (9, "Inspire greatness", "Allies gain 2 bonus Hit Dice and +2 attack.", "Su", None),
        (12, "Song of freedom", "Break enchantments with a minute of music.", "Sp", None),
        (15, "Inspire heroics", "An ally gets +4 on saves and +4 dodge to AC.", "Su", None),
        (18, "Mass suggestion", "Suggestion to every fascinated creature.", "Sp", None),
    ] + [(lvl, "Inspire courage +%d" % n, "Allies gain morale bonuses on attacks, damage and saves.", "Su",
          None) for n, lvl in enumerate([1, 8, 14, 20], 1)]
    f["Cleric"] = [
        (1, "Turn or rebuke undead", "Channel energy against undead 3 + Cha modifier times a day.", "Su", None),
        (1, "Aura (cleric)", "An aura of the deity's alignment.", "Ex", None),
        (1, "Spontaneous casting (cleric)", "Trade a prepared spell for a cure (or inflict) spell.", "", None),
        (1, "Domains", "Two domains: granted powers and one domain spell slot per spell level.", "", None),
    ]
    wild = [(lvl, "Wild shape %d/day" % n, "Turn into an animal and back.", "Su", None)
            for lvl, n in [(5, 1), (6, 2), (7, 3), (10, 4), (14, 5), (18, 6)]]
    f["Druid"] = wild + [
        (1, "Animal companion", "A loyal animal that grows with the druid.", "Ex", None),
        (1, "Nature sense", "+2 on Knowledge (nature) and Survival checks.", "Ex",
         [mod("V_Skill_Knowledgenature", 2), mod("V_Skill_Survival", 2)]),
        (1, "Wild empathy", "Improve an animal's attitude like Diplomacy.", "Ex", None),
        (2, "Woodland stride", "Move through undergrowth at normal speed.", "Ex", None),
        (3, "Trackless step", "Leaves no trail in natural surroundings.", "Ex", None),
        (4, "Resist nature's lure", "+4 on saves against fey spell-like abilities.", "Ex", None),
        (8, "Wild shape (Large)", "Wild shape into Large animals.", "Su", None),
        (9, "Venom immunity", "Immune to all poisons.", "Ex", None),
        (11, "Wild shape (Tiny)", "Wild shape into Tiny animals.", "Su", None),
        (12, "Wild shape (plant)", "Wild shape into plant creatures.", "Su", None),
        (13, "A thousand faces", "Change appearance at will.", "Su", None),
        (15, "Timeless body", "No penalties for ageing.", "Ex", None),
        (15, "Wild shape (Huge)", "Wild shape into Huge animals.", "Su", None),
        (16, "Wild shape (elemental 1/day)", "Wild shape into a small to large elemental.", "Su", None),
        (18, "Wild shape (elemental 2/day)", "Two elemental shapes a day.", "Su", None),
        (20, "Wild shape (elemental 3/day)", "Three elemental shapes a day, up to Huge.", "Su", None),
    ]
    f["Fighter"] = [(lvl, "Bonus feat (fighter)", "An extra feat from the fighter bonus feats.", "", None)
                    for lvl in [1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20]]
    f["Monk"] = [
        (1, "AC bonus (Wisdom)", "Adds Wisdom bonus to AC when unarmoured and unencumbered.", "Ex",
         [mod("AC", "Math.max(0, Wis_mod)", active=UNARMORED)]),
        (1, "Flurry of blows", "An extra unarmed attack at a penalty in a full attack.", "Ex", None),
        (1, "Unarmed strike (monk)", "Lethal unarmed strikes with monk damage.", "Ex", None),
        (1, "Bonus feat (monk)", "Improved Grapple or Stunning Fist.", "", None),
        (2, "Bonus feat (monk)", "Combat Reflexes or Deflect Arrows.", "", None),
        (2, "Evasion", "No damage on a successful Reflex save for half.", "Ex", None),
        (3, "Still mind", "+2 on saves against enchantments.", "Ex", None),
        (4, "Ki strike (magic)", "Unarmed strikes count as magic weapons.", "Su", None),
        (5, "Purity of body", "Immune to natural diseases.", "Ex", None),
        (6, "Bonus feat (monk)", "Improved Disarm or Improved Trip.", "", None),
        (7, "Wholeness of body", "Heal twice the monk level in hit points a day.", "Su", None),
        (9, "Improved evasion", "Half damage even on a failed Reflex save.", "Ex", None),
        (10, "Ki strike (lawful)", "Unarmed strikes count as lawful weapons.", "Su", None),
        (11, "Diamond body", "Immune to poisons.", "Su", None),
        (11, "Greater flurry", "A second extra attack in a flurry.", "Ex", None),
        (12, "Abundant step", "Dimension door once a day.", "Su", None),
        (13, "Diamond soul", "Spell resistance 10 + monk level.", "Ex", None),
        (15, "Quivering palm", "A touch that can slay once a week.", "Su", None),
        (16, "Ki strike (adamantine)", "Unarmed strikes count as adamantine.", "Su", None),
        (17, "Timeless body", "No penalties for ageing.", "Ex", None),
        (17, "Tongue of the sun and moon", "Speaks with any living creature.", "Ex", None),
        (19, "Empty body", "Become ethereal for rounds a day.", "Su", None),
        (20, "Perfect self", "Becomes an outsider with damage reduction 10/magic.", "", None),
    ] + [(lvl, "AC bonus +%d (monk)" % n, "Extra AC when unarmoured.", "Ex", [mod("AC", 1, active=UNARMORED)])
         for n, lvl in enumerate([5, 10, 15, 20], 1)] + [
        (lvl, "Fast movement +%d ft. (monk)" % (10 * n), "Speed grows when unarmoured.", "Ex",
         [mod("Speed", 10, active=UNARMORED)]) for n, lvl in enumerate([3, 6, 9, 12, 15, 18], 1)] + [
        (lvl, "Slow fall %s" % dist, "Falls count as shorter next to a wall.", "Ex", None)
        for lvl, dist in [(4, "20 ft."), (6, "30 ft."), (8, "40 ft."), (10, "50 ft."), (12, "60 ft."),
                          (14, "70 ft."), (16, "80 ft."), (18, "90 ft."), (20, "any distance")]] + [
        (lvl, "Unarmed damage %s" % dmg, "Damage of the monk's unarmed strike (Medium).", "Ex", None)
        for lvl, dmg in [(1, "1d6"), (4, "1d8"), (8, "1d10"), (12, "2d6"), (16, "2d8"), (20, "2d10")]] + [
        (lvl, "Flurry of blows %s" % pen, "Attack penalty in a flurry.", "Ex", None)
        for lvl, pen in [(1, "-2"), (5, "-1"), (9, "+0")]]
    f["Paladin"] = [
        (1, "Aura of good", "An aura of good like a cleric's.", "Ex", None),
        (1, "Detect evil (paladin)", "Detect evil at will.", "Sp", None),
        (2, "Divine grace", "Adds Charisma bonus to all saves.", "Su", [mod("Saves", "Math.max(0, Cha_mod)")]),
        (2, "Lay on hands", "Heal level x Cha bonus hit points a day.", "Su", None),
        (3, "Aura of courage", "Immune to fear; allies +4 against fear.", "Su", None),
        (3, "Divine health", "Immune to diseases.", "Ex", None),
        (4, "Turn undead (paladin)", "Turn undead as a cleric three levels lower.", "Su", None),
        (5, "Special mount", "Calls a celestial warhorse.", "Sp", None),
    ] + [(lvl, "Smite evil %d/day" % n, "+Cha to attack and +level to damage against evil.", "Su", None)
         for lvl, n in [(1, 1), (5, 2), (10, 3), (15, 4), (20, 5)]] + [
        (lvl, "Remove disease %d/week" % n, "Remove disease a number of times a week.", "Sp", None)
        for lvl, n in [(6, 1), (9, 2), (12, 3), (15, 4), (18, 5)]]
    f["Ranger"] = [
        (1, "Wild empathy", "Improve an animal's attitude like Diplomacy.", "Ex", None),
        (2, "Combat style", "Archery (Rapid Shot) or two-weapon (Two-Weapon Fighting).", "Ex", None),
        (3, "Endurance (bonus feat)", "Endurance as a bonus feat.", "", None),
        (4, "Animal companion (ranger)", "An animal companion as a druid of half the level.", "Ex", None),
        (6, "Improved combat style", "Manyshot or Improved Two-Weapon Fighting.", "Ex", None),
        (7, "Woodland stride", "Move through undergrowth at normal speed.", "Ex", None),
        (8, "Swift tracker", "Track at normal speed without penalty.", "Ex", None),
        (9, "Evasion", "No damage on a successful Reflex save for half.", "Ex", None),
        (11, "Combat style mastery", "Improved Precise Shot or Greater Two-Weapon Fighting.", "Ex", None),
        (13, "Camouflage", "Hide in any natural terrain.", "Ex", None),
        (17, "Hide in plain sight", "Hide while observed in natural terrain.", "Ex", None),
    ] + [(lvl, "Favored enemy (%s)" % nth, "+2 on some skill checks and damage against a chosen kind.", "Ex",
          None) for lvl, nth in [(1, "1st"), (5, "2nd"), (10, "3rd"), (15, "4th"), (20, "5th")]]
    f["Rogue"] = [
        (1, "Trapfinding", "Find and disarm magic traps.", "Ex", None),
        (2, "Evasion", "No damage on a successful Reflex save for half.", "Ex", None),
        (4, "Uncanny dodge", "Keeps Dexterity bonus to AC when caught flat-footed.", "Ex", None),
        (8, "Improved uncanny dodge", "Cannot be flanked.", "Ex", None),
    ] + [(lvl, "Sneak attack +%dd6" % n, "Extra damage against foes denied Dex or flanked.", "Ex", None)
         for n, lvl in enumerate([1, 3, 5, 7, 9, 11, 13, 15, 17, 19], 1)] + [
        (lvl, "Trap sense +%d" % n, "Bonus on Reflex saves and AC against traps.", "Ex", None)
        for n, lvl in enumerate([3, 6, 9, 12, 15, 18], 1)] + [
        (lvl, "Special ability (rogue)", "One of the advanced rogue talents.", "", None)
        for lvl in [10, 13, 16, 19]]
    f["Sorcerer"] = [(1, "Summon familiar", "Calls a small animal companion with magic ties.", "", None)]
    f["Wizard"] = [(1, "Summon familiar", "Calls a small animal companion with magic ties.", "", None)] + [
        (lvl, "Bonus feat (wizard)", "A metamagic, item creation or Spell Mastery feat.", "", None)
        for lvl in [5, 10, 15, 20]]
    f["Warrior"] = []
    return f


FIGHTER_FEATS = None  # filled in build(): fighter bonus feat list


def per_day_full(level):
    """Wizard/cleric/druid slots 1-9 (without cantrips)."""
    row = []
    for s in range(1, 10):
        k = level - (2 * s - 1)
        row.append(-1 if k < 0 else [1, 2, 2, 3, 3, 3][k] if k < 6 else 4)
    if level == 19:
        row[8] = 3
    if level == 20:
        row = [4] * 9
    return row


def sorcerer_per_day(level):
    row = [5 if level == 1 else 6]
    for s in range(1, 10):
        first = 1 if s == 1 else 2 * s
        k = level - first
        row.append(-1 if k < 0 else min(6, 3 + k))
    if level == 20:
        row[9] = 6
    return row


SORCERER_KNOWN = """4 2|5 2|5 3|6 3 1|6 4 2|7 4 2 1|7 5 3 2|8 5 3 2 1|8 5 4 3 2|9 5 4 3 2 1|9 5 5 4 3 2|9 5 5 4 3 2 1|
9 5 5 4 4 3 2|9 5 5 4 4 3 2 1|9 5 5 4 4 4 3 2|9 5 5 4 4 4 3 2 1|9 5 5 4 4 4 3 3 2|9 5 5 4 4 4 3 3 2 1|
9 5 5 4 4 4 3 3 3 2|9 5 5 4 4 4 3 3 3 3"""
BARD_PER_DAY = """2|3 0|3 1|3 2 0|3 3 1|3 3 2|3 3 2 0|3 3 3 1|3 3 3 2|3 3 3 2 0|3 3 3 3 1|3 3 3 3 2|3 3 3 3 2 0|
4 3 3 3 3 1|4 4 3 3 3 2|4 4 4 3 3 2 0|4 4 4 4 3 3 1|4 4 4 4 4 3 2|4 4 4 4 4 4 3|4 4 4 4 4 4 4"""
BARD_KNOWN = """4|5 2|6 3|6 3 2|6 4 3|6 4 3|6 4 4 2|6 4 4 3|6 4 4 3|6 4 4 4 2|6 4 4 4 3|6 4 4 4 3|6 4 4 4 4 2|
6 4 4 4 4 3|6 4 4 4 4 3|6 5 4 4 4 4 2|6 5 5 4 4 4 3|6 5 5 5 4 4 3|6 5 5 5 5 4 4|6 5 5 5 5 5 4"""
HALF_CASTER = """|||0|0|1|1|1 0|1 0|1 1|1 1 0|1 1 1|1 1 1|2 1 1 0|2 1 1 1|2 2 1 1|2 2 2 1|3 2 2 1|3 3 3 2|3 3 3 3"""


def table_rows(text):
    rows = [r.strip() for r in text.replace("\n", "").split("|")]
    assert len(rows) == 20, text
    return [[int(n) for n in r.split()] for r in rows]


def pad(row, first=0):
    """Ten values for spell levels 0-9; levels not listed are -1."""
    full = [-1] * first + row
    return full + [-1] * (10 - len(full))


def spell_tables():
    """Per casting class: 20 rows of (per day [10], known [10])."""
    t = {}
    for name in ("Wizard", "Cleric", "Druid"):
        rows = []
        for level in range(1, 21):
            if name == "Wizard":
                zero = 3 if level == 1 else 4
            else:
                zero = 3 if level == 1 else 4 if level <= 3 else 5 if level <= 6 else 6
            rows.append(([zero] + per_day_full(level), [0] * 10))
        t[name] = rows
    known = table_rows(SORCERER_KNOWN)
    t["Sorcerer"] = [(sorcerer_per_day(level), pad(known[level - 1])) for level in range(1, 21)]
    per_day, bard_known = table_rows(BARD_PER_DAY), table_rows(BARD_KNOWN)
    t["Bard"] = [(pad(per_day[i]), pad(bard_known[i])) for i in range(20)]
    half = table_rows(HALF_CASTER)
    for name in ("Paladin", "Ranger"):
        t[name] = [(pad(half[i], 1), [0] * 10) for i in range(20)]
    return t


def base_attack(column, level):
    return level if column == 1 else level * 3 // 4 if column == 2 else level // 2


def base_save(good, level):
    return 2 + level // 2 if good else level // 3


CLASS_NAMES = [c[0] for c in CLASSES]
SPELL_TABLES = spell_tables()


def build(fighter_feats):
    tables = {n: Table(n) for n in ("classes", "class_skills", "class_features", "class_feats",
                                    "spell_classes", "spell_class_memo")}
    features = feature_table()
    feature_id = 1
    expected = {}
    all_skills = list(SKILL_ID)
    for name, hd, column, saves, points, ability, prepares, known, alignment, line in CLASSES:
        class_skills = CLASS_SKILLS[name]
        for skill in class_skills:
            assert skill in SKILL_ID, skill
        cross = [s for s in all_skills if s not in class_skills]
        pairs = {"V_Class": name_list(class_skills), "V_Cross": name_list(cross),
                 "V_Proficiency": PROFICIENCY[name],
                 "V_CasterStart": "4" if name in ("Paladin", "Ranger") else None,
                 "V_DomainSlots": "1" if name == "Cleric" else None,
                 "V_FeatChoice": name_list(fighter_feats) if name == "Fighter" else None,
                 # NPC classes count a level less in the challenge rating.
                 "V_NPC": "1" if name == "Warrior" else None}
        tables["classes"].add(name=name, desc=line, Descrip=line, HD=hd, AttackColumn=column,
                              SavesGood=saves, SkillPts=str(points), Alignment=alignment, spellAtt=ability,
                              SpellMemorize=prepares, KnownSpellLimits=known, IsPrestige=False, IsKit=False,
                              Source="Core", InSource=True, Vars=vars_memo(pairs))
        for skill in class_skills:
            tables["class_skills"].add(Class_ID=name, skill_id=SKILL_ID[skill])
        for feat, sub in CLASS_FEATS[name]:
            tables["class_feats"].add(Class_id=name, Feat_id=FEAT_ID[feat], SubType=sub or None)
        for level, feature, short, kind, mods in sorted(features[name], key=lambda f: f[0]):
            ability_id = ABILITIES.get(feature, short, kind, "Class", name, mods=mods)
            tables["class_features"].add(ID=feature_id, Class_ID=name, Level=level, Ab_ID=ability_id)
            feature_id += 1
        if name in SPELL_TABLES:
            tables["spell_classes"].add(Class_ID=name)
            for level, (per_day, known_row) in enumerate(SPELL_TABLES[name], 1):
                values = {"Memoriz_%d" % i: v for i, v in enumerate(per_day)}
                values.update({"Know_%d" % i: v for i, v in enumerate(known_row)})
                tables["spell_class_memo"].add(Class_ID=name, Level=level, **values)
        good = saves.split(",")
        expected[name] = {str(level): {
            "BAB": base_attack(column, level),
            "Fort": base_save("Fort" in good, level), "Ref": base_save("Ref" in good, level),
            "Will": base_save("Will" in good, level),
            "SpellsPerDay": SPELL_TABLES[name][level - 1][0] if name in SPELL_TABLES else None,
        } for level in (1, 5, 10, 20)}
    tables["classes"].extra["expected"] = expected
    return tables
