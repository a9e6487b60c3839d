"""Creature types, the seven core races and the templates."""
from common import Table, MODS, ABILITIES, CAT_RACE, mod, skill_var, vars_memo
from feats import FEAT_ID
from monsters import SPECIAL

# name, HD, attack column, good saves, skill points, description
RACE_TYPES = [
    ("Aberration", "d8", 2, "Will", "2", "Strange bodies and alien minds."),
    ("Animal", "d8", 2, "Fort,Ref", "2", "Natural creatures with animal intelligence."),
    ("Construct", "d10", 2, "", "2", "Made things brought to life; no Con, bonus hp by size."),
    ("Dragon", "d12", 1, "Fort,Ref,Will", "6", "Winged reptiles of great might and magic."),
    ("Elemental", "d8", 2, "", "2", "Beings of one element; good saves depend on the element."),
    ("Fey", "d6", 3, "Ref,Will", "6", "Creatures tied to nature and its places."),
    ("Giant", "d8", 2, "Fort", "2", "Humanoid shapes of great size and strength."),
    ("Humanoid", "d8", 2, "", "2", "Two arms, two legs, one head; most have class levels instead of racial HD."),
    ("Magical Beast", "d10", 1, "Fort,Ref", "2", "Animal-like creatures with supernatural powers."),
    ("Monstrous Humanoid", "d8", 1, "Ref,Will", "2", "Humanoids with monstrous features."),
    ("Ooze", "d10", 2, "", "2", "Mindless amorphous creatures."),
    ("Outsider", "d8", 1, "Fort,Ref,Will", "8", "Beings from other planes."),
    ("Plant", "d8", 2, "Fort", "2", "Vegetable creatures."),
    ("Undead", "d12", 3, "Will", "4", "Once-living creatures animated by negative energy; no Con."),
    ("Vermin", "d8", 2, "Fort", "2", "Insects, spiders and the like; mindless."),
]


def racial_skills(pairs):
    return [mod(skill_var(name), value, "racial") for name, value in pairs]


DARKVISION = ("Darkvision 60 ft.", "Sees in the dark up to 60 ft., in black and white.", "Ex")
LOWLIGHT = ("Low-light vision", "Sees twice as far as a human in poor light.", "Ex")

# name, subtype, size, speed, adjustments (Str..Cha), favoured class, languages, traits, modifiers, feats
CORE = [
    ("Human", "Human", "Medium", 30, (0, 0, 0, 0, 0, 0), "Any", "Common",
     [("Bonus feat (human)", "One extra feat at 1st level.", ""),
      ("Skilled (human)", "Four extra skill points at 1st level and one more each level.", "")],
     [mod("V_FeatsBonus", 1), mod("V_SkillPts", 1)], []),
    ("Dwarf", "Dwarf", "Medium", 20, (0, 0, 2, 0, 0, -2), "Fighter", "Common, Dwarven",
     [DARKVISION, ("Stonecunning", "+2 to notice unusual stonework; searches it as if actively looking.", "Ex"),
      ("Stability", "+4 against bull rush and trip while standing on the ground.", "Ex"),
      ("Dwarven resilience", "+2 on saves against poison, spells and spell-like effects.", "Ex"),
      ("Hatred (dwarf)", "+1 on attacks against orcs and goblinoids.", "Ex"),
      ("Defensive training (giants)", "+4 dodge bonus to AC against giants.", "Ex"),
      ("Steady (dwarf)", "Speed is not reduced by medium or heavy armour or load.", "Ex"),
      ("Weapon familiarity (dwarf)", "Dwarven waraxes and urgroshes count as martial weapons.", "Ex"),
      ("Stone and metal lore (dwarf)", "+2 on Appraise and Craft checks for stone or metal items.", "Ex")],
     [], []),
    ("Elf", "Elf", "Medium", 30, (0, 2, -2, 0, 0, 0), "Wizard", "Common, Elven",
     [LOWLIGHT, ("Immunity to sleep", "Immune to magic sleep; +2 on saves against enchantments.", "Ex"),
      ("Keen senses (elf)", "+2 on Listen, Search and Spot; notices secret doors by passing near.", "Ex")],
     racial_skills([("Listen", 2), ("Search", 2), ("Spot", 2)]),
     [("Martial Weapon Proficiency", w) for w in ("Longsword", "Rapier", "Longbow", "Composite longbow",
                                                  "Shortbow", "Composite shortbow")]),
    ("Gnome", "Gnome", "Small", 20, (-2, 0, 2, 0, 0, 0), "Bard", "Common, Gnome",
     [LOWLIGHT, ("Illusion resistance (gnome)", "+2 on saves against illusions; +1 to DCs of its illusions.", "Ex"),
      ("Hatred (gnome)", "+1 on attacks against kobolds and goblinoids.", "Ex"),
      ("Defensive training (giants)", "+4 dodge bonus to AC against giants.", "Ex"),
      ("Gnome magic", "Speak with animals (burrowing mammals) 1/day; with Cha 10+ also dancing lights, ghost "
                      "sound and prestidigitation 1/day.", "Sp"),
      ("Weapon familiarity (gnome)", "Gnome hooked hammers count as martial weapons.", "Ex"),
      ("Keen nose (gnome)", "+2 on Craft (alchemy) checks.", "Ex")],
     racial_skills([("Listen", 2), ("Craft (alchemy)", 2)]), []),
    ("Half-Elf", "Elf", "Medium", 30, (0, 0, 0, 0, 0, 0), "Any", "Common, Elven",
     [LOWLIGHT, ("Immunity to sleep", "Immune to magic sleep; +2 on saves against enchantments.", "Ex"),
      ("Elven blood", "Counts as an elf for effects related to race.", "Ex")],
     racial_skills([("Listen", 1), ("Search", 1), ("Spot", 1), ("Diplomacy", 2), ("Gather Information", 2)]), []),
    ("Half-Orc", "Orc", "Medium", 30, (2, 0, 0, -2, 0, -2), "Barbarian", "Common, Orc",
     [DARKVISION, ("Orc blood", "Counts as an orc for effects related to race.", "Ex")], [], []),
    ("Halfling", "Halfling", "Small", 20, (-2, 2, 0, 0, 0, 0), "Rogue", "Common, Halfling",
     [("Fearless (halfling)", "+2 morale bonus on saves against fear.", "Ex"),
      ("Thrown weapon skill (halfling)", "+1 on attacks with thrown weapons and slings.", "Ex")],
     racial_skills([("Climb", 2), ("Jump", 2), ("Move Silently", 2), ("Listen", 2)]) + [mod("Saves", 1, "racial"),
                                                                                         mod("V_Thrown", 1, "racial")],
     []),
]

# name, type, description, Vars
TEMPLATES = [
    ("Skeleton", "Undead", "An animated skeleton of a corporeal creature.",
     {"V_TemplateType": "Undead", "V_TemplateHD": "d12", "V_TemplateDex": "+2", "V_TemplateCon": "none",
      "V_TemplateInt": "none", "V_TemplateWis": "10", "V_TemplateCha": "1", "V_TemplateFeats": "Improved Initiative",
      "V_TemplateNatural": "Tiny 0, Small 1, Medium 2, Large 2, Huge 3", "V_TemplateDR": "5/bludgeoning",
      "V_TemplateImmune": "Cold", "V_TemplateSaves": "Will",
      "V_TemplateCR": "by HD: 1/2 HD 1/6, 1 HD 1/3, 2-3 HD 1, 4-5 HD 2, 6-7 HD 3, 8-9 HD 4"}),
    ("Zombie", "Undead", "A slow, shambling animated corpse.",
     {"V_TemplateType": "Undead", "V_TemplateHD": "d12", "V_TemplateHDTimes": "2", "V_TemplateStr": "+2",
      "V_TemplateDex": "-2", "V_TemplateCon": "none", "V_TemplateInt": "none", "V_TemplateWis": "10",
      "V_TemplateCha": "1", "V_TemplateFeats": "Toughness", "V_TemplateNatural": "Small 1, Medium 2, Large 3, Huge 4",
      "V_TemplateDR": "5/slashing", "V_TemplateSaves": "Will", "V_TemplateSpecial": "Single actions only",
      "V_TemplateCR": "by HD: 2 HD 1/2, 4 HD 1, 6 HD 2, 8-10 HD 3, 12-14 HD 4"}),
    ("Celestial", "Magical Beast", "A creature of the upper planes (animals and vermin become magical beasts).",
     {"V_TemplateType": "Magical Beast (animals and vermin only)", "V_TemplateSmite": "Smite evil 1/day (+HD damage)",
      "V_TemplateDR": "5/magic at 4-11 HD, 10/magic at 12+ HD",
      "V_TemplateResist": "Acid, cold and electricity 5 (10 at 8+ HD)", "V_TemplateSR": "HD + 5 (max 25)",
      "V_TemplateIntMin": "3", "V_TemplateCR": "+1 at 4-7 HD, +2 at 8+ HD"}),
    ("Fiendish", "Magical Beast", "A creature of the lower planes (animals and vermin become magical beasts).",
     {"V_TemplateType": "Magical Beast (animals and vermin only)", "V_TemplateSmite": "Smite good 1/day (+HD damage)",
      "V_TemplateDR": "5/magic at 4-11 HD, 10/magic at 12+ HD",
      "V_TemplateResist": "Cold and fire 5 (10 at 8+ HD)", "V_TemplateSR": "HD + 5 (max 25)",
      "V_TemplateIntMin": "3", "V_TemplateCR": "+1 at 4-7 HD, +2 at 8+ HD"}),
]

RACE_TYPE = {t[0]: t for t in RACE_TYPES}

# The traits every creature of a type has (shared with the bestiary's abilities).
TYPE_TRAITS = {
    "Animal": ["Low-light vision"], "Construct": ["Darkvision 60 ft.", "Low-light vision", "Construct traits"],
    "Dragon": ["Darkvision 60 ft.", "Low-light vision"], "Magical Beast": ["Darkvision 60 ft.", "Low-light vision"],
    "Monstrous Humanoid": ["Darkvision 60 ft."], "Ooze": ["Ooze traits"], "Outsider": ["Darkvision 60 ft."],
    "Undead": ["Darkvision 60 ft.", "Undead traits"], "Vermin": ["Darkvision 60 ft.", "Vermin traits"],
}


def sign(value):
    return "%+d" % value if value else "0"


def build():
    t = {n: Table(n) for n in ("race_type", "raceType_ab", "race", "race_ab", "race_feats", "race_template")}
    for name, hd, column, saves, points, desc in RACE_TYPES:
        t["race_type"].add(Name=name, HD=hd, AttackColumn=column, SavesGood=saves, SkillPts=points,
                           Feats="1+HD/3", Desc=desc)
        for trait in TYPE_TRAITS.get(name, []):
            kind_of, short = SPECIAL[trait]
            t["raceType_ab"].add(RaceType=name, Ab_ID=ABILITIES.get(trait, short, kind_of, "Race", "Monsters"))
    stems = ("Str", "Dex", "Con", "Intel", "Wis", "Cha")
    words = ("Str", "Dex", "Con", "Int", "Wis", "Cha")
    for number, (name, sub, size, speed, adjust, favoured, languages, traits, mods, feats) in enumerate(CORE, 1):
        values = {"%s_adj" % stem: sign(a) for stem, a in zip(stems, adjust)}
        text = ", ".join("%s %s" % (w, sign(a)) for w, a in zip(words, adjust) if a) or "None"
        t["race"].add(ID=number, Name=name, TypeDef="Humanoid", TypeRace=sub, Size_base=size, Speed_base=speed,
                      Speed="%d ft." % speed, Level=0, ac_base=0, AbilityAdj=text, FavouredClass=favoured,
                      Languages=languages, IsCharacterRace=True, IsTemplate=False, HasClasses=True,
                      AdvanceClass=True, AdvanceRace=False, Source="Core", InSource=True,
                      Desc="%s: %s size, speed %d ft.; %s." % (name, size.lower(), speed, text),
                      Modifiers=MODS.memo(CAT_RACE, number, name, mods), **values)
        for trait, short, kind in traits:
            t["race_ab"].add(Race_id=number, Ab_ID=ABILITIES.get(trait, short, kind, "Race", name), Type="Racial")
        for feat, sub_type in feats:
            t["race_feats"].add(race_id=number, feat_id=FEAT_ID[feat], SubType=sub_type)
    for number, (name, kind, desc, pairs) in enumerate(TEMPLATES, 20):
        memo = vars_memo(pairs)
        t["race"].add(ID=number, Name=name, TypeDef=kind, Desc=desc, Vars=memo, IsTemplate=True,
                      IsCharacterRace=False, Source="Core", InSource=True)
        t["race_template"].add(Name=name, Desc=desc, Vars=memo, ID=number)
    return t
