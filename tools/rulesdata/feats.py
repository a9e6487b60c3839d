"""Core feats: prerequisites (text and expression), benefits, and unconditional effects as modifiers."""
from common import Table, MODS, CAT_FEAT, mod, skill_var, vars_memo

WEAPON_CHOICE = "a weapon the creature is proficient with"
SCHOOLS = ["Abjuration", "Conjuration", "Divination", "Enchantment", "Evocation", "Illusion",
           "Necromancy", "Transmutation"]


def skills2(a, b):
    return [mod(skill_var(a), 2), mod(skill_var(b), 2)]


# name, type, prerequisites (tokens), benefit, options
#   tokens: "Str 13" ability, "BAB 4", "CL 3" caster level, "Fighter 4" class level, "Ride 1" ranks,
#   "Turn" can turn undead, "Level 6" character level; anything else is a feat name.
#   options: multi (may repeat), sub (taken for a choice), subs (closed choice list), mods, effect
FEATS = [
    ("Acrobatic", "General", [], "+2 on Jump and Tumble checks.", {"mods": skills2("Jump", "Tumble")}),
    ("Agile", "General", [], "+2 on Balance and Escape Artist checks.",
     {"mods": skills2("Balance", "Escape Artist")}),
    ("Alertness", "General", [], "+2 on Listen and Spot checks.", {"mods": skills2("Listen", "Spot")}),
    ("Animal Affinity", "General", [], "+2 on Handle Animal and Ride checks.",
     {"mods": skills2("Handle Animal", "Ride")}),
    ("Armor Proficiency (Light)", "General", [], "No armour check penalty on attack rolls in light armour.", {}),
    ("Armor Proficiency (Medium)", "General", ["Armor Proficiency (Light)"],
     "No armour check penalty on attack rolls in medium armour.", {}),
    ("Armor Proficiency (Heavy)", "General", ["Armor Proficiency (Light)", "Armor Proficiency (Medium)"],
     "No armour check penalty on attack rolls in heavy armour.", {}),
    ("Athletic", "General", [], "+2 on Climb and Swim checks.", {"mods": skills2("Climb", "Swim")}),
    ("Augment Summoning", "General", ["Spell Focus"],
     "Summoned creatures get +4 Strength and +4 Constitution.", {}),
    ("Blind-Fight", "Fighter", [], "Reroll miss chances from concealment; no penalty against invisible foes in melee.",
     {}),
    ("Brew Potion", "Item Creation", ["CL 3"], "Brew potions of spells of 3rd level or lower.", {}),
    ("Cleave", "Fighter", ["Str 13", "Power Attack"],
     "After dropping a foe in melee, make one extra attack against an adjacent foe.", {}),
    ("Combat Casting", "General", [], "+4 on Concentration checks to cast defensively or while grappled.",
     {"effect": "ConcentrationDefensive+4"}),
    ("Combat Expertise", "Fighter", ["Int 13"],
     "Trade up to 5 points of melee attack bonus for the same dodge bonus to AC.", {"effect": "CombatExpertise"}),
    ("Combat Reflexes", "Fighter", [], "Extra attacks of opportunity equal to the Dexterity bonus.",
     {"effect": "CombatReflexes"}),
    ("Craft Magic Arms and Armor", "Item Creation", ["CL 5"], "Make magic weapons, armour and shields.", {}),
    ("Craft Rod", "Item Creation", ["CL 9"], "Make magic rods.", {}),
    ("Craft Staff", "Item Creation", ["CL 12"], "Make magic staffs.", {}),
    ("Craft Wand", "Item Creation", ["CL 5"], "Make wands of spells of 4th level or lower.", {}),
    ("Craft Wondrous Item", "Item Creation", ["CL 3"], "Make wondrous items.", {}),
    ("Deceitful", "General", [], "+2 on Disguise and Forgery checks.", {"mods": skills2("Disguise", "Forgery")}),
    ("Deflect Arrows", "Fighter", ["Dex 13", "Improved Unarmed Strike"],
     "Once a round deflect a ranged weapon attack that would hit.", {}),
    ("Deft Hands", "General", [], "+2 on Sleight of Hand and Use Rope checks.",
     {"mods": skills2("Sleight of Hand", "Use Rope")}),
    ("Diehard", "General", ["Endurance"], "Stay conscious and act while between -1 and -9 hit points.", {}),
    ("Diligent", "General", [], "+2 on Appraise and Decipher Script checks.",
     {"mods": skills2("Appraise", "Decipher Script")}),
    ("Dodge", "Fighter", ["Dex 13"], "+1 dodge bonus to AC against one chosen foe.",
     {"effect": "DodgeOneFoe+1"}),
    ("Empower Spell", "Metamagic", [], "Variable numbers of a spell are increased by half; slot +2 levels.", {}),
    ("Endurance", "General", [], "+4 on checks and saves against fatigue, starvation, heat and cold; sleep in light or medium armour.",
     {}),
    ("Enlarge Spell", "Metamagic", [], "Double a spell's range; slot +1 level.", {}),
    ("Eschew Materials", "General", [], "Cast without material components worth 1 gp or less.", {}),
    ("Exotic Weapon Proficiency", "Fighter", ["BAB 1"], "Attack normally with one exotic weapon.",
     {"multi": True, "sub": True}),
    ("Extend Spell", "Metamagic", [], "Double a spell's duration; slot +1 level.", {}),
    ("Extra Turning", "General", ["Turn"], "Four more turning attempts a day.", {"multi": True}),
    ("Far Shot", "Fighter", ["Point Blank Shot"], "Range increments of ranged weapons are half again as long.", {}),
    ("Forge Ring", "Item Creation", ["CL 12"], "Make magic rings.", {}),
    ("Great Cleave", "Fighter", ["Str 13", "Cleave", "Power Attack", "BAB 4"],
     "Cleave without limit of times per round.", {}),
    ("Great Fortitude", "General", [], "+2 on Fortitude saves.", {"mods": [mod("Fort", 2)]}),
    ("Greater Spell Focus", "General", ["Spell Focus"], "+1 more to save DCs of one school.",
     {"multi": True, "sub": True, "subs": SCHOOLS}),
    ("Greater Spell Penetration", "General", ["Spell Penetration"],
     "+2 more on caster level checks to beat spell resistance.", {}),
    ("Greater Two-Weapon Fighting", "Fighter", ["Dex 19", "Improved Two-Weapon Fighting", "Two-Weapon Fighting",
                                                "BAB 11"], "A third off-hand attack at -10.", {}),
    ("Greater Weapon Focus", "Fighter", ["Weapon Focus", "Fighter 8"], "+1 more on attacks with the chosen weapon.",
     {"multi": True, "sub": True, "effect": "WeaponAttack+1"}),
    ("Greater Weapon Specialization", "Fighter", ["Greater Weapon Focus", "Weapon Focus", "Weapon Specialization",
                                                  "Fighter 12"], "+2 more damage with the chosen weapon.",
     {"multi": True, "sub": True, "effect": "WeaponDamage+2"}),
    ("Heighten Spell", "Metamagic", [], "Cast a spell as if of a higher level.", {}),
    ("Improved Bull Rush", "Fighter", ["Str 13", "Power Attack"], "+4 on bull rush; no attack of opportunity.", {}),
    ("Improved Counterspell", "General", [], "Counter with a spell of the same school one level higher.", {}),
    ("Improved Critical", "Fighter", ["BAB 8"], "Double the threat range of the chosen weapon.",
     {"multi": True, "sub": True, "effect": "WeaponThreatDouble"}),
    ("Improved Disarm", "Fighter", ["Int 13", "Combat Expertise"], "+4 on disarm; no attack of opportunity.", {}),
    ("Improved Feint", "Fighter", ["Int 13", "Combat Expertise"], "Feint as a move action.", {}),
    ("Improved Grapple", "Fighter", ["Dex 13", "Improved Unarmed Strike"],
     "+4 on grapple checks; no attack of opportunity.", {"mods": [mod("V_Grapple", 4)]}),
    ("Improved Initiative", "Fighter", [], "+4 on initiative checks.", {"mods": [mod("Init_mod", 4)]}),
    ("Improved Overrun", "Fighter", ["Str 13", "Power Attack"], "+4 on overrun; the foe cannot avoid you.", {}),
    ("Improved Precise Shot", "Fighter", ["Dex 19", "Point Blank Shot", "Precise Shot", "BAB 11"],
     "Ranged attacks ignore cover and concealment short of total.", {}),
    ("Improved Shield Bash", "Fighter", ["Shield Proficiency"], "Keep the shield's AC bonus when bashing.", {}),
    ("Improved Sunder", "Fighter", ["Str 13", "Power Attack"], "+4 on sunder; no attack of opportunity.", {}),
    ("Improved Trip", "Fighter", ["Int 13", "Combat Expertise"], "+4 on trip; a free attack on a tripped foe.", {}),
    ("Improved Turning", "General", ["Turn"], "Turn or rebuke as if one level higher.", {}),
    ("Improved Two-Weapon Fighting", "Fighter", ["Dex 17", "Two-Weapon Fighting", "BAB 6"],
     "A second off-hand attack at -5.", {}),
    ("Improved Unarmed Strike", "Fighter", [], "Unarmed attacks are armed and may deal lethal damage.", {}),
    ("Investigator", "General", [], "+2 on Gather Information and Search checks.",
     {"mods": skills2("Gather Information", "Search")}),
    ("Iron Will", "General", [], "+2 on Will saves.", {"mods": [mod("Will", 2)]}),
    ("Leadership", "General", ["Level 6"], "Attract a cohort and followers.", {}),
    ("Lightning Reflexes", "General", [], "+2 on Reflex saves.", {"mods": [mod("Ref", 2)]}),
    ("Magical Aptitude", "General", [], "+2 on Spellcraft and Use Magic Device checks.",
     {"mods": skills2("Spellcraft", "Use Magic Device")}),
    ("Manyshot", "Fighter", ["Dex 17", "Point Blank Shot", "Rapid Shot", "BAB 6"],
     "Fire two or more arrows at once at one foe.", {}),
    ("Martial Weapon Proficiency", "General", [], "Attack normally with one martial weapon.",
     {"multi": True, "sub": True}),
    ("Maximize Spell", "Metamagic", [], "Variable numbers of a spell are maximised; slot +3 levels.", {}),
    ("Mobility", "Fighter", ["Dex 13", "Dodge"], "+4 dodge bonus to AC against attacks of opportunity from moving.",
     {}),
    ("Mounted Archery", "Fighter", ["Ride 1", "Mounted Combat"], "Halve the penalty for ranged attacks while mounted.",
     {}),
    ("Mounted Combat", "Fighter", ["Ride 1"], "Once a round negate a hit on the mount with a Ride check.", {}),
    ("Multiattack", "Monster", [], "Secondary natural attacks take only -2 instead of -5.",
     {"effect": "SecondaryNatural-2"}),
    ("Natural Spell", "General", ["Wis 13", "Druid 5"], "Cast spells while in wild shape.", {}),
    ("Negotiator", "General", [], "+2 on Diplomacy and Sense Motive checks.",
     {"mods": skills2("Diplomacy", "Sense Motive")}),
    ("Nimble Fingers", "General", [], "+2 on Disable Device and Open Lock checks.",
     {"mods": skills2("Disable Device", "Open Lock")}),
    ("Persuasive", "General", [], "+2 on Bluff and Intimidate checks.", {"mods": skills2("Bluff", "Intimidate")}),
    ("Point Blank Shot", "Fighter", [], "+1 on ranged attack and damage rolls within 30 feet.",
     {"effect": "PointBlank+1"}),
    ("Power Attack", "Fighter", ["Str 13"],
     "Trade melee attack bonus for damage (double with a two-handed weapon).", {"effect": "PowerAttack"}),
    ("Precise Shot", "Fighter", ["Point Blank Shot"], "No -4 penalty for shooting into melee.", {}),
    ("Quick Draw", "Fighter", ["BAB 1"], "Draw a weapon as a free action.", {}),
    ("Quicken Spell", "Metamagic", [], "Cast a spell as a free action; slot +4 levels.", {}),
    ("Rapid Reload", "Fighter", [], "Reload a crossbow faster.", {"multi": True, "sub": True,
                                                                  "subs": ["Hand crossbow", "Light crossbow",
                                                                           "Heavy crossbow"]}),
    ("Rapid Shot", "Fighter", ["Dex 13", "Point Blank Shot"], "One extra ranged attack at the highest bonus; all at -2.",
     {}),
    ("Ride-By Attack", "Fighter", ["Ride 1", "Mounted Combat"], "Move before and after a mounted charge.", {}),
    ("Run", "General", [], "Run at five times speed; +4 on Jump with a running start.", {}),
    ("Scribe Scroll", "Item Creation", ["CL 1"], "Scribe scrolls of spells you know.", {}),
    ("Self-Sufficient", "General", [], "+2 on Heal and Survival checks.", {"mods": skills2("Heal", "Survival")}),
    ("Shield Proficiency", "General", [], "No armour check penalty on attack rolls with a shield.", {}),
    ("Shot on the Run", "Fighter", ["Dex 13", "Dodge", "Mobility", "Point Blank Shot", "BAB 4"],
     "Move before and after a ranged attack.", {}),
    ("Silent Spell", "Metamagic", [], "Cast without verbal components; slot +1 level.", {}),
    ("Simple Weapon Proficiency", "General", [], "Attack normally with all simple weapons.", {}),
    ("Skill Focus", "General", [], "+3 on checks of one skill.", {"multi": True, "sub": True,
                                                                   "effect": "Skill+3"}),
    ("Snatch Arrows", "Fighter", ["Dex 15", "Deflect Arrows", "Improved Unarmed Strike"],
     "Catch a deflected arrow or thrown weapon.", {}),
    ("Spell Focus", "General", [], "+1 on save DCs of spells of one school.",
     {"multi": True, "sub": True, "subs": SCHOOLS}),
    ("Spell Mastery", "Special", ["Wizard 1"], "Prepare some spells without a spellbook.", {"multi": True}),
    ("Spell Penetration", "General", [], "+2 on caster level checks to beat spell resistance.", {}),
    ("Spirited Charge", "Fighter", ["Ride 1", "Mounted Combat", "Ride-By Attack"],
     "Double damage with a mounted charge (triple with a lance).", {}),
    ("Spring Attack", "Fighter", ["Dex 13", "Dodge", "Mobility", "BAB 4"],
     "Move before and after a melee attack.", {}),
    ("Stealthy", "General", [], "+2 on Hide and Move Silently checks.", {"mods": skills2("Hide", "Move Silently")}),
    ("Still Spell", "Metamagic", [], "Cast without somatic components; slot +1 level.", {}),
    ("Stunning Fist", "Fighter", ["Dex 13", "Wis 13", "Improved Unarmed Strike", "BAB 8"],
     "An unarmed hit can stun the foe for a round (Fortitude negates).", {}),
    ("Toughness", "General", [], "+3 hit points.", {"multi": True, "mods": [mod("Hp", 3)]}),
    ("Tower Shield Proficiency", "General", ["Shield Proficiency"], "Use a tower shield without attack penalty.", {}),
    ("Track", "General", [], "Follow tracks with Survival checks.", {}),
    ("Trample", "Fighter", ["Ride 1", "Mounted Combat"], "An overrun foe cannot avoid you; the mount may hoof it.",
     {}),
    ("Two-Weapon Defense", "Fighter", ["Dex 15", "Two-Weapon Fighting"],
     "+1 shield bonus to AC when fighting with two weapons.", {}),
    ("Two-Weapon Fighting", "Fighter", ["Dex 15"], "Lower the penalties for fighting with two weapons.", {}),
    ("Weapon Finesse", "Fighter", ["BAB 1"], "Use Dexterity instead of Strength on attack rolls with light weapons.",
     {"effect": "WeaponFinesse"}),
    ("Weapon Focus", "Fighter", ["BAB 1"], "+1 on attack rolls with the chosen weapon.",
     {"multi": True, "sub": True, "effect": "WeaponAttack+1"}),
    ("Weapon Specialization", "Fighter", ["Weapon Focus", "Fighter 4"], "+2 on damage rolls with the chosen weapon.",
     {"multi": True, "sub": True, "effect": "WeaponDamage+2"}),
    ("Whirlwind Attack", "Fighter", ["Dex 13", "Int 13", "Combat Expertise", "Dodge", "Mobility", "Spring Attack",
                                     "BAB 4"], "One melee attack against every foe in reach.", {}),
    ("Widen Spell", "Metamagic", [], "Double a spell's area; slot +3 levels.", {}),
]

ABILITY_WORDS = {"Str": "Str", "Dex": "Dex", "Con": "Con", "Int": "Intel", "Wis": "Wis", "Cha": "Cha"}
CLASSES = {"Fighter", "Wizard", "Druid"}
FEAT_ID = {}
# Each feat's modifier lines, which a creature's feat row carries as the program copies them.
FEAT_MODIFIERS = {}


def prerequisite(tokens):
    texts, exprs = [], []
    for token in tokens:
        word, _, number = token.rpartition(" ")
        if word in ABILITY_WORDS and number.isdigit():
            texts.append("%s %s" % (word, number))
            exprs.append("%s >= %s" % (ABILITY_WORDS[word], number))
        elif word == "BAB":
            texts.append("base attack bonus +%s" % number)
            exprs.append("Melee_Base >= %s" % number)
        elif word == "CL":
            texts.append("caster level %s" % number)
            exprs.append("V_CasterLevel >= %s" % number)
        elif word in CLASSES:
            texts.append("%s level %s" % (word.lower(), number))
            exprs.append("V_ClassLevel_%s >= %s" % (word, number))
        elif word == "Ride":
            texts.append("Ride %s rank" % number)
            exprs.append("V_Ranks_Ride >= %s" % number)
        elif word == "Level":
            texts.append("character level %s" % number)
            exprs.append("Level >= %s" % number)
        elif token == "Turn":
            texts.append("able to turn or rebuke undead")
            exprs.append("V_CanTurn == 1")
        else:
            assert token in [f[0] for f in FEATS], token
            texts.append(token)
            exprs.append('HasFeat("%s")' % token)
    return ", ".join(texts) or None, " && ".join(exprs) or None


def build():
    table = Table("feats")
    for number, (name, kind, tokens, benefit, options) in enumerate(FEATS, 1):
        FEAT_ID[name] = number
        FEAT_MODIFIERS[name] = MODS.memo(CAT_FEAT, number, name, options.get("mods", []))
        text, expr = prerequisite(tokens)
        pairs = {"V_SubTypes": ":".join(options["subs"]) if "subs" in options else None,
                 "V_Effect": options.get("effect")}
        table.add(ID=number, name=name, TypeFeat=kind, Benefit=benefit, PreReq=text, ExprPreReq=expr,
                  Multiples=options.get("multi", False), HasSubTypes=options.get("sub", False),
                  Modifiers=FEAT_MODIFIERS[name],
                  Vars=vars_memo(pairs) or None, Source="Core", InSource=True)
    return table
