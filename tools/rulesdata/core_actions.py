"""The d20 core actions of a turn (the actionSec table): the pop-up menu the turn windows choose from.

Rows that are not actions head their group; the rule library builds an action from its Type: "Attack",
"Full Attack" and "Charge" attack with the creature's current weapon, the others are taken without a roll.
ID 2 is the single attack the battle map's "Target + Attack" runs.
"""
from common import Table

# ID, name, type, group, major action, provokes an attack of opportunity, description
GROUPS = [
    (1, "Standard Action", "A standard action: one per turn, besides a move action."),
    (10, "Full-Round Action", "Takes the whole turn; only a 5-foot step may go with it."),
    (20, "Move Action", "A move action: one per turn, or two when no standard action is taken."),
    (30, "Other", "Actions that take no time of their own or change when the creature acts."),
]

ACTIONS = [
    (2, "Attack", "Attack", "Standard Action", True, False,
     "A single attack with the weapon in hand: a d20 plus the attack bonus against the target's armour class."),
    (3, "Cast a Spell", "Cast", "Standard Action", True, True,
     "Casts a spell of one standard action (choose it on the Spells page of the turn window). Casting "
     "provokes attacks of opportunity unless cast defensively (Concentration DC 15 + spell level)."),
    (4, "Use Item", "Use Item", "Standard Action", True, True,
     "Activates a wand, scroll, potion or other item (choose it on the Items page of the turn window)."),
    (5, "Total Defence", "Total Defence", "Standard Action", True, False,
     "No attack this turn: +4 dodge bonus to armour class until the creature's next turn."),
    (6, "Ready", "Ready", "Standard Action", True, False,
     "Prepares a standard, move or free action to take when a stated trigger happens before the next turn."),
    (11, "Full Attack", "Full Attack", "Full-Round Action", True, False,
     "Every attack the creature's base attack bonus and weapons allow, one after the other."),
    (12, "Charge", "Charge", "Full-Round Action", True, False,
     "Moves up to twice its speed in a straight line and attacks once with +2 on the roll; -2 to armour "
     "class until the next turn."),
    (13, "Withdraw", "Withdraw", "Full-Round Action", True, False,
     "Moves up to twice its speed; the square it starts in is not threatened by the foes it can see."),
    (14, "Run", "Run", "Full-Round Action", True, True,
     "Moves four times its speed in a straight line (three times in heavy armour); loses its Dex bonus to "
     "armour class."),
    (21, "Move", "Move", "Move Action", False, True, "Moves up to its speed."),
    (22, "Stand Up", "Stand Up", "Move Action", False, True, "Stands up from lying prone."),
    (23, "Draw or Sheathe Weapon", "Draw Weapon", "Move Action", False, False,
     "Draws or puts away a weapon (a free action with a base attack bonus of +1 or more while moving)."),
    (31, "5-foot Step", "Step", "Other", False, False,
     "Moves 5 feet without provoking attacks of opportunity, when it moves no other distance this round."),
    (32, "Delay", "Delay", "Other", False, False,
     "Acts later in the round, at the point the game master chooses."),
    (33, "Free Action", "Free", "Other", False, False, "Speaks, drops an item or lets go of a spell it holds."),
]


# The rule library's expression that offers an action to the current creature only when it holds.
AVAILABLE = {3: "knowsSpells()"}


def build():
    table = Table("actionSec")
    rows = [(i, name, "", "", False, False, False, desc) for i, name, desc in GROUPS]
    rows += [(i, name, kind, group, True, major, aoo, desc) for i, name, kind, group, major, aoo, desc in ACTIONS]
    groups = {name for _, name, _ in GROUPS}
    for row in rows:
        assert not row[3] or row[3] in groups, row
    # The table is read in ID order.
    for ident, name, kind, group, is_action, major, aoo, desc in sorted(rows):
        available = {"Available": AVAILABLE[ident]} if ident in AVAILABLE else {}
        table.add(ID=ident, Name=name, Type=kind, Parent=group, IsAction=is_action, SubList=False,
                  MajorAction=major, AOO=aoo, Desc=desc, CodeOverride=False, **available)
    return table
