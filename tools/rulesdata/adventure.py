"""A short sample adventure: a party of four 1st-level characters and the creatures of its first encounters."""
from feats import FEAT_ID, FEAT_MODIFIERS
from skills import SKILL_ID
from spells import SPELL_ID
from classes import SPELL_TABLES, CLASSES
from common import MODS, ROOT
from items import effect_group

import base64
import os
import sys

sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_starter_map  # noqa: E402

ADVENTURE = {
    "Name": "The Barrow on Thorn Hill",
    "Introduction": "Shepherds of Ashford have lost sheep, and a boy swears he saw lights on Thorn Hill, where an "
                    "old chieftain lies in his barrow. The village elder asks the party to find out why.",
    "Synopsis": "Goblins driven from the hills by hunger have dug into the barrow and woken its guardians. "
                "Wolves that follow the goblins prowl the slopes.",
    "Hooks": "The elder offers 50 gp; the chieftain's grave goods are said to be rich; the boy is missing.",
    "Encounters": "1. Wolves on the hill (two wolves, EL 3). 2. Goblin lookouts at the barrow mouth (four "
                  "goblins, EL 2). 3. The burial hall: three skeletons and a zombie rise when the seal is broken "
                  "(EL 2).",
    "Conclusion": "With the guardians laid to rest and the goblins gone, the barrow is quiet. The boy is found "
                  "hiding in the goblins' camp.",
    "Credits": "Written for this program; rules from the System Reference Document 3.5 (Open Game License 1.0a).",
}

LINK = "http://veldrakon-notes/"


def link(title, kind, number):
    """A link to a notes entry as the program writes it into a note."""
    return "%s <%s%s:%d> " % (title, LINK, kind, number)


def rtf(*paragraphs):
    """A note as rich text: each paragraph a string, or a list of strings for a bulleted list."""
    def escape(text):
        return text.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}")
    body = []
    for paragraph in paragraphs:
        if isinstance(paragraph, list):
            body += ["{\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'95}}\\fi-360\\li360 %s\\par\\pard "
                     % escape(item) for item in paragraph]
        else:
            body.append("%s\\par " % escape(paragraph))
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + "".join(body) + "}"


# The campaign encyclopaedia (Adventure -1) and the sample adventure's notes (Adventure 1): ID, title,
# adventure, parent, order, note. Links join them both ways.
NOTES = [
    (1, "Ashford", -1, 0, 5, rtf("A village of shepherds below Thorn Hill, forty families and a mill.",
                                 ["Its elder: " + link("Elder Maren", "encyc", 2),
                                  "What brings the party: " + link("Arrival in Ashford", "adv", 11)])),
    (2, "Elder Maren", -1, 1, 5, rtf("The village elder, stern and fair. She offers 50 gp for news of the "
                                     "lights on the hill. Lives in " + link("Ashford", "encyc", 1) + ".")),
    (3, "Thorn Hill", -1, 0, 10, rtf("A bare hill east of " + link("Ashford", "encyc", 1) + "with a grassy "
                                     "mound: the barrow of " + link("Chieftain Hrodgar", "encyc", 4) + ".")),
    (4, "Chieftain Hrodgar", -1, 3, 5, rtf("An old chieftain buried with his guards. His grave goods are "
                                           "said to be rich. See " + link("The seal", "adv", 13) + ".")),
    (5, "Goblins of the hills", -1, 0, 15, rtf("Hungry goblins driven out of the hills; four keep watch at "
                                               "the barrow. See " + link("The barrow door", "adv", 12) + ".")),
    (11, "Arrival in Ashford", 1, 0, 5, rtf("The party reaches " + link("Ashford", "encyc", 1) + "at dusk. "
                                            + link("Elder Maren", "encyc", 2) + "asks them to look into the "
                                            "lights on the hill.")),
    (12, "The barrow door", 1, 0, 10, rtf("A stone door on the east side of " + link("Thorn Hill", "encyc", 3)
                                          + ". " + link("Goblins of the hills", "encyc", 5) + "keep watch.")),
    (13, "The seal", 1, 12, 5, rtf("Breaking the seal wakes the guardians of "
                                   + link("Chieftain Hrodgar", "encyc", 4) + ".")),
]

# The adventure's default group, where creatures made at the table go: never the party's own group, so that
# adding the party's group to an encounter brings no monster along.
NEW_CREATURES_GROUP = 5
GROUPS = [(1, "The party", 0.0), (2, "Encounter 1: Wolves on the hill", 3.0),
          (3, "Encounter 2: Goblin lookouts", 2.0), (4, "Encounter 3: The barrow guardians", 2.0),
          (NEW_CREATURES_GROUP, "New creatures", 0.0)]
# Timed effects at the start: creature, kind of source, name, duration, seconds until it ends, description.
TIMED_CONDITIONS = [
    (2004, "Effect", "Torch", "1h", 3600, "A lit torch: bright light 20 ft. It burns out after an hour."),
    (2002, "Spell", "Light", "10m", 600, "An object shines like a torch for 10 minutes per caster level."),
    (2101, "Condition", "Dazed", "1", 6, "Dazed by a blow: no actions for a round."),
    (2102, "Condition", "Shaken", "3", 18, "Shaken by the cleric's turning: -2 on attacks, saves and checks."),
]

# Where each monster of the encounters stands on the hill's map (feet; ten feet a square, y upward).
PLACES = {
    "Wolf": lambda n: dict(loc_x=150.0 + 5.0 * n, loc_y=90.0),
    "Goblin": lambda n: dict(loc_x=160.0 + 5.0 * ((n - 1) % 2), loc_y=85.0 - 15.0 * ((n - 1) // 2)),
    "Human warrior skeleton": lambda n: dict(loc_x=125.0 + 10.0 * (n - 1), loc_y=82.0),
    "Human commoner zombie": lambda n: dict(loc_x=135.0, loc_y=68.0),
}
LOCATIONS = [
    ("Barrow Door", 155.0, 75.0, "An iron door in the ring of stone, facing east.",
     "Locked; the goblins have the key."),
    ("Burial Hall", 135.0, 75.0, "A flagged hall under the mound.", "The guardians rise when the seal breaks."),
]
ENCOUNTERS = [(2, "Wolf", 2), (3, "Goblin", 4), (4, "Human warrior skeleton", 3), (4, "Human commoner zombie", 1)]

# name, race id, class, alignment, scores before racial adjustments, feats, skills (name, ranks), gear,
# first-level hit points, spells known by level
PARTY = [
    ("Tharn Ironhand", 1, "Fighter", "LG", (16, 13, 14, 10, 12, 8),
     ["Power Attack", "Cleave", "Weapon Focus:Longsword"], [("Climb", 4), ("Intimidate", 4), ("Ride", 4)],
     ["Chainmail", "Heavy steel shield", "Longsword", "Javelin", "Backpack", "Trail rations (per day)"], 10, {}),
    ("Brena Stonefist", 2, "Cleric", "NG", (14, 10, 12, 10, 15, 12), ["Combat Casting"],
     [("Concentration", 4), ("Heal", 4)],
     ["Scale mail", "Heavy wooden shield", "Heavy mace", "Light crossbow", "Crossbow bolts (10)",
      "Wooden holy symbol", "Healer's kit"], 8,
     {0: ["Cure Minor Wounds", "Detect Magic", "Light"], 1: ["Bless", "Protection from Evil"]}),
    ("Pip Underbough", 7, "Rogue", "CG", (10, 15, 12, 14, 10, 12), ["Weapon Finesse"],
     [(s, 4) for s in ("Hide", "Move Silently", "Open Lock", "Disable Device", "Search", "Spot", "Listen", "Tumble",
                       "Sleight of Hand", "Bluff")],
     ["Leather armor", "Short sword", "Shortbow", "Arrows (20)", "Thieves' tools", "Sack"], 6, {}),
    ("Aelis Varanthil", 3, "Wizard", "CN", (8, 14, 14, 16, 12, 10), ["Improved Initiative"],
     [("Concentration", 4), ("Spellcraft", 4), ("Knowledge (arcana)", 4), ("Decipher Script", 4),
      ("Knowledge (history)", 4)],
     ["Quarterstaff", "Light crossbow", "Crossbow bolts (10)", "Spellbook (blank)", "Spell component pouch"], 4,
     {0: ["Acid Splash", "Detect Magic", "Light", "Mage Hand", "Ray of Frost", "Read Magic"],
      1: ["Magic Missile", "Sleep", "Mage Armor", "Shield", "Color Spray"]}),
]
# The party's figures worked out by hand (racial adjustments, size, armour and its speed, feats).
PARTY_FIGURES = {
    2001: {"Hp": 12, "AC": 18, "Touch": 11, "FlatFooted": 17, "Init": 1, "BAB": 1, "Grapple": 4, "Fort": 4,
           "Ref": 1, "Will": 1, "Speed": 20, "Attacks": [["Longsword +5 (1d8+3)"], ["Javelin +2 (1d6+3)"]]},
    2002: {"Hp": 10, "AC": 16, "Touch": 10, "FlatFooted": 16, "Init": 0, "BAB": 0, "Grapple": 2, "Fort": 4,
           "Ref": 0, "Will": 4, "Speed": 20, "Attacks": [["Heavy mace +2 (1d8+2)"], ["Light crossbow +0 (1d8)"]]},
    2003: {"Hp": 7, "AC": 16, "Touch": 14, "FlatFooted": 13, "Init": 3, "BAB": 0, "Grapple": -5, "Fort": 2,
           "Ref": 6, "Will": 1, "Speed": 20, "Attacks": [["Short sword +4 (1d4-1)"], ["Shortbow +4 (1d4)"]]},
    2004: {"Hp": 5, "AC": 13, "Touch": 13, "FlatFooted": 10, "Init": 7, "BAB": 0, "Grapple": -1, "Fort": 1,
           "Ref": 3, "Will": 3, "Speed": 30, "Attacks": [["Quarterstaff -1 (1d6-1)"], ["Light crossbow +3 (1d8)"]]},
}
# Their skill totals by hand: ranks, key ability, armour check penalty (the fighter's chainmail and shield
# -7; the halfling's leather armour none, and her gear made for her size, 12.5 lb., is a light load for her
# Strength 8: 19.5 lb.), size (Hide) and racial bonuses (the halfling's Listen and Move Silently).
PARTY_SKILLS = {
    2001: {"Climb": 0, "Intimidate": 3, "Ride": 5},
    2002: {"Concentration": 6, "Heal": 6},
    2003: {"Hide": 11, "Move Silently": 9, "Open Lock": 7, "Disable Device": 6, "Search": 6, "Spot": 4,
           "Listen": 6, "Tumble": 7, "Sleight of Hand": 7, "Bluff": 5},
    2004: {"Concentration": 5, "Spellcraft": 7, "Knowledge (arcana)": 7, "Decipher Script": 7,
           "Knowledge (history)": 7},
}
STEMS = ("Str", "Dex", "Con", "Intel", "Wis", "Cha")
RACE_ADJUST = {1: (0,) * 6, 2: (0, 0, 2, 0, 0, -2), 3: (0, 2, -2, 0, 0, 0), 7: (-2, 2, 0, 0, 0, 0)}
SIZE = {1: "Medium", 2: "Medium", 3: "Medium", 7: "Small"}
SPEED = {1: 30, 2: 20, 3: 30, 7: 20}
CLASS_ROW = {c[0]: c for c in CLASSES}


def spells_per_day(klass, score):
    """A 1st-level caster's spells per day (0 where none): the class's table, the bonus spells of its key
    ability score and a cleric's domain slot."""
    modifier = (score - 10) // 2
    result = []
    for level, base in enumerate(SPELL_TABLES[klass][0][0]):
        if base < 0 or score < 10 + level:
            result.append(0)
            continue
        bonus = (modifier - level) // 4 + 1 if 0 < level <= modifier else 0
        result.append(base + bonus + (1 if klass == "Cleric" and level > 0 else 0))
    return result


def build(b):
    t = b.t
    t["adventure"].add(ID=1, CurrentMap=1, DefaultMap=1, DefaultGroup=NEW_CREATURES_GROUP, **ADVENTURE)
    # The picture is drawn from the tile-map editor's sheets; stored as PNG, as the program keeps pictures.
    picture = base64.b64encode(make_starter_map.picture(os.path.join(ROOT, "content"))).decode("ascii")
    t["maps"].add(Map_ID=1, Adv_ID=1, map="Thorn Hill", Bitmap=picture, IsBMP=True, scale=make_starter_map.SCALE,
                  x_start=0.0, y_start=0.0, x_end=200.0, y_end=150.0, width=make_starter_map.WIDTH,
                  height=make_starter_map.HEIGHT,
                  PlayerNotes="A bare hill with a grassy mound and a stone door on its east side.",
                  DMnotes="Wolves on the slope, goblins at the door, the guardians in the burial hall.")
    for number, title, adventure, parent, order, note in NOTES:
        t["Knowledge"].add(ID=number, Entry=title, Adventure=adventure, Parent=parent, Order=order, Note=note,
                           Source="Core", InSource=True)
    for number, name, level in GROUPS:
        t["groups"].add(ID=number, Name=name, AdvID=1, MapID=1, IsActive=number == 1, EL=level)
    for offset, (name, race, klass, align, scores, feats, skills, gear, hp, spells) in enumerate(PARTY):
        being = 2001 + offset
        adjusted = [s + a for s, a in zip(scores, RACE_ADJUST[race])]
        values = {"%s_base" % stem: score for stem, score in zip(STEMS, scores)}
        values.update({stem: score for stem, score in zip(STEMS, adjusted)})
        die = CLASS_ROW[klass][1]
        t["being"].add(ID=being, Name=name, race_id=race, size=SIZE[race], Alignment=align, Speed_base=SPEED[race],
                       ClassDesc="%s 1" % klass, Class_HD="1%s" % die, hd="1%s" % die, Level=1, Hp_base=hp,
                       Hp_damage=0, Hp_subdual=0, Activ=1,
                       IsPureCharacter=True, Id_adventure=1, group_id=1, InEncounter=0, PlayerEncounter=10, Xp=0, ac_base=0,
                       # The party stands on the hill's map, before the barrow's door, so the list shows it.
                       Id_map=1, loc_x=170.0 + 5.0 * (offset % 2), loc_y=70.0 + 5.0 * (offset // 2),
                       **values)
        # Every rank bought is of a class skill (a point a rank), so the points spent are the ranks.
        t["char_classes"].add(being_id=being, Class_ID=klass, Level=1, level_base=1, hp_rolls_base=str(hp),
                              AttackColumn=CLASS_ROW[klass][2], can_advance=True, ClassDesc=klass,
                              Skill_pts_spent=sum(ranks for _, ranks in skills))
        for feat in feats:
            feat_name, _, sub = feat.partition(":")
            t["char_feats"].add(char_id=being, feat_id=FEAT_ID[feat_name], SubType=sub or None, RepeatNo=1,
                                Active=True, From="Chosen", Include=True, Modifiers=FEAT_MODIFIERS[feat_name])
        for skill, ranks in skills:
            t["char_skills"].add(Creat_id=being, skill_id=SKILL_ID[skill], Ranks=ranks, RanksFull=float(ranks),
                                 From="Class", ClassSpending="%s=%d\r\n" % (klass, ranks))
        instances = {}
        for item in gear:
            instances[item] = b.item_inst
            row = b.item_row(item)
            t["itemInst"].add(ID=b.item_inst, OwnerCreatID=being, OriginItemID=row["ID"], Name=item, OrigName=item,
                              TypeItem=row["TypeItem"], SubType=row["SubType"],
                              isActive="E" if row["TypeItem"] in ("Weapon", "Armor", "Shield") else "C", Qty=1,
                              IsWeapon=row["IsWeapon"], weight=row["Weight"], Cost=row["Cost"], CostOrig=row["Cost"],
                              Vars=row.get("Vars"), EffectsGroup=effect_group(row["TypeItem"]),
                              Modifiers=MODS.memo(2, b.item_inst, item, b.item_mods(item)))
            b.item_inst += 1
        # One routine per weapon, as the figures list them, so the sheet's attacks page shows them.
        for routine in PARTY_FIGURES[being]["Attacks"]:
            weapon = routine[0].rsplit(" ", 2)[0]
            b.add_attack_routine(being, weapon, [(instances[weapon], weapon, routine[0], False, 1)])
        if spells:
            per_day = spells_per_day(klass, adjusted[STEMS.index({"Int": "Intel"}.get(CLASS_ROW[klass][5], CLASS_ROW[klass][5]))])
            t["creat_spell_class"].add(Creat_id=being, Class_ID=klass, Class_Level=1, LevelAdjust=0,
                                       **{"Memoriz_%d" % i: v for i, v in enumerate(per_day)})
            for level, names in spells.items():
                for spell in names:
                    t["spells_known"].add(Creat_id=being, Class_ID=klass, Level=level,
                                          Spell_id=SPELL_ID[spell.lower()], Num=0, CasterLevel=1)
    for being, figures in PARTY_FIGURES.items():
        b.expected[str(being)] = dict(figures, Skills=PARTY_SKILLS[being])
    # A few timed effects on the party and the wolves, so that moving the game clock shows them ending. The
    # clock starts at midnight of the campaign's first day (36526); a round is 6 seconds.
    start = 36526.0
    for being, src, name, duration, seconds, desc in TIMED_CONDITIONS:
        t["beingConditions"].add(BeingID=being, Src=src, SrcID=0, Expiry=start, Active=True, Name=name,
                                 Desc=desc, Trigger=False, DeleteOnExpire=True, RoundsLeft=0.0,
                                 Duration=duration, ExpireTime=round((start * 86400 + seconds) * 1000) / 86400000.0)
    being = 2101
    for group, monster, count in ENCOUNTERS:
        race_id, m, fig, hp_base = b.race_of[monster]
        for number in range(1, count + 1):
            b.add_creature(being, m, race_id, fig, hp_base, name="%s %d" % (monster, number), adventure=1,
                           group=group)
            # Every monster has its place on the hill's map: the wolves prowl the slope, the goblins watch the
            # barrow's door and its guardians wait in the burial hall.
            b.t["being"].rows[-1].update(Id_map=1, PlayerEncounter=11, **PLACES[monster](number))
            being += 1
    # The places of the map that the encounters happen at (IDs from the record-ID range of the sample).
    for number, (name, x, y, players, dm) in enumerate(LOCATIONS):
        t["map_loc"].add(ID=2901 + number, MapID=1, Name=name, Loc_x=x, Loc_y=y, Loc_z=0.0, PlayerNotes=players,
                         DMnotes=dm)
