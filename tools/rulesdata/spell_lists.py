"""Which spells each casting class has at levels 0 to 3 (a line per class and level)."""

ALIGN = ["Chaos", "Evil", "Good", "Law"]
PROT = ["Protection from %s" % a for a in ALIGN]
DETECT = ["Detect %s" % a for a in ALIGN]
CIRCLE = ["Magic Circle against %s" % a for a in ALIGN]

LISTS = {
    ("Sorcerer/Wizard", 0): """Acid Splash, Arcane Mark, Dancing Lights, Daze, Detect Magic, Detect Poison, Disrupt Undead, Flare,
        Ghost Sound, Light, Mage Hand, Mending, Message, Open/Close, Prestidigitation, Ray of Frost, Read Magic,
        Resistance, Touch of Fatigue""",
    ("Sorcerer/Wizard", 1): """Alarm, Animate Rope, Burning Hands, Cause Fear, Charm Person, Chill Touch, Color Spray,
        Comprehend Languages, Detect Secret Doors, Detect Undead, Disguise Self, Endure Elements, Enlarge Person,
        Erase, Expeditious Retreat, Feather Fall, Floating Disk, Grease, Hold Portal, Hypnotism, Identify, Jump,
        Mage Armor, Magic Aura, Magic Missile, Magic Weapon, Mount, Obscuring Mist, Ray of Enfeeblement,
        Reduce Person, Shield, Shocking Grasp, Silent Image, Sleep, Summon Monster I, True Strike, Unseen Servant,
        Ventriloquism, """ + ", ".join(PROT),
    ("Sorcerer/Wizard", 2): """Acid Arrow, Alter Self, Arcane Lock, Bear's Endurance, Blindness/Deafness, Blur,
        Bull's Strength, Cat's Grace, Command Undead, Continual Flame, Darkness, Darkvision, Daze Monster,
        Detect Thoughts, Eagle's Splendor, False Life, Flaming Sphere, Fog Cloud, Fox's Cunning, Ghoul Touch,
        Glitterdust, Gust of Wind, Hideous Laughter, Hypnotic Pattern, Invisibility, Knock, Levitate, Locate Object,
        Magic Mouth, Minor Image, Mirror Image, Misdirection, Obscure Object, Owl's Wisdom, Protection from Arrows,
        Pyrotechnics, Resist Energy, Rope Trick, Scare, Scorching Ray, See Invisibility, Shatter, Spectral Hand,
        Spider Climb, Summon Monster II, Summon Swarm, Touch of Idiocy, Web, Whispering Wind""",
    ("Sorcerer/Wizard", 3): """Arcane Sight, Blink, Clairaudience/Clairvoyance, Daylight, Deep Slumber, Dispel Magic,
        Displacement, Explosive Runes, Fireball, Flame Arrow, Fly, Gaseous Form, Gentle Repose,
        Greater Magic Weapon, Halt Undead, Haste, Heroism, Hold Person, Illusory Script, Invisibility Sphere,
        Keen Edge, Lightning Bolt, Major Image, Nondetection, Phantom Steed, Protection from Energy, Rage,
        Ray of Exhaustion, Secret Page, Sepia Snake Sigil, Shrink Item, Sleet Storm, Slow, Stinking Cloud,
        Suggestion, Summon Monster III, Tiny Hut, Tongues, Vampiric Touch, Water Breathing, Wind Wall, """
    + ", ".join(CIRCLE),
    ("Cleric", 0): """Create Water, Cure Minor Wounds, Detect Magic, Detect Poison, Guidance, Inflict Minor Wounds, Light,
        Mending, Purify Food and Drink, Read Magic, Resistance, Virtue""",
    ("Cleric", 1): """Bane, Bless, Bless Water, Cause Fear, Command, Comprehend Languages, Cure Light Wounds, Curse Water,
        Deathwatch, Detect Undead, Divine Favor, Doom, Endure Elements, Entropic Shield, Hide from Undead,
        Inflict Light Wounds, Magic Stone, Magic Weapon, Obscuring Mist, Remove Fear, Sanctuary, Shield of Faith,
        Summon Monster I, """ + ", ".join(PROT + DETECT),
    ("Cleric", 2): """Aid, Align Weapon, Augury, Bear's Endurance, Bull's Strength, Calm Emotions, Consecrate,
        Cure Moderate Wounds, Darkness, Death Knell, Delay Poison, Desecrate, Eagle's Splendor, Enthrall,
        Find Traps, Gentle Repose, Hold Person, Inflict Moderate Wounds, Lesser Restoration, Make Whole,
        Owl's Wisdom, Remove Paralysis, Resist Energy, Shatter, Shield Other, Silence, Sound Burst,
        Spiritual Weapon, Status, Summon Monster II, Undetectable Alignment, Zone of Truth""",
    ("Cleric", 3): """Animate Dead, Bestow Curse, Blindness/Deafness, Contagion, Continual Flame, Create Food and Water,
        Cure Serious Wounds, Daylight, Deeper Darkness, Dispel Magic, Glyph of Warding, Helping Hand,
        Inflict Serious Wounds, Invisibility Purge, Locate Object, Magic Vestment, Meld into Stone, Obscure Object,
        Prayer, Protection from Energy, Remove Blindness/Deafness, Remove Curse, Remove Disease, Searing Light,
        Speak with Dead, Stone Shape, Summon Monster III, Water Breathing, Water Walk, Wind Wall, """
    + ", ".join(CIRCLE),
    ("Druid", 0): """Create Water, Cure Minor Wounds, Detect Magic, Detect Poison, Flare, Guidance, Know Direction, Light,
        Mending, Purify Food and Drink, Read Magic, Resistance, Virtue""",
    ("Druid", 1): """Calm Animals, Charm Animal, Cure Light Wounds, Detect Animals or Plants, Detect Snares and Pits,
        Endure Elements, Entangle, Faerie Fire, Goodberry, Hide from Animals, Jump, Longstrider, Magic Fang,
        Magic Stone, Obscuring Mist, Pass without Trace, Produce Flame, Shillelagh, Speak with Animals,
        Summon Nature's Ally I""",
    ("Druid", 2): """Animal Messenger, Animal Trance, Barkskin, Bear's Endurance, Bull's Strength, Cat's Grace,
        Chill Metal, Delay Poison, Fire Trap, Flame Blade, Flaming Sphere, Fog Cloud, Gust of Wind, Heat Metal,
        Hold Animal, Lesser Restoration, Owl's Wisdom, Reduce Animal, Resist Energy, Soften Earth and Stone,
        Spider Climb, Summon Nature's Ally II, Summon Swarm, Tree Shape, Warp Wood, Wood Shape""",
    ("Druid", 3): """Call Lightning, Contagion, Cure Moderate Wounds, Daylight, Diminish Plants, Dominate Animal,
        Greater Magic Fang, Meld into Stone, Neutralize Poison, Plant Growth, Poison, Protection from Energy,
        Quench, Remove Disease, Sleet Storm, Snare, Speak with Plants, Spike Growth, Stone Shape,
        Summon Nature's Ally III, Water Breathing, Wind Wall""",
    ("Bard", 0): """Dancing Lights, Daze, Detect Magic, Flare, Ghost Sound, Know Direction, Light, Lullaby, Mage Hand,
        Mending, Message, Open/Close, Prestidigitation, Read Magic, Resistance, Summon Instrument""",
    ("Bard", 1): """Alarm, Animate Rope, Cause Fear, Charm Person, Comprehend Languages, Cure Light Wounds,
        Detect Secret Doors, Disguise Self, Erase, Expeditious Retreat, Feather Fall, Grease, Hideous Laughter,
        Hypnotism, Identify, Lesser Confusion, Magic Aura, Magic Mouth, Obscure Object, Remove Fear, Silent Image,
        Sleep, Summon Monster I, Undetectable Alignment, Unseen Servant, Ventriloquism""",
    ("Bard", 2): """Alter Self, Animal Messenger, Animal Trance, Blindness/Deafness, Blur, Calm Emotions, Cat's Grace,
        Cure Moderate Wounds, Darkness, Daze Monster, Delay Poison, Detect Thoughts, Eagle's Splendor, Enthrall,
        Fox's Cunning, Glitterdust, Heroism, Hold Person, Hypnotic Pattern, Invisibility, Locate Object,
        Minor Image, Mirror Image, Misdirection, Pyrotechnics, Rage, Scare, Shatter, Silence, Sound Burst,
        Suggestion, Summon Monster II, Summon Swarm, Tongues, Whispering Wind""",
    ("Bard", 3): """Blink, Charm Monster, Clairaudience/Clairvoyance, Confusion, Crushing Despair, Cure Serious Wounds,
        Daylight, Deep Slumber, Dispel Magic, Displacement, Fear, Gaseous Form, Glibness, Good Hope, Haste,
        Illusory Script, Invisibility Sphere, Major Image, Phantom Steed, Remove Curse, Scrying, Sculpt Sound,
        Secret Page, See Invisibility, Sepia Snake Sigil, Slow, Speak with Animals, Summon Monster III, Tiny Hut""",
    ("Paladin", 1): """Bless, Bless Water, Bless Weapon, Create Water, Cure Light Wounds, Detect Poison, Detect Undead,
        Divine Favor, Endure Elements, Lesser Restoration, Magic Weapon, Protection from Chaos, Protection from Evil,
        Read Magic, Resistance, Virtue""",
    ("Paladin", 2): """Bull's Strength, Delay Poison, Eagle's Splendor, Owl's Wisdom, Remove Paralysis, Resist Energy,
        Shield Other, Undetectable Alignment, Zone of Truth""",
    ("Paladin", 3): """Cure Moderate Wounds, Daylight, Discern Lies, Dispel Magic, Greater Magic Weapon, Heal Mount,
        Magic Circle against Chaos, Magic Circle against Evil, Prayer, Remove Blindness/Deafness, Remove Curse""",
    ("Ranger", 1): """Alarm, Animal Messenger, Calm Animals, Charm Animal, Delay Poison, Detect Animals or Plants,
        Detect Poison, Detect Snares and Pits, Endure Elements, Entangle, Hide from Animals, Jump, Longstrider,
        Magic Fang, Pass without Trace, Read Magic, Resist Energy, Speak with Animals, Summon Nature's Ally I""",
    ("Ranger", 2): """Barkskin, Bear's Endurance, Cat's Grace, Cure Light Wounds, Hold Animal, Owl's Wisdom,
        Protection from Energy, Snare, Speak with Plants, Spike Growth, Summon Nature's Ally II, Wind Wall""",
    ("Ranger", 3): """Command Plants, Cure Moderate Wounds, Darkvision, Diminish Plants, Greater Magic Fang,
        Neutralize Poison, Plant Growth, Reduce Animal, Remove Disease, Repel Vermin, Summon Nature's Ally III,
        Tree Shape, Water Walk""",
}


def class_levels():
    """{spell name: [(class text, level)]} in the order of LISTS."""
    result = {}
    for (klass, level), text in LISTS.items():
        for name in text.replace("\n", " ").split(","):
            name = " ".join(name.split())
            if name:
                result.setdefault(name, []).append((klass, level))
    return result
