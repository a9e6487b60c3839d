"""Weapons, armour, shields, adventuring gear, natural weapons and a sample of magic items."""
from common import Table, MODS, CAT_ITEM, mod, vars_memo

# name, subtype, cost gp, damage Small, damage Medium, threat, multiplier, range ft, weight lb, type, hands
W = [
    ("Gauntlet", "Simple Melee", 2, "1d2", "1d3", 20, "x2", 0, 1, "B", "Light"),
    ("Dagger", "Simple Melee", 2, "1d3", "1d4", 19, "x2", 10, 1, "P or S", "Light"),
    ("Punching dagger", "Simple Melee", 2, "1d3", "1d4", 20, "x3", 0, 1, "P", "Light"),
    ("Spiked gauntlet", "Simple Melee", 5, "1d3", "1d4", 20, "x2", 0, 1, "P", "Light"),
    ("Light mace", "Simple Melee", 5, "1d4", "1d6", 20, "x2", 0, 4, "B", "Light"),
    ("Sickle", "Simple Melee", 6, "1d4", "1d6", 20, "x2", 0, 2, "S", "Light"),
    ("Club", "Simple Melee", 0, "1d4", "1d6", 20, "x2", 10, 3, "B", "One-Handed"),
    ("Heavy mace", "Simple Melee", 12, "1d6", "1d8", 20, "x2", 0, 8, "B", "One-Handed"),
    ("Morningstar", "Simple Melee", 8, "1d6", "1d8", 20, "x2", 0, 6, "B and P", "One-Handed"),
    ("Shortspear", "Simple Melee", 1, "1d4", "1d6", 20, "x2", 20, 3, "P", "One-Handed"),
    ("Longspear", "Simple Melee", 5, "1d6", "1d8", 20, "x3", 0, 9, "P", "Two-Handed"),
    ("Quarterstaff", "Simple Melee", 0, "1d4", "1d6", 20, "x2", 0, 4, "B", "Two-Handed"),
    ("Spear", "Simple Melee", 2, "1d6", "1d8", 20, "x3", 20, 6, "P", "Two-Handed"),
    ("Heavy crossbow", "Simple Ranged", 50, "1d8", "1d10", 19, "x2", 120, 8, "P", "Two-Handed"),
    ("Light crossbow", "Simple Ranged", 35, "1d6", "1d8", 19, "x2", 80, 4, "P", "Two-Handed"),
    ("Dart", "Simple Ranged", 0.5, "1d3", "1d4", 20, "x2", 20, 0.5, "P", "Light"),
    ("Javelin", "Simple Ranged", 1, "1d4", "1d6", 20, "x2", 30, 2, "P", "One-Handed"),
    ("Sling", "Simple Ranged", 0, "1d3", "1d4", 20, "x2", 50, 0, "B", "One-Handed"),
    ("Throwing axe", "Martial Melee", 8, "1d4", "1d6", 20, "x2", 10, 2, "S", "Light"),
    ("Light hammer", "Martial Melee", 1, "1d3", "1d4", 20, "x2", 20, 2, "B", "Light"),
    ("Handaxe", "Martial Melee", 6, "1d4", "1d6", 20, "x3", 0, 3, "S", "Light"),
    ("Kukri", "Martial Melee", 8, "1d3", "1d4", 18, "x2", 0, 2, "S", "Light"),
    ("Light pick", "Martial Melee", 4, "1d3", "1d4", 20, "x4", 0, 3, "P", "Light"),
    ("Sap", "Martial Melee", 1, "1d4", "1d6", 20, "x2", 0, 2, "B", "Light"),
    ("Short sword", "Martial Melee", 10, "1d4", "1d6", 19, "x2", 0, 2, "P", "Light"),
    ("Battleaxe", "Martial Melee", 10, "1d6", "1d8", 20, "x3", 0, 6, "S", "One-Handed"),
    ("Flail", "Martial Melee", 8, "1d6", "1d8", 20, "x2", 0, 5, "B", "One-Handed"),
    ("Longsword", "Martial Melee", 15, "1d6", "1d8", 19, "x2", 0, 4, "S", "One-Handed"),
    ("Heavy pick", "Martial Melee", 8, "1d4", "1d6", 20, "x4", 0, 6, "P", "One-Handed"),
    ("Rapier", "Martial Melee", 20, "1d4", "1d6", 18, "x2", 0, 2, "P", "One-Handed"),
    ("Scimitar", "Martial Melee", 15, "1d4", "1d6", 18, "x2", 0, 4, "S", "One-Handed"),
    ("Trident", "Martial Melee", 15, "1d6", "1d8", 20, "x2", 10, 4, "P", "One-Handed"),
    ("Warhammer", "Martial Melee", 12, "1d6", "1d8", 20, "x3", 0, 5, "B", "One-Handed"),
    ("Falchion", "Martial Melee", 75, "1d6", "2d4", 18, "x2", 0, 8, "S", "Two-Handed"),
    ("Glaive", "Martial Melee", 8, "1d8", "1d10", 20, "x3", 0, 10, "S", "Two-Handed"),
    ("Greataxe", "Martial Melee", 20, "1d10", "1d12", 20, "x3", 0, 12, "S", "Two-Handed"),
    ("Greatclub", "Martial Melee", 5, "1d8", "1d10", 20, "x2", 0, 8, "B", "Two-Handed"),
    ("Heavy flail", "Martial Melee", 15, "1d8", "1d10", 19, "x2", 0, 10, "B", "Two-Handed"),
    ("Greatsword", "Martial Melee", 50, "1d10", "2d6", 19, "x2", 0, 8, "S", "Two-Handed"),
    ("Guisarme", "Martial Melee", 9, "1d6", "2d4", 20, "x3", 0, 12, "S", "Two-Handed"),
    ("Halberd", "Martial Melee", 10, "1d8", "1d10", 20, "x3", 0, 12, "P or S", "Two-Handed"),
    ("Lance", "Martial Melee", 10, "1d6", "1d8", 20, "x3", 0, 10, "P", "Two-Handed"),
    ("Ranseur", "Martial Melee", 10, "1d6", "2d4", 20, "x3", 0, 12, "P", "Two-Handed"),
    ("Scythe", "Martial Melee", 18, "1d6", "2d4", 20, "x4", 0, 10, "P or S", "Two-Handed"),
    ("Longbow", "Martial Ranged", 75, "1d6", "1d8", 20, "x3", 100, 3, "P", "Two-Handed"),
    ("Composite longbow", "Martial Ranged", 100, "1d6", "1d8", 20, "x3", 110, 3, "P", "Two-Handed"),
    ("Shortbow", "Martial Ranged", 30, "1d4", "1d6", 20, "x3", 60, 2, "P", "Two-Handed"),
    ("Composite shortbow", "Martial Ranged", 75, "1d4", "1d6", 20, "x3", 70, 2, "P", "Two-Handed"),
    ("Kama", "Exotic Melee", 2, "1d4", "1d6", 20, "x2", 0, 2, "S", "Light"),
    ("Nunchaku", "Exotic Melee", 2, "1d4", "1d6", 20, "x2", 0, 2, "B", "Light"),
    ("Sai", "Exotic Melee", 1, "1d3", "1d4", 20, "x2", 10, 1, "B", "Light"),
    ("Siangham", "Exotic Melee", 3, "1d4", "1d6", 20, "x2", 0, 1, "P", "Light"),
    ("Bastard sword", "Exotic Melee", 35, "1d8", "1d10", 19, "x2", 0, 6, "S", "One-Handed"),
    ("Dwarven waraxe", "Exotic Melee", 30, "1d8", "1d10", 20, "x3", 0, 8, "S", "One-Handed"),
    ("Whip", "Exotic Melee", 1, "1d2", "1d3", 20, "x2", 0, 2, "S", "One-Handed"),
    ("Spiked chain", "Exotic Melee", 25, "1d6", "2d4", 20, "x2", 0, 10, "P", "Two-Handed"),
    ("Gnome hooked hammer", "Exotic Melee", 20, "1d4", "1d6", 20, "x3", 0, 6, "B", "Two-Handed"),
    ("Dwarven urgrosh", "Exotic Melee", 50, "1d6", "1d8", 20, "x3", 0, 12, "S", "Two-Handed"),
    ("Hand crossbow", "Exotic Ranged", 100, "1d3", "1d4", 19, "x2", 30, 2, "P", "Light"),
    ("Shuriken (5)", "Exotic Ranged", 1, "1", "1d2", 20, "x2", 10, 0.5, "P", "Light"),
    ("Bolas", "Exotic Ranged", 5, "1d3", "1d4", 20, "x2", 10, 2, "B", "One-Handed"),
]
REACH = {"Longspear", "Glaive", "Guisarme", "Halberd", "Lance", "Ranseur", "Spiked chain", "Whip"}
THROWN = {"Dagger", "Club", "Shortspear", "Spear", "Dart", "Javelin", "Throwing axe", "Light hammer",
          "Trident", "Sai", "Shuriken (5)", "Bolas"}

# name, cost, weight, quantity note
AMMUNITION = [("Arrows (20)", 1, 3), ("Crossbow bolts (10)", 1, 1), ("Sling bullets (10)", 0.1, 5)]

# name, subtype, cost, bonus, max Dex, check penalty, spell failure, speed 30, speed 20, weight
ARMOR = [
    ("Padded armor", "Light", 5, 1, 8, 0, 5, 30, 20, 10),
    ("Leather armor", "Light", 10, 2, 6, 0, 10, 30, 20, 15),
    ("Studded leather", "Light", 25, 3, 5, -1, 15, 30, 20, 20),
    ("Chain shirt", "Light", 100, 4, 4, -2, 20, 30, 20, 25),
    ("Hide armor", "Medium", 15, 3, 4, -3, 20, 20, 15, 25),
    ("Scale mail", "Medium", 50, 4, 3, -4, 25, 20, 15, 30),
    ("Chainmail", "Medium", 150, 5, 2, -5, 30, 20, 15, 40),
    ("Breastplate", "Medium", 200, 5, 3, -4, 25, 20, 15, 30),
    ("Splint mail", "Heavy", 200, 6, 0, -7, 40, 20, 15, 45),
    ("Banded mail", "Heavy", 250, 6, 1, -6, 35, 20, 15, 35),
    ("Half-plate", "Heavy", 600, 7, 0, -7, 40, 20, 15, 50),
    ("Full plate", "Heavy", 1500, 8, 1, -6, 35, 20, 15, 50),
]
SHIELDS = [
    ("Buckler", 15, 1, 99, -1, 5, 5),
    ("Light wooden shield", 3, 1, 99, -1, 5, 5),
    ("Light steel shield", 9, 1, 99, -1, 5, 6),
    ("Heavy wooden shield", 7, 2, 99, -2, 15, 10),
    ("Heavy steel shield", 20, 2, 99, -2, 15, 15),
    ("Tower shield", 30, 4, 2, -10, 50, 45),
]

# Gear that weighs a quarter when made for a Small character (other gear weighs the same; weapons and armour
# half, by their type).
QUARTER_WEIGHT_WHEN_SMALL = {"Backpack", "Bedroll", "Winter blanket", "Belt pouch", "Sack", "Waterskin"}

GEAR = [
    ("Backpack", 2, 2, "Holds up to a cubic foot and a half of goods."),
    ("Bedroll", 0.1, 5, "Bedding for the road."),
    ("Winter blanket", 0.5, 3, "A thick wool blanket."),
    ("Candle", 0.01, 0, "Dim light in a 5 ft. radius for an hour."),
    ("Caltrops", 1, 2, "Spikes strewn to hinder foes on foot."),
    ("Chalk (1 piece)", 0.01, 0, "For marking walls."),
    ("Crowbar", 2, 5, "+2 on Strength checks to force things open."),
    ("Flask", 0.03, 1.5, "An empty ceramic flask."),
    ("Flint and steel", 1, 0, "Lights a torch in a full-round action."),
    ("Grappling hook", 1, 4, "Tied to a rope for climbing."),
    ("Hammer", 0.5, 2, "For driving pitons."),
    ("Ink (1 oz. vial)", 8, 0, "Black ink."),
    ("Hooded lantern", 7, 2, "Light in a 30 ft. radius; burns a pint of oil in 6 hours."),
    ("Bullseye lantern", 12, 3, "A cone of light 60 ft. long."),
    ("Simple lock", 20, 1, "Open Lock DC 20."),
    ("Manacles", 15, 2, "Escape Artist DC 30 to slip."),
    ("Small steel mirror", 10, 0.5, "For looking round corners."),
    ("Oil (1-pint flask)", 0.1, 1, "Fuel for a lantern, or thrown and lit."),
    ("Paper (sheet)", 0.4, 0, "A sheet of paper."),
    ("Parchment (sheet)", 0.2, 0, "A sheet of parchment."),
    ("Piton", 0.1, 0.5, "A spike for anchoring a rope."),
    ("Belt pouch", 1, 0.5, "A small pouch for coins."),
    ("Trail rations (per day)", 0.5, 1, "Dry food for one day."),
    ("Hempen rope (50 ft.)", 1, 10, "Holds a load; DC 23 to burst."),
    ("Silk rope (50 ft.)", 10, 5, "Light, strong rope; DC 24 to burst."),
    ("Sack", 0.1, 0.5, "Holds about a cubic foot."),
    ("Sealing wax", 1, 1, "For sealing letters."),
    ("Signal whistle", 0.8, 0, "Heard a quarter mile away."),
    ("Spyglass", 1000, 1, "Objects seen at twice their size."),
    ("Tent", 10, 20, "Sleeps two."),
    ("Torch", 0.01, 1, "Light in a 20 ft. radius for an hour."),
    ("Waterskin", 1, 4, "Holds half a gallon."),
    ("Whetstone", 0.02, 1, "For sharpening blades."),
    ("Ten-foot pole", 0.2, 8, "For prodding ahead."),
    ("Shovel", 2, 8, "For digging."),
    ("Holy water (flask)", 25, 1, "Deals 2d4 damage to undead or evil outsiders."),
    ("Alchemist's fire (flask)", 20, 1, "Thrown; 1d6 fire damage and burns on."),
    ("Acid (flask)", 10, 1, "Thrown; 1d6 acid damage."),
    ("Antitoxin (vial)", 50, 0, "+5 on Fortitude saves against poison for an hour."),
    ("Sunrod", 2, 1, "Bright light in a 30 ft. radius for 6 hours."),
    ("Tanglefoot bag", 50, 4, "Thrown; glues a creature in place."),
    ("Thunderstone", 30, 1, "Thrown; a deafening bang."),
    ("Tindertwig", 1, 0, "Lights a fire with a strike."),
    ("Smokestick", 20, 0.5, "Makes a cloud of smoke."),
    ("Thieves' tools", 30, 1, "Needed for Disable Device and Open Lock."),
    ("Healer's kit", 50, 1, "+2 on Heal checks; ten uses."),
    ("Wooden holy symbol", 1, 0, "A divine focus."),
    ("Silver holy symbol", 25, 1, "A divine focus."),
    ("Spell component pouch", 5, 2, "Holds common material components."),
    ("Spellbook (blank)", 15, 3, "A hundred pages for spells."),
    ("Artisan's tools", 5, 5, "Needed for Craft checks."),
    ("Musical instrument", 5, 3, "A common instrument for Perform."),
    ("Explorer's outfit", 10, 8, "Clothes for rough travel."),
    ("Traveler's outfit", 1, 5, "Clothes for the road."),
    ("Scholar's outfit", 5, 6, "A robe, belt and cap."),
    ("Cleric's vestments", 5, 6, "Clothes for religious rites."),
]

# natural weapons: name, damage (Medium), type, primary
NATURAL = [
    ("Bite", "1d6", "B and P and S", 1), ("Claw", "1d4", "S", 1), ("Gore", "1d8", "P", 1),
    ("Slam", "1d6", "B", 1), ("Sting", "1d4", "P", 1), ("Tentacle", "1d4", "B", 1),
    ("Hoof", "1d4", "B", 0), ("Tail slap", "1d8", "B", 0), ("Stamp", "2d6", "B", 0),
    ("Wing", "1d6", "B", 0), ("Touch", "0", "-", 1), ("Incorporeal touch", "1d6", "-", 1),
    ("Unarmed strike", "1d3", "B", 1),
]

ITEM_ID = {}
WEAPON = {}


def _add(table, name, kind, sub, cost, weight, pairs, mods=None, desc=None, weapon=False):
    number = len(ITEM_ID) + 1
    ITEM_ID[name] = number
    table.add(ID=number, Name=name, TypeItem=kind, SubType=sub, Cost=float(cost), Weight=float(weight),
              IsWeapon=weapon, Desc=desc, Vars=vars_memo(pairs) or None,
              Modifiers=MODS.memo(CAT_ITEM, number, name, mods or []), Source="Core", InSource=True)
    return number


def weapon_vars(w):
    name, sub, cost, small, medium, threat, mult, rng, weight, dtype, hands = w
    ranged = sub.endswith("Ranged")
    return {"V_DamagePhysical": medium, "V_DamageSmall": small, "V_DamageType": dtype, "V_CritRange": threat,
            "V_CritMult": mult, "V_Range": rng if ranged or rng else (10 if name in REACH else 5),
            "V_WeapType": "Ranged" if ranged else ("Thrown" if name in THROWN else "Melee"),
            "V_Hands": hands, "V_WeaponGroup": name,
            # A composite bow adds Strength up to the rating it was made for (the plain one +0).
            "V_StrRating": 0 if name.startswith("Composite") else None}


TABLE = None


def build(spell_id):
    global TABLE
    table = TABLE = Table("items")
    for w in W:
        WEAPON[w[0]] = w
        desc = "%s weapon, %s damage %s, critical %s%s." % (w[1].lower(), w[9], w[4],
                                                             "" if w[5] == 20 else "%d-20/" % w[5], w[6])
        _add(table, w[0], "Weapon", w[1], w[2], w[8], weapon_vars(w), desc=desc, weapon=True)
    for name, cost, weight in AMMUNITION:
        _add(table, name, "Weapon", "Ammunition", cost, weight, {}, desc="Ammunition.")
    for name, sub, cost, bonus, dex, check, failure, s30, s20, weight in ARMOR:
        _add(table, name, "Armor", sub, cost, weight,
             {"V_ArmorBonus": bonus, "V_MaxDex": dex, "V_ArmorCheck": check, "V_SpellFailure": failure,
              "V_Speed30": s30, "V_Speed20": s20}, [mod("AC", bonus, "armor")],
             desc="%s armour, +%d armour bonus." % (sub, bonus))
    for name, cost, bonus, dex, check, failure, weight in SHIELDS:
        _add(table, name, "Shield", "Shield", cost, weight,
             {"V_ArmorBonus": bonus, "V_MaxDex": dex, "V_ArmorCheck": check, "V_SpellFailure": failure},
             [mod("AC", bonus, "shield")], desc="Shield, +%d shield bonus." % bonus)
    for name, cost, weight, desc in GEAR:
        _add(table, name, "Gear", "Adventuring Gear", cost, weight,
             {"V_SmallWeight": 0.25} if name in QUARTER_WEIGHT_WHEN_SMALL else {}, desc=desc)
    for name, damage, dtype, primary in NATURAL:
        _add(table, name, "Weapon", "Natural Weapons", 0, 0,
             {"V_DamagePhysical": damage, "V_DamageType": dtype, "V_CritRange": 20, "V_CritMult": "x2",
              "V_Range": 5, "V_WeapType": "Melee", "V_Primary": primary, "V_WeaponGroup": name,
              "V_AttackAbility": "Dex" if name.startswith("Incorporeal") else None},
             desc="A natural attack; a creature's own damage stands in its item's Vars.", weapon=True)
    magic(table, spell_id)
    return table


POTIONS = [("Cure light wounds", 1, 1, 50), ("Cure moderate wounds", 2, 3, 300), ("Bull's strength", 2, 3, 300),
           ("Cat's grace", 2, 3, 300), ("Bear's endurance", 2, 3, 300), ("Invisibility", 2, 3, 300),
           ("Shield of faith", 1, 1, 50), ("Barkskin", 2, 3, 300), ("Lesser restoration", 2, 3, 300),
           ("Mage armor", 1, 1, 50), ("Protection from evil", 1, 1, 50), ("Enlarge person", 1, 1, 50),
           ("Neutralize poison", 3, 5, 750), ("Remove fear", 1, 1, 50)]
SCROLLS = [("Magic missile", 1, 1, 25, "Arcane"), ("Sleep", 1, 1, 25, "Arcane"), ("Mage armor", 1, 1, 25, "Arcane"),
           ("Shield", 1, 1, 25, "Arcane"), ("Web", 2, 3, 150, "Arcane"), ("Invisibility", 2, 3, 150, "Arcane"),
           ("Knock", 2, 3, 150, "Arcane"), ("Fireball", 3, 5, 375, "Arcane"), ("Lightning bolt", 3, 5, 375, "Arcane"),
           ("Haste", 3, 5, 375, "Arcane"), ("Cure light wounds", 1, 1, 25, "Divine"), ("Bless", 1, 1, 25, "Divine"),
           ("Cure moderate wounds", 2, 3, 150, "Divine"), ("Lesser restoration", 2, 3, 150, "Divine"),
           ("Remove disease", 3, 5, 375, "Divine"), ("Dispel magic", 3, 5, 375, "Arcane")]
WANDS = [("Magic missile", 1, 1, 750), ("Cure light wounds", 1, 1, 750), ("Burning hands", 1, 1, 750),
         ("Sleep", 1, 1, 750), ("Cure moderate wounds", 2, 3, 4500), ("Web", 2, 3, 4500),
         ("Scorching ray", 2, 3, 4500), ("Fireball", 3, 5, 11250), ("Lightning bolt", 3, 5, 11250)]
MAGIC_WEAPONS = ["Longsword", "Dagger", "Battleaxe", "Greatsword", "Longbow", "Warhammer", "Rapier", "Heavy mace"]
MAGIC_ARMOR = ["Leather armor", "Chain shirt", "Chainmail", "Breastplate", "Full plate", "Light steel shield",
               "Heavy steel shield"]
ENCH_WEAPON = {1: 2000, 2: 8000, 3: 18000}
ENCH_ARMOR = {1: 1000, 2: 4000, 3: 9000}


def magic(table, spell_id):
    for spell, level, caster, cost in POTIONS:
        _add(table, "Potion of %s" % spell.lower(), "Potion", "Potion", cost, 0.1,
             {"V_Spell": spell, "V_SpellID": spell_id[spell.lower()], "V_SpellLevel": level, "V_CasterLevel": caster},
             desc="Drinking it casts %s on the drinker." % spell.lower())
    for spell, level, caster, cost, kind in SCROLLS:
        _add(table, "Scroll of %s" % spell.lower(), "Scroll", kind, cost, 0,
             {"V_Spell": spell, "V_SpellID": spell_id[spell.lower()], "V_SpellLevel": level, "V_CasterLevel": caster},
             desc="%s scroll: read it to cast %s." % (kind, spell.lower()))
    for spell, level, caster, cost in WANDS:
        _add(table, "Wand of %s" % spell.lower(), "Wand", "Wand", cost, 0,
             {"V_Spell": spell, "V_SpellID": spell_id[spell.lower()], "V_SpellLevel": level, "V_CasterLevel": caster,
              "V_Charges": 50}, desc="50 charges of %s." % spell.lower())
    for plus in (1, 2, 3):
        for base in MAGIC_WEAPONS:
            w = WEAPON[base]
            pairs = weapon_vars(w)
            pairs.update({"V_Enchantment": plus, "V_Masterwork": 1, "V_BaseItem": ITEM_ID[base]})
            _add(table, "+%d %s" % (plus, base.lower()), "Weapon", w[1], w[2] + 300 + ENCH_WEAPON[plus], w[8],
                 pairs, desc="+%d enhancement bonus on attack and damage rolls." % plus, weapon=True)
        for base in MAGIC_ARMOR:
            armour = next((a for a in ARMOR if a[0] == base), None)
            if armour:
                name, sub, cost, bonus, dex, check, failure, s30, s20, weight = armour
                # The plain armour's check penalty: the rules make it one less for masterwork.
                pairs = {"V_ArmorBonus": bonus, "V_MaxDex": dex, "V_ArmorCheck": check,
                         "V_SpellFailure": failure, "V_Speed30": s30, "V_Speed20": s20}
                kind, modtype = "Armor", "armor"
            else:
                name, cost, bonus, dex, check, failure, weight = next(s for s in SHIELDS if s[0] == base)
                sub, kind, modtype = "Shield", "Shield", "shield"
                pairs = {"V_ArmorBonus": bonus, "V_MaxDex": dex, "V_ArmorCheck": check,
                         "V_SpellFailure": failure}
            pairs.update({"V_Enchantment": plus, "V_Masterwork": 1, "V_BaseItem": ITEM_ID[base]})
            _add(table, "+%d %s" % (plus, base.lower()), kind, sub, cost + 150 + ENCH_ARMOR[plus], weight, pairs,
                 [mod("AC", bonus, modtype)], desc="+%d enhancement bonus to its %s bonus." % (plus, modtype))
        _add(table, "Ring of protection +%d" % plus, "Ring", "Ring", 2000 * plus * plus, 0, {"V_Enchantment": plus},
             [mod("AC", plus, "deflection")], desc="+%d deflection bonus to AC." % plus)
        _add(table, "Cloak of resistance +%d" % plus, "Wondrous", "Shoulders", 1000 * plus * plus, 1,
             {"V_Enchantment": plus}, [mod("Saves", plus, "resistance")],
             desc="+%d resistance bonus on all saving throws." % plus)
    _add(table, "Amulet of natural armor +1", "Wondrous", "Throat", 2000, 0, {"V_Enchantment": 1},
         [mod("AC", 1, "natural")], desc="+1 enhancement bonus to natural armour.")
    _add(table, "Bracers of armor +1", "Wondrous", "Wrists", 1000, 1, {"V_Enchantment": 1},
         [mod("AC", 1, "armor")], desc="+1 armour bonus to AC, as an invisible force.")
    # A giant's thrown rock: a ranged attack of the creature itself (Large giants deal 2d6).
    _add(table, "Rock", "Weapon", "Natural Weapons", 0, 0,
         {"V_DamagePhysical": "2d6", "V_DamageType": "B", "V_CritRange": 20, "V_CritMult": "x2", "V_Range": 120,
          "V_WeapType": "Thrown", "V_Primary": 1, "V_WeaponGroup": "Rock"},
         desc="A rock hurled by a giant; a creature's own damage stands in its item's Vars.", weapon=True)
    _add(table, "Masterwork musical instrument", "Gear", "Adventuring Gear", 100, 3, {"V_Masterwork": 1},
         desc="+2 circumstance bonus on Perform checks made with it.")


ITEM_TYPES = [(5, "Potion", 0), (6, "Scroll", 0), (7, "Wand", 0), (8, "Ring", 0), (9, "Wondrous", 0)]
# The effects group of every item type: these and the first four of ../schema/starter.json.
EFFECT_GROUP = dict({"Weapon": 1, "Armor": 2, "Shield": 2, "Gear": 0}, **{name: group for _, name, group in ITEM_TYPES})


def effect_group(kind):
    """The effects the enchantments dialog offers an item of this type (1 weapons, 2 armour and shields)."""
    return EFFECT_GROUP[kind]

TYPE_ATTRIBUTES = {
    "Weapon": ["V_DamagePhysical", "V_DamageSmall", "V_DamageType", "V_CritRange", "V_CritMult", "V_Range",
               "V_WeapType", "V_Hands", "V_WeaponGroup", "V_Enchantment", "V_Masterwork", "V_StrRating"],
    "Armor": ["V_ArmorBonus", "V_MaxDex", "V_ArmorCheck", "V_SpellFailure", "V_Speed30", "V_Speed20",
              "V_Enchantment", "V_Masterwork"],
    "Shield": ["V_ArmorBonus", "V_MaxDex", "V_ArmorCheck", "V_SpellFailure", "V_Enchantment", "V_Masterwork"],
    "Gear": ["V_SmallWeight", "V_Masterwork"],
    "Potion": ["V_Spell", "V_SpellID", "V_SpellLevel", "V_CasterLevel"],
    "Scroll": ["V_Spell", "V_SpellID", "V_SpellLevel", "V_CasterLevel"],
    "Wand": ["V_Spell", "V_SpellID", "V_SpellLevel", "V_CasterLevel", "V_Charges"],
}


def build_types():
    types, attributes = Table("itemTypes"), Table("typeAttributes")
    for order, name, group in ITEM_TYPES:
        types.add(Order=order, Name=name, EffectGroup=group)
    for kind, names in TYPE_ATTRIBUTES.items():
        for name in names:
            attributes.add(Category="Items", TypeAtt=kind, Attribute=name)
    return types, attributes


# Special abilities of magic weapons (effects group 1) and of magic armour and shields (group 2), for the
# enchantments dialog: name, market bonus (a price in gold when it has none), caster level, what the
# crafting needs besides the item feat, what it applies to, what it does.
WEAPON_EFFECTS = [
    ("Bane", 1, 8, "summon monster I", "", "Against its designated foe the enhancement bonus is 2 better and "
     "the weapon deals +2d6 damage."),
    ("Defending", 1, 8, "shield or shield of faith", "Melee", "The wielder may move some or all of the "
     "enhancement bonus to Armor Class until his next turn."),
    ("Distance", 1, 6, "clairaudience/clairvoyance", "Ranged", "Doubles the range increment."),
    ("Flaming", 1, 10, "flame blade, flame strike or fireball", "", "+1d6 fire damage on a hit."),
    ("Frost", 1, 8, "chill metal or ice storm", "", "+1d6 cold damage on a hit."),
    ("Ghost touch", 1, 9, "plane shift", "", "Deals damage normally against incorporeal creatures."),
    ("Keen", 1, 10, "keen edge", "Piercing or slashing", "Doubles the threat range."),
    ("Merciful", 1, 5, "cure light wounds", "", "+1d6 damage, and all its damage is nonlethal."),
    ("Returning", 1, 7, "telekinesis", "Thrown", "Flies back to the thrower's hand."),
    ("Shock", 1, 8, "call lightning or lightning bolt", "", "+1d6 electricity damage on a hit."),
    ("Thundering", 1, 5, "blindness/deafness", "", "+1d8 sonic damage on a critical hit (2d8 for x3, 3d8 "
     "for x4)."),
    ("Anarchic", 2, 7, "chaos hammer", "", "+2d6 damage against lawful creatures."),
    ("Axiomatic", 2, 7, "order's wrath", "", "+2d6 damage against chaotic creatures."),
    ("Flaming burst", 2, 12, "flame blade, flame strike or fireball", "", "+1d6 fire damage; on a critical "
     "hit +1d10 more (2d10 for x3, 3d10 for x4)."),
    ("Holy", 2, 7, "holy smite", "", "+2d6 damage against evil creatures."),
    ("Icy burst", 2, 10, "chill metal or ice storm", "", "+1d6 cold damage; on a critical hit +1d10 more "
     "(2d10 for x3, 3d10 for x4)."),
    ("Shocking burst", 2, 10, "call lightning or lightning bolt", "", "+1d6 electricity damage; on a critical "
     "hit +1d10 more (2d10 for x3, 3d10 for x4)."),
    ("Unholy", 2, 7, "unholy blight", "", "+2d6 damage against good creatures."),
    ("Speed", 3, 7, "haste", "", "One extra attack at the full bonus in a full attack."),
    ("Brilliant energy", 4, 16, "gaseous form and continual flame", "", "Ignores nonliving matter: armour "
     "and shield bonuses do not count against it."),
    ("Dancing", 4, 15, "animate objects", "Melee", "Fights on its own for 4 rounds."),
    ("Vorpal", 5, 18, "circle of death and keen edge", "Slashing", "On a natural 20 confirmed as a critical "
     "hit, severs the opponent's head."),
]
ARMOUR_EFFECTS = [
    ("Bashing", 1, 8, "bull's strength", "Shield", "Bashes as a weapon two sizes larger, +1 on attack and "
     "damage."),
    ("Blinding", 1, 7, "searing light", "Shield", "Twice a day flashes: creatures within 20 ft. are blinded "
     "(Reflex DC 14)."),
    ("Light fortification", 1, 13, "limited wish or miracle", "", "25% chance to ignore a critical hit or "
     "sneak attack."),
    ("Arrow deflection", 2, 5, "shield", "Shield", "Deflects one ranged attack a round (as the feat)."),
    ("Animated", 2, 12, "animate objects", "Shield", "Protects its wielder without being held."),
    ("Spell resistance (13)", 2, 15, "spell resistance", "", "Spell resistance 13."),
    ("Ghost touch", 3, 15, "etherealness", "", "Its bonus counts against incorporeal touch attacks."),
    ("Moderate fortification", 3, 13, "limited wish or miracle", "", "75% chance to ignore a critical hit or "
     "sneak attack."),
    ("Heavy fortification", 5, 13, "limited wish or miracle", "", "Ignores critical hits and sneak attacks."),
    ("Reflecting", 5, 14, "spell turning", "Shield", "Once a day reflects a spell back at its caster."),
    ("Glamered", 2700, 10, "disguise self", "Armor", "Looks like normal clothing on command."),
    ("Slick", 3750, 4, "grease", "", "+5 competence bonus on Escape Artist checks."),
    ("Shadow", 3750, 5, "invisibility", "", "+5 competence bonus on Hide checks."),
    ("Silent moves", 3750, 5, "silence", "", "+5 competence bonus on Move Silently checks."),
    ("Acid resistance", 18000, 3, "resist energy", "", "Resistance to acid 10."),
    ("Cold resistance", 18000, 3, "resist energy", "", "Resistance to cold 10."),
    ("Electricity resistance", 18000, 3, "resist energy", "", "Resistance to electricity 10."),
    ("Fire resistance", 18000, 3, "resist energy", "", "Resistance to fire 10."),
    ("Sonic resistance", 18000, 3, "resist energy", "", "Resistance to sonic 10."),
]


# The damage a weapon effect adds to every hit, as its attack line shows it ("1d6 fire"); the rules read it
# from V_ExtraDamage. Damage that holds only against some foes or on a critical hit is left to the game master.
EXTRA_DAMAGE = {
    "Flaming": "1d6 fire", "Frost": "1d6 cold", "Shock": "1d6 electricity",
    "Flaming burst": "1d6 fire", "Icy burst": "1d6 cold", "Shocking burst": "1d6 electricity",
}


def build_effects():
    table = Table("effects")
    number = 0
    feat = "Craft Magic Arms and Armor"
    for group, effects in ((1, WEAPON_EFFECTS), (2, ARMOUR_EFFECTS)):
        for name, bonus, caster, needs, applies, desc in effects:
            number += 1
            # A bonus of 100 or more is a flat price in gold pieces.
            price = {"V_Cost": bonus} if bonus >= 100 else {"V_MarketBonus": bonus}
            extra = EXTRA_DAMAGE.get(name) if group == 1 else None
            table.add(Id=number, Name=name, Desc=desc, Owner=group, ApplyFor=applies or None,
                      Vars=vars_memo(dict(price, V_CasterLevel=caster, V_PreRequisites="%s, %s" % (feat, needs),
                                          V_ExtraDamage=extra)))
    return table
