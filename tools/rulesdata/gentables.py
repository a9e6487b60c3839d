"""Weighted random tables of the starter campaign (gen_tables): encounters by terrain, treasure, scroll spells,
weather, rumours and inn names, for the Generator dialog and the rule scripts.

Each line is "chance:count:name:desc": for races, items and spells the name is the record's ID and the desc its
name; a chance of "+" joins the line to the one before it (a worg comes with its goblin rider).
"""
from common import Table

ENCOUNTER = "Random Encounter"
TREASURE = "Treasure"

# (type, name, purpose, lines of (chance, count, record name or free name, desc or None for the record's name))
TABLES = [
    ("Race", "Forest, levels 1-3", ENCOUNTER, [
        (25, "1d4+2", "Goblin"), (15, "1d3", "Wolf"), (5, "1", "Worg"), ("+", "2", "Goblin"),
        (10, "1d4", "Kobold"), (10, "2d4", "Dire rat"), (8, "1", "Black bear"), (8, "1d3", "Hobgoblin"),
        (8, "1d2", "Krenshar"), (6, "1d3", "Stirge"), (5, "1", "Dire boar")]),
    ("Race", "Underground, levels 1-3", ENCOUNTER, [
        (20, "2d4", "Dire rat"), (15, "1d4+2", "Kobold"), (12, "1d3", "Troglodyte"), (10, "1d3", "Giant fire beetle"),
        (10, "1d2", "Medium monstrous spider"), (10, "1d4", "Stirge"), (8, "1d2", "Medium monstrous centipede"),
        (8, "1d4", "Human warrior skeleton"), (7, "1", "Grick")]),
    ("Race", "Crypts and ruins", ENCOUNTER, [
        (20, "1d6", "Human warrior skeleton"), (15, "1d4", "Human commoner zombie"), (15, "1d3", "Ghoul"),
        (10, "1", "Ghast"), ("+", "2", "Ghoul"), (10, "1d2", "Wolf skeleton"), (10, "1", "Shadow"), (8, "1", "Wight"),
        (7, "1", "Ogre zombie"), (5, "1", "Gelatinous cube")]),
    ("Race", "Hills and plains, levels 3-6", ENCOUNTER, [
        (18, "1d4+2", "Orc"), (15, "1d4+1", "Gnoll"), (12, "1d4+2", "Hobgoblin"), ("+", "1", "Bugbear"),
        (10, "1d2", "Ogre"), (10, "1d4", "Worg"), (10, "1d2", "Dire wolf"), (8, "1d3", "Lion"),
        (7, "1d4+1", "Hyena"), (5, "1", "Ankheg"), (5, "1d2", "Cockatrice")]),
    ("Race", "Swamp and river", ENCOUNTER, [
        (25, "1d4+1", "Lizardfolk"), (15, "1d2", "Crocodile"), (15, "1d4+1", "Troglodyte"), (15, "1d6", "Stirge"),
        (10, "1d3", "Medium monstrous centipede"), (10, "1d2", "Giant wasp"), (10, "1", "Giant crocodile")]),
    ("Race", "Mountains, levels 6-10", ENCOUNTER, [
        (15, "1d2", "Hill giant"), (12, "1", "Troll"), (12, "1d2", "Owlbear"), (12, "1", "Minotaur"),
        (12, "1d4", "Gargoyle"), (10, "1d2", "Dire bear"), (10, "1d3", "Hell hound"), (9, "1", "Frost giant"),
        (8, "1", "Fire giant")]),
    ("Items", "Treasure, levels 1-3", TREASURE, [
        (25, "1d2", "Potion of cure light wounds"), (10, "1", "Potion of protection from evil"),
        (10, "1", "Potion of mage armor"), (10, "1", "Scroll of magic missile"), (8, "1", "Scroll of sleep"),
        (8, "1", "Scroll of cure light wounds"), (8, "1", "Scroll of bless"), (6, "1", "Potion of enlarge person"),
        (5, "1", "+1 dagger"), (5, "1", "+1 leather armor"), (5, "1", "Alchemist's fire (flask)")]),
    ("Items", "Treasure, levels 4-6", TREASURE, [
        (20, "1d3", "Potion of cure moderate wounds"), (10, "1", "Potion of bull's strength"),
        (10, "1", "Potion of cat's grace"), (8, "1", "Scroll of web"), (8, "1", "Scroll of invisibility"),
        (8, "1", "Wand of magic missile"), (8, "1", "+1 longsword"), (8, "1", "+1 chain shirt"),
        (7, "1", "Ring of protection +1"), (7, "1", "Cloak of resistance +1"), (6, "1", "Wand of cure light wounds")]),
    ("Items", "Treasure, levels 7-10", TREASURE, [
        (15, "1d4", "Potion of cure moderate wounds"), (10, "1", "Scroll of fireball"),
        (10, "1", "Scroll of lightning bolt"), (10, "1", "Wand of scorching ray"), (10, "1", "+2 longsword"),
        (10, "1", "+2 breastplate"), (8, "1", "Ring of protection +2"), (8, "1", "Cloak of resistance +2"),
        (7, "1", "Amulet of natural armor +1"), (7, "1", "Bracers of armor +1"), (5, "1", "Wand of fireball")]),
    ("Spells", "Arcane scroll spells, levels 1-2", TREASURE, [
        (15, "1", "Magic Missile"), (10, "1", "Sleep"), (10, "1", "Mage Armor"), (10, "1", "Shield"),
        (8, "1", "Color Spray"), (8, "1", "Web"), (8, "1", "Invisibility"), (8, "1", "Knock"), (8, "1", "Acid Arrow"),
        (8, "1", "Alter Self")]),
    ("(Free Format)", "Weather, temperate", "", [
        (30, "1", "Clear", "Clear skies and a light breeze."),
        (20, "1", "Overcast", "Low grey cloud all day; the light is flat and cool."),
        (15, "1", "Fog", "Morning fog: sight is cut to 60 feet until noon."),
        (15, "1", "Rain", "Steady rain: ranged attacks and Listen, Search and Spot checks take -4."),
        (8, "1", "Strong wind", "Strong wind: small flames go out, ranged attacks take -2."),
        (7, "1", "Thunderstorm", "Thunderstorm with lightning; travel is slowed by half."),
        (5, "1", "Heat", "Hot and still: a Fortitude save each hour of hard travel or take nonlethal damage.")]),
    ("(Free Format)", "Tavern rumours", "", [
        (10, "1", "Mill", "The old mill on the river turns at night, though nobody works it."),
        (10, "1", "Caravan", "A spice caravan is overdue by a week; its master owes half the town money."),
        (10, "1", "Tower", "Lights were seen in the ruined watchtower on the ridge."),
        (10, "1", "Reward", "The lord pays ten gold a head for wolf pelts this winter."),
        (10, "1", "Stranger", "A stranger in a grey cloak paid in coins nobody recognises."),
        (10, "1", "Well", "The well in the square has tasted of iron since the earthquake."),
        (10, "1", "Map", "A drunk sailor sold a map of a sunken temple for a single silver piece."),
        (10, "1", "Wedding", "The smith's daughter will marry a man from the hills, and her father is furious."),
        (10, "1", "Thieves", "Someone has been stealing candles from the temple, only candles."),
        (10, "1", "Bridge", "The toll bridge troll is said to accept riddles instead of coin.")]),
    ("(Free Format)", "Inn names", "", [
        (10, "1", "Prancing Goat", "The Prancing Goat"), (10, "1", "Broken Oar", "The Broken Oar"),
        (10, "1", "Three Lanterns", "The Three Lanterns"), (10, "1", "Sleeping Giant", "The Sleeping Giant"),
        (10, "1", "Red Hound", "The Red Hound"), (10, "1", "Miller's Rest", "The Miller's Rest"),
        (10, "1", "Silver Stag", "The Silver Stag"), (10, "1", "Crooked Chimney", "The Crooked Chimney")]),
]

SOURCE = {"Race": "race", "Items": "items", "Spells": "spells"}


def build(tables):
    """The gen_tables rows; record names are looked up in the tables already built (a missing one fails)."""
    ids = {}
    for table in tables:
        if table.name in SOURCE.values():
            ids.setdefault(table.name, {}).update({r["Name"]: r["ID"] for r in table.rows if "Name" in r})
    out = Table("gen_tables")
    for kind, name, purpose, lines in TABLES:
        text = []
        for line in lines:
            chance, count, key = line[0], line[1], line[2]
            desc = line[3] if len(line) > 3 else key
            if kind in SOURCE:
                key = str(ids[SOURCE[kind]][key])
            text.append("%s:%s:%s:%s" % (chance, count, key, desc))
        total = sum(line[0] for line in lines if line[0] != "+")
        row = {"Table": kind, "Name": name, "Data": "\n".join(text) + "\n", "Source": "Core", "InSource": True,
               "Dice Total": float(total), "Purpose": purpose}
        out.add(**row)
    return out
