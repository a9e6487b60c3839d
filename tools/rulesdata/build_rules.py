#!/usr/bin/env python3
"""Writes the starter rules data (content/rules/*.json) from the tables of this folder.

Run it after changing any table here and commit its output with the change:
    python3 tools/rulesdata/build_rules.py
"""
import glob
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402
import skills, feats, classes, spells, items, conditions, races, gentables  # noqa: E401,E402
import core_actions  # noqa: E402

# Figures worked out by hand from the printed class tables, checked against the generated progressions.
HAND_CHECKS = {
    ("Fighter", 20): {"BAB": 20, "Fort": 12, "Ref": 6, "Will": 6},
    ("Wizard", 20): {"BAB": 10, "Fort": 6, "Ref": 6, "Will": 12},
    ("Monk", 5): {"BAB": 3, "Fort": 4, "Ref": 4, "Will": 4},
    ("Rogue", 10): {"BAB": 7, "Fort": 3, "Ref": 7, "Will": 3},
    ("Cleric", 1): {"BAB": 0, "Fort": 2, "Ref": 0, "Will": 2,
                    "SpellsPerDay": [3, 1, -1, -1, -1, -1, -1, -1, -1, -1]},
    ("Wizard", 5): {"SpellsPerDay": [4, 3, 2, 1, -1, -1, -1, -1, -1, -1]},
    ("Wizard", 10): {"SpellsPerDay": [4, 4, 4, 3, 3, 2, -1, -1, -1, -1]},
    ("Druid", 20): {"SpellsPerDay": [6, 4, 4, 4, 4, 4, 4, 4, 4, 4]},
    ("Sorcerer", 1): {"SpellsPerDay": [5, 3, -1, -1, -1, -1, -1, -1, -1, -1]},
    ("Sorcerer", 10): {"SpellsPerDay": [6, 6, 6, 6, 5, 3, -1, -1, -1, -1]},
    ("Sorcerer", 20): {"SpellsPerDay": [6] * 10},
    ("Bard", 1): {"SpellsPerDay": [2, -1, -1, -1, -1, -1, -1, -1, -1, -1]},
    ("Bard", 20): {"SpellsPerDay": [4, 4, 4, 4, 4, 4, 4, -1, -1, -1]},
    ("Paladin", 1): {"SpellsPerDay": [-1] * 10},
    ("Paladin", 5): {"SpellsPerDay": [-1, 0, -1, -1, -1, -1, -1, -1, -1, -1]},
    ("Ranger", 20): {"SpellsPerDay": [-1, 3, 3, 3, 3, -1, -1, -1, -1, -1]},
    ("Barbarian", 10): {"BAB": 10, "Fort": 7, "Ref": 3, "Will": 3},
}


def class_feature_rows(class_features, char_classes):
    """The starter creatures' special-ability rows for the features their class levels give, as the rules'
    classes step lists them (From "Class"), so their sheets show them from the first start."""
    table = common.Table("char_Abilities")
    for classes in char_classes:
        for row in classes.rows:
            for feature in class_features.rows:
                if feature["Class_ID"] == row["Class_ID"] and feature["Level"] <= row["Level"]:
                    table.add(BeingID=row["being_id"], Ab_ID=feature["Ab_ID"], From="Class",
                              ClassID=row["Class_ID"], ClassLevel=feature["Level"])
    return table


def main():
    for old in glob.glob(os.path.join(common.RULES, "*.json")):
        os.remove(old)
    out = [skills.build(), feats.build()]
    fighter = [f[0] for f in feats.FEATS if f[1] == "Fighter"]
    class_tables = classes.build(fighter)
    expected = class_tables["classes"].extra["expected"]
    for (name, level), figures in HAND_CHECKS.items():
        for key, value in figures.items():
            got = expected[name][str(level)][key]
            assert got == value, "%s %d %s: %s, by hand %s" % (name, level, key, got, value)
    out += class_tables.values()
    spell_table, class_spells = spells.build()
    out += [spell_table, class_spells, items.build(spells.SPELL_ID), conditions.build()]
    out += items.build_types()
    out.append(items.build_effects())
    race_tables = races.build()
    import bestiary  # noqa: E402 (needs the ids above)
    out += bestiary.build(race_tables)
    out += race_tables.values()
    out.append(class_feature_rows(class_tables["class_features"], [t for t in out if t.name == "char_classes"]))
    out += [common.ABILITIES.table, common.MODS.table]
    out.append(core_actions.build())
    out.append(gentables.build(out))
    for table in out:
        if table.rows:
            table.write()
    print("wrote %d tables to %s" % (sum(1 for t in out if t.rows), common.RULES))


if __name__ == "__main__":
    main()
