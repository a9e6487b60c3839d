"""Skills of the core rules: key ability, untrained use, armour check penalty, synergies."""
from common import Table, vars_memo, name_list

KNOWLEDGE = [
    ("arcana", ["Spellcraft"]),
    ("architecture and engineering", []),
    ("dungeoneering", []),
    ("geography", []),
    ("history", []),
    ("local", ["Gather Information"]),
    ("nature", []),
    ("nobility and royalty", ["Diplomacy"]),
    ("religion", []),
    ("the planes", []),
]

# name, ability, untrained, armour check, synergy targets, description
SKILLS = [
    ("Appraise", "Int", True, False, [], "Judge the worth of goods and treasure."),
    ("Balance", "Dex", True, True, [], "Keep your footing on narrow, slippery or uneven ground."),
    ("Bluff", "Cha", True, False, ["Diplomacy", "Intimidate", "Sleight of Hand"],
     "Make others believe what is not so, or feint in combat."),
    ("Climb", "Str", True, True, [], "Scale walls, cliffs and ropes."),
    ("Concentration", "Con", True, False, [], "Keep your mind on a spell or task despite distraction."),
    ("Craft", "Int", True, False, [], "Make things of one trade (each trade a sub-skill)."),
    ("Decipher Script", "Int", False, False, [],
     "Read unfamiliar writing, ciphers and old scripts."),
    ("Diplomacy", "Cha", True, False, [], "Change others' attitudes, negotiate and persuade."),
    ("Disable Device", "Int", False, False, [], "Disarm traps and jam or sabotage mechanisms."),
    ("Disguise", "Cha", True, False, [], "Change your appearance."),
    ("Escape Artist", "Dex", True, True, [], "Slip bonds, manacles and grapples."),
    ("Forgery", "Int", True, False, [], "Make and detect false documents."),
    ("Gather Information", "Cha", True, False, [], "Learn news and rumours among the locals."),
    ("Handle Animal", "Cha", False, False, ["Ride"], "Command, train and rear animals."),
    ("Heal", "Wis", True, False, [], "Give first aid, treat wounds, poison and disease."),
    ("Hide", "Dex", True, True, [], "Stay unseen."),
    ("Intimidate", "Cha", True, False, [], "Frighten or demoralise others."),
    ("Jump", "Str", True, True, ["Tumble"], "Leap across gaps or over obstacles."),
] + [("Knowledge (%s)" % field, "Int", False, False, synergy, "Lore of %s." % field)
     for field, synergy in KNOWLEDGE] + [
    ("Listen", "Wis", True, False, [], "Hear approaching foes and faint noises."),
    ("Move Silently", "Dex", True, True, [], "Move without a sound."),
    ("Open Lock", "Dex", False, False, [], "Pick locks with thieves' tools."),
    ("Perform", "Cha", True, False, [], "Entertain with one art form (each a sub-skill)."),
    ("Profession", "Wis", False, False, [], "Earn a living at a trade (each a sub-skill)."),
    ("Ride", "Dex", True, False, [], "Ride a mount and fight from the saddle."),
    ("Search", "Int", True, False, [], "Find hidden doors, traps and details."),
    ("Sense Motive", "Wis", True, False, ["Diplomacy"], "Sense lies, hidden messages and intent."),
    ("Sleight of Hand", "Dex", False, True, [], "Pick pockets, palm objects and hide weapons."),
    ("Speak Language", "", False, False, [], "Each rank buys one language."),
    ("Spellcraft", "Int", False, False, [], "Identify spells and magic effects."),
    ("Spot", "Wis", True, False, [], "See hidden or distant creatures and details."),
    ("Survival", "Wis", True, False, ["Knowledge (nature)"], "Follow tracks, forage and find your way."),
    ("Swim", "Str", True, True, [], "Swim in calm or rough water."),
    ("Tumble", "Dex", False, True, ["Balance", "Jump"], "Roll past foes and soften falls."),
    ("Use Magic Device", "Cha", False, False, [], "Activate magic items you could not use."),
    ("Use Rope", "Dex", True, False, [], "Tie knots and secure ropes."),
]

# Synergies that hold only for some uses of the target skill: named with the use, shown but not counted.
SYNERGY_WHEN = {
    "Bluff": ["Disguise (acting in character)"],
    "Craft": ["Appraise (items of that craft)"],
    "Decipher Script": ["Use Magic Device (scrolls)"],
    "Escape Artist": ["Use Rope (bindings)"],
    "Knowledge (architecture and engineering)": ["Search (secret doors)"],
    "Knowledge (dungeoneering)": ["Survival (underground)"],
    "Knowledge (geography)": ["Survival (keeping from getting lost)"],
    "Knowledge (nature)": ["Survival (in natural surroundings)"],
    "Knowledge (the planes)": ["Survival (on other planes)"],
    "Search": ["Survival (following tracks)"],
    "Spellcraft": ["Use Magic Device (scrolls)"],
    "Use Magic Device": ["Spellcraft (deciphering scrolls)"],
    "Use Rope": ["Climb (with a rope)", "Escape Artist (rope bonds)"],
}

SUBSKILLS = {
    "Craft": ["alchemy", "armorsmithing", "bowmaking", "carpentry", "leatherworking", "stonemasonry",
              "trapmaking", "weaponsmithing"],
    "Perform": ["act", "comedy", "dance", "keyboard instruments", "oratory", "percussion instruments",
                "string instruments", "wind instruments", "sing"],
    "Profession": ["cook", "farmer", "fisherman", "guide", "herbalist", "hunter", "innkeeper", "miner",
                   "sailor", "scribe"],
}

SKILL_ID = {}


def build():
    table = Table("skills")
    for number, (name, ability, untrained, armour, synergy, desc) in enumerate(SKILLS, 1):
        SKILL_ID[name] = number
        subs = SUBSKILLS.get(name)
        pairs = {"V_Synergy": name_list(synergy) if synergy else None,
                 "V_SynergyWhen": name_list(SYNERGY_WHEN[name]) if name in SYNERGY_WHEN else None,
                 "V_ArmorCheckTimes": "2" if name == "Swim" else None}
        table.add(ID=number, Name=name, att=ability, desc=desc, Source="Core", InSource=True,
                  Untrained=untrained, ArmourCheck=armour, ClassOnly=False, Multiples=subs is not None,
                  SubSkills="".join(s + "\r\n" for s in subs) if subs else None,
                  Vars=vars_memo(pairs) or None)
    return table


ALL_KNOWLEDGE = ["Knowledge (%s)" % field for field, _ in KNOWLEDGE]
