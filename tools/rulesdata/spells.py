"""Spells of levels 0 to 3 and the class spell lists (as the program's own level rebuild would make them)."""
import re
from common import Table
from spell_lists import class_levels
from spell_details import details

RANGE = {"C": "Close (25 ft. + 5 ft./2 levels)", "M": "Medium (100 ft. + 10 ft./level)",
         "L": "Long (400 ft. + 40 ft./level)", "T": "Touch", "P": "Personal",
         "P or C": "Personal or close (25 ft. + 5 ft./2 levels)"}
TIME = {"a": "1 standard action", "r": "1 round", "f": "1 full-round action"}
SAVE = {"N": "None", "Wn": "Will negates", "Wh": "Will negates (harmless)", "Wd": "Will disbelief (if interacted with)",
        "Rh": "Reflex half", "Rn": "Reflex negates", "Rp": "Reflex partial", "Fn": "Fortitude negates",
        "Fp": "Fortitude partial", "Wp": "Will partial", "Whalf": "Will half", "Fnh": "Fortitude negates (harmless)",
        "Wo": "Will negates (object)", "Wno": "Will negates (object)"}
SR = {"N": "No", "Y": "Yes", "Yh": "Yes (harmless)", "Yo": "Yes (object)"}

SPELL_ID = {}


def levels_text(entries):
    """Class names in full with levels; the two arcane classes share one entry with a slash."""
    return ", ".join("%s %d" % (klass, level) for klass, level in entries)


def rebuild_entries(levels):
    """The class spell rows the program's level rebuild makes from a Levels text."""
    rows, text = [], levels.strip()
    while text:
        entry, _, rest = text.partition(",")
        entry, text = entry.strip(), rest.strip()
        match = re.search(r"\d", entry)
        if not entry or not match:
            continue
        level = int(re.match(r"\d+", entry[match.start():]).group())
        klass = entry[:match.start()]
        if "/" in klass:
            first, second = klass.split("/", 1)
            text = "%s %d" % (second.strip(), level) + (", " + text if text else "")
            klass = first
        rows.append((klass.strip(), level))
    return rows


def build():
    spells, class_spells = Table("spells"), Table("class_spells")
    info = details()
    lists = class_levels()
    missing = sorted(set(lists) - set(info))
    assert not missing, "spells without details: %s" % missing
    for number, name in enumerate(sorted(lists), 1):
        SPELL_ID[name.lower()] = number
        school, comp, time, rng, target, duration, save, sr, desc = info[name]
        levels = levels_text(lists[name])
        kind, _, descriptor = school.partition(" [")
        if len(school) > 30:
            desc = "[%s %s" % (descriptor, desc)
            school = kind
        spells.add(ID=number, Name=name, TypeSp=school, Levels=levels, Components=comp,
                   CastTime=TIME.get(time, time), Range=RANGE.get(rng, rng), Target=target, Duration=duration,
                   Save=SAVE.get(save, save), Resistance=SR[sr], Desc=desc, Source="Core", InSource=True)
        for klass, level in rebuild_entries(levels):
            class_spells.add(Class_ID=klass, Level=level, Name=name, Spell_id=number, Active=True)
    return spells, class_spells
