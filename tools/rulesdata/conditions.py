"""The d20 conditions with their effects as modifiers and their usual durations."""
from common import Table, MODS, CAT_CONDITION, mod, skill_var, vars_memo

STR_DEX_SKILLS = ["Balance", "Climb", "Escape Artist", "Hide", "Jump", "Move Silently", "Open Lock", "Ride",
                  "Sleight of Hand", "Swim", "Tumble", "Use Rope"]
FEAR = [mod("V_Attack", -2), mod("Saves", -2), mod("Checks", -2)]
CANNOT_ACT = "Can_Act"
HELPLESS_MODS = [mod("Dex", 0, adjust="Set", rank=9)]

# name, description, modifiers, creature flags cleared, Vars (duration and flags)
CONDITIONS = [
    ("Ability Damaged", "Lost points of an ability score; they return at 1 a day.", [], "", {"V_Duration": "1d"}),
    ("Ability Drained", "Permanently lost points of an ability score.", [], "", {"V_Duration": "N/A"}),
    ("Blinded", "Cannot see: -2 AC, loses Dex bonus to AC, -4 on Str and Dex skill checks, half speed, "
                "everything has total concealment.",
     [mod("AC", -2)] + [mod(skill_var(s), -4) for s in STR_DEX_SKILLS], "",
     {"V_Duration": "N/A", "V_LosesDex": 1, "V_MoveHalf": 1}),
    ("Blown Away", "Knocked down and rolled 1d4 x 10 ft. by wind, taking 1d4 nonlethal per 10 ft.", [], "",
     {"V_Duration": "1"}),
    ("Checked", "Held back by wind; cannot move forward.", [], "", {"V_Duration": "1"}),
    ("Confused", "Acts at random: d% each round decides to act normally, babble, flee or attack.", [], "",
     {"V_Duration": "N/A"}),
    ("Cowering", "Frozen in fear: no actions, -2 AC, loses Dex bonus to AC.", [mod("AC", -2)], CANNOT_ACT,
     {"V_Duration": "N/A", "V_LosesDex": 1}),
    ("Dazed", "Can take no actions but keeps its AC.", [], CANNOT_ACT, {"V_Duration": "1"}),
    ("Dazzled", "-1 on attack rolls, Search and Spot checks.",
     [mod("V_Attack", -1), mod(skill_var("Search"), -1), mod(skill_var("Spot"), -1)], "", {"V_Duration": "1m"}),
    ("Dead", "Hit points -10 or lower, or Con 0, or slain outright.", [], CANNOT_ACT + ",Can_Defend",
     {"V_Duration": "N/A"}),
    ("Deafened", "Cannot hear: -4 on initiative, 20% failure on spells with verbal components.",
     [mod("Init_mod", -4)], "", {"V_Duration": "N/A"}),
    ("Disabled", "At 0 hit points: one move or standard action a round; a strenuous action deals 1 damage.", [],
     "Can_ActFull", {"V_Duration": "N/A"}),
    ("Dying", "Between -1 and -9 hit points: unconscious, loses 1 hp a round unless it stabilises.", [],
     CANNOT_ACT + ",Can_Defend", {"V_Duration": "N/A", "V_LosesDex": 1}),
    ("Energy Drained", "Each negative level: -1 on attacks, saves, skill and ability checks, -5 hp, -1 effective "
                       "level.", [mod("V_Attack", -1), mod("Saves", -1), mod("Checks", -1), mod("Hp", -5)], "",
     {"V_Duration": "1d"}),
    ("Entangled", "-2 on attack rolls, -4 Dex, half speed; cannot run or charge.",
     [mod("V_Attack", -2), mod("Dex", -4)], "", {"V_Duration": "N/A", "V_MoveHalf": 1}),
    ("Exhausted", "-6 Str and Dex, half speed; an hour of rest makes it fatigued.",
     [mod("Str", -6), mod("Dex", -6)], "", {"V_Duration": "1h", "V_MoveHalf": 1}),
    ("Fascinated", "Stands or sits quietly, taking no actions; -4 on Listen and Spot checks.",
     [mod(skill_var("Listen"), -4), mod(skill_var("Spot"), -4)], CANNOT_ACT, {"V_Duration": "N/A"}),
    ("Fatigued", "-2 Str and Dex; cannot run or charge; 8 hours of rest end it.", [mod("Str", -2), mod("Dex", -2)],
     "", {"V_Duration": "8h"}),
    ("Flat-Footed", "Has not acted yet in combat: loses Dex bonus to AC, no attacks of opportunity.", [], "",
     {"V_Duration": "1", "V_LosesDex": 1}),
    ("Frightened", "Flees from the source of fear; -2 on attacks, saves, skill and ability checks.", FEAR, "",
     {"V_Duration": "N/A"}),
    ("Grappling", "Held in a grapple: no threatened squares, loses Dex bonus to AC against others.", [], "",
     {"V_Duration": "N/A"}),
    ("Helpless", "Paralysed, held, bound, asleep or unconscious: Dex counts as 0, open to a coup de grace.",
     HELPLESS_MODS, CANNOT_ACT + ",Can_Defend", {"V_Duration": "N/A", "V_LosesDex": 1}),
    ("Incorporeal", "No physical body: immune to nonmagical attacks, 50% miss chance from magic ones.", [], "",
     {"V_Duration": "N/A"}),
    ("Invisible", "Cannot be seen: +2 on attack rolls, foes lose their Dex bonus to AC against it.",
     [mod("V_Attack", 2)], "", {"V_Duration": "N/A"}),
    ("Knocked Down", "Knocked prone by a strong force.", [mod("Melee", -4)], "", {"V_Duration": "1"}),
    ("Nauseated", "Can take only a single move action a round; cannot attack, cast or concentrate.", [],
     "Can_ActFull", {"V_Duration": "1"}),
    ("Panicked", "Drops what it holds and flees; -2 on saves, skill and ability checks; cowers if cornered.",
     [mod("Saves", -2), mod("Checks", -2)], "", {"V_Duration": "N/A"}),
    ("Paralyzed", "Frozen in place: Str and Dex count as 0, helpless.",
     [mod("Str", 0, adjust="Set", rank=9), mod("Dex", 0, adjust="Set", rank=9)], CANNOT_ACT + ",Can_Defend",
     {"V_Duration": "N/A", "V_LosesDex": 1}),
    ("Petrified", "Turned to stone; unconscious.", [], CANNOT_ACT + ",Can_Defend", {"V_Duration": "N/A"}),
    ("Pinned", "Held immobile in a grapple: loses Dex bonus to AC, -4 AC against others.", [], "Can_ActFull",
     {"V_Duration": "1", "V_LosesDex": 1}),
    ("Prone", "Lying on the ground: -4 on melee attacks; +4 AC against ranged, -4 AC against melee attacks.",
     [mod("Melee", -4)], "", {"V_Duration": "N/A"}),
    ("Shaken", "-2 on attack rolls, saves, skill and ability checks.", FEAR, "", {"V_Duration": "N/A"}),
    ("Sickened", "-2 on attack and weapon damage rolls, saves, skill and ability checks.",
     FEAR + [mod("V_Damage", -2)], "", {"V_Duration": "N/A"}),
    ("Stable", "Unconscious at -1 to -9 hit points but no longer losing hit points.", [],
     CANNOT_ACT + ",Can_Defend", {"V_Duration": "N/A", "V_LosesDex": 1}),
    ("Staggered", "At 0 hit points or with nonlethal damage equal to its hp: one move or standard action a round.",
     [], "Can_ActFull", {"V_Duration": "N/A"}),
    ("Stunned", "Drops what it holds, takes no actions, -2 AC, loses Dex bonus to AC.", [mod("AC", -2)],
     CANNOT_ACT, {"V_Duration": "1", "V_LosesDex": 1}),
    ("Turned", "Undead driven off by positive energy: flees for 10 rounds, cowers if it cannot.", [], "",
     {"V_Duration": "10"}),
    ("Unconscious", "Knocked out and helpless.", HELPLESS_MODS, CANNOT_ACT + ",Can_Defend",
     {"V_Duration": "N/A", "V_LosesDex": 1}),
]


def build():
    table = Table("conditions")
    for number, (name, desc, mods, flags, pairs) in enumerate(CONDITIONS, 1):
        table.add(ID=number, Name=name, Desc=desc, FieldEffect=flags or None, Expr2=vars_memo(pairs),
                  Modifiers=MODS.memo(CAT_CONDITION, number, name, mods))
    return table
