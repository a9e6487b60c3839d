"""The bestiary (a race row and a creature per monster), the figures its statistics blocks print, and the
sample adventure. The figures are worked out here from the rules and must equal the printed ones."""
from common import Table, MODS, ABILITIES, CAT_RACE, mod, vars_memo
from classes import CLASSES, base_attack, base_save
from feats import FEAT_ID, FEAT_MODIFIERS
from items import WEAPON, ARMOR, SHIELDS
from races import RACE_TYPE
from monsters import MONSTERS, KIND_MODS, SPECIAL, SKILLS
from skills import SKILL_ID, SUBSKILLS
import items as item_module

SIZE_MOD = {"Fine": 8, "Diminutive": 4, "Tiny": 2, "Small": 1, "Medium": 0, "Large": -1, "Huge": -2,
            "Gargantuan": -4, "Colossal": -8}
GRAPPLE_MOD = {"Fine": -16, "Diminutive": -12, "Tiny": -8, "Small": -4, "Medium": 0, "Large": 4, "Huge": 8,
               "Gargantuan": 12, "Colossal": 16}
DIE_AVERAGE = {"d4": 2.5, "d6": 3.5, "d8": 4.5, "d10": 5.5, "d12": 6.5}
ARMOR_SPEED = {20: 15, 30: 20, 40: 30, 50: 35, 60: 40}
STEMS = ("Str", "Dex", "Con", "Intel", "Wis", "Cha")
CLASS = {c[0]: c for c in CLASSES}
ARMOR_ROWS = {a[0]: a for a in ARMOR}
SHIELD_ROWS = {s[0]: s for s in SHIELDS}
CR_TEXT = {0.25: "1/4", 1 / 3: "1/3", 0.5: "1/2"}
# Rock throwing: +1 racial bonus on attacks with thrown rocks (carried by the rock's instance).
ROCK_BONUS = 1
# The racial ability adjustments (Str..Cha) the kinds' "as characters" entries state. The warrior-built
# humanoids' scores hold the elite array, so their adjustments cannot be read off the scores.
STATED_ADJUSTMENTS = {
    "Kobold": (-4, 2, -2, 0, 0, 0), "Goblin": (-2, 2, 0, 0, 0, -2), "Orc": (4, 0, 0, -2, -2, -2),
    "Hobgoblin": (0, 2, 2, 0, 0, 0), "Gnoll": (4, 0, 2, -2, 0, -2), "Lizardfolk": (2, 0, 2, -2, 0, 0),
    "Troglodyte": (0, -2, 4, -2, 0, 0), "Bugbear": (4, 2, 2, 0, 0, -2), "Ogre": (10, -2, 4, -4, 0, -4),
    "Minotaur": (8, 0, 4, -4, 0, -2), "Gargoyle": (4, 4, 8, -4, 0, -4), "Troll": (12, 4, 12, -4, -2, -4),
    "Hill giant": (14, -2, 8, -4, 0, -4),
}
ADJUSTMENT_WORDS = ("Str", "Dex", "Con", "Int", "Wis", "Cha")
RANGED_MODES = ("thrown", "ranged", "sling", "rock")


def modifier(score):
    return 0 if score is None else (score - 10) // 2


def signed(value):
    return "%+d" % value


# "Str -4, Dex +2, Con -2", as the core races' text gives them; none for a kind without stated adjustments.
def adjustment_text(adjustments):
    if adjustments is None:
        return None
    return ", ".join("%s %+d" % (w, a) for w, a in zip(ADJUSTMENT_WORDS, adjustments) if a) or "None"


def damage_text(dice, bonus):
    return dice if bonus == 0 or dice == "0" else "%s%+d" % (dice, bonus)


def has_feat(monster, name):
    return any(f.split(":")[0] == name for f in monster["feats"])


def figures(m):
    """The derived figures of a monster, by the rules (the rule library must arrive at the same)."""
    s = dict(zip(STEMS, m["scores"]))
    mods = {k: modifier(v) for k, v in s.items()}
    kind = RACE_TYPE[m["kind"]]
    klass = CLASS[m["klass"][0]] if m["klass"] else None
    levels = m["klass"][1] if m["klass"] else 0
    good = (m["saves"] if m["saves"] is not None else kind[3]).split(",")
    bab = (base_attack(kind[2], m["hd"]) if m["hd"] else 0) + (base_attack(klass[2], levels) if klass else 0)
    saves = {}
    for save, stem, feat in (("Fort", "Con", "Great Fortitude"), ("Ref", "Dex", "Lightning Reflexes"),
                             ("Will", "Wis", "Iron Will")):
        value = base_save(save in good, m["hd"]) if m["hd"] else 0
        if klass:
            value += base_save(save in klass[3].split(","), levels)
        saves[save] = value + mods[stem] + (2 if has_feat(m, feat) else 0)
    average = m["hd"] * DIE_AVERAGE[kind[1]] + (levels * DIE_AVERAGE[klass[1]] if klass else 0)
    hp_base = int(average)
    hit_dice = m["hd"] + levels
    extra = sum(int(v) for a, v, t in KIND_MODS.get(m["name"], []) if a == "Hp")
    hp = hp_base + mods["Con"] * hit_dice + (3 if has_feat(m, "Toughness") else 0) + extra
    size = SIZE_MOD[m["size"]]
    armor = shield = 0
    max_dex, heavy = 99, False
    for item in m["gear"]:
        if item in ARMOR_ROWS:
            row = ARMOR_ROWS[item]
            armor, max_dex, heavy = row[3], row[4], row[1] in ("Medium", "Heavy")
        if item in SHIELD_ROWS:
            shield = SHIELD_ROWS[item][2]
    dex = min(mods["Dex"], max_dex)
    deflection = max(1, mods["Cha"]) if m["name"] in ("Shadow", "Wraith") else 0
    ac = 10 + size + dex + m["natural"] + armor + shield + deflection
    touch = 10 + size + dex + deflection
    flat = ac - max(0, dex)
    grapple = None if s["Str"] is None else bab + mods["Str"] + GRAPPLE_MOD[m["size"]]
    speed = ARMOR_SPEED.get(m["speed"], m["speed"]) if heavy else m["speed"]
    groups = []
    for group in m["groups"]:
        texts = []
        for attack in group:
            name, dice, how = attack[:3]
            texts.append("%s %s (%s)" % (name, attack_bonus(m, mods, bab, size, name, how),
                                         damage_text(dice, damage_bonus(mods, how, group))))
        groups.append(texts)
    result = {"Hp": hp, "AC": ac, "Touch": touch, "FlatFooted": flat, "CR": float(m["cr"]),
              "Init": mods["Dex"] + (4 if has_feat(m, "Improved Initiative") else 0), "BAB": bab, "Grapple": grapple,
              "Speed": speed, "Attacks": groups}
    result.update(saves)
    result.update({"%s_mod" % k: (None if s[k] is None else mods[k]) for k in STEMS})
    return result, hp_base


def attack_bonus(m, mods, bab, size, name, how):
    ranged = how in ("thrown", "ranged", "sling", "rock")
    natural = how.startswith("nat")
    finesse = has_feat(m, "Weapon Finesse") and (natural or how == "light")
    if ranged or m["scores"][0] is None or name.startswith("Incorporeal"):
        ability = mods["Dex"]
    else:
        ability = max(mods["Str"], mods["Dex"]) if finesse else mods["Str"]
    focus = 1 if "Weapon Focus:%s" % name in m["feats"] else 0
    bonus = ability + size + focus
    if how == "nat2":
        bonus -= 2 if has_feat(m, "Multiattack") else 5
    if how == "rock":
        return signed(bab + bonus + ROCK_BONUS)
    if natural:
        return signed(bab + bonus)
    attacks = [bab - 5 * i for i in range(4) if i == 0 or bab - 5 * i >= 1]
    return "/".join(signed(a + bonus) for a in attacks)


def damage_bonus(mods, how, group):
    strength = mods["Str"]
    if how == "ranged":
        return 0
    if how == "sling":
        return max(0, strength)
    sole = len(group) == 1 and (len(group[0]) < 4 or group[0][3] == 1)
    if how == "2h" or (how == "nat1" and sole):
        return int(strength * 1.5) if strength > 0 else strength
    if how == "nat2":
        return strength // 2 if strength > 0 else strength
    return strength


def skill_row_of(name):
    """The skill ID and subject of a skill as a statistics block names it: "Craft (alchemy)" is the skill
    Craft taken for alchemy; "Knowledge (arcana)" is a skill of its own."""
    if name in SKILL_ID:
        return SKILL_ID[name], None
    base, _, subject = name.partition(" (")
    assert base in SUBSKILLS and subject.endswith(")"), "no skill " + name
    return SKILL_ID[base], subject[:-1]


def parse_printed(text):
    hp, ac, init, attack, saves = text.split()
    ac, touch, flat = (int(v) for v in ac.split("/"))
    bab, grapple = attack.split("/")
    fort, ref, will = (int(v) for v in saves.split("/"))
    return {"Hp": int(hp), "AC": ac, "Touch": touch, "FlatFooted": flat, "Init": int(init), "BAB": int(bab),
            "Grapple": None if grapple == "-" else int(grapple), "Fort": fort, "Ref": ref, "Will": will}


class Builder:
    def __init__(self, race_tables):
        self.races = race_tables
        self.t = {n: Table(n) for n in ("being", "char_classes", "char_feats", "char_skills", "itemInst",
                                        "creat_attacks", "creat_attacks_weap", "race_attacks",
                                        "race_attacks_weap", "itemrace", "adventure", "maps", "groups",
                                        "creat_spell_class", "spells_known", "beingConditions", "map_loc",
                                        "Knowledge")}
        self.item_inst = 10001
        self.creat_attack = 20001
        self.race_attack = 3001
        self.race_item = 4001
        self.race_of = {}
        self.expected = {}

    def item_row(self, name):
        return next(r for r in item_module.TABLE.rows if r["Name"] == name)

    def add_kind(self, number, m, fig, hp_base):
        kind = RACE_TYPE[m["kind"]]
        s = m["scores"]
        dice = "%dd%s" % (m["hd"], kind[1][1:]) if m["hd"] else ""
        pairs = {"V_NoStr": 1 if s[0] is None else None, "V_NoCon": 1 if s[2] is None else None,
                 "V_NoInt": 1 if s[3] is None else None}
        mods = [mod(a, v, t) for a, v, t in KIND_MODS.get(m["name"], [])]
        cr_text = CR_TEXT.get(m["cr"], str(int(m["cr"])))
        full = "; ".join(", ".join(g) for g in fig["Attacks"])
        self.races["race"].add(
            ID=number, Name=m["name"], TypeDef=m["kind"], TypeRace=m["sub"] or None, Size_base=m["size"],
            Speed_base=m["speed"], Speed="%d ft." % fig["Speed"], Level=m["hd"], hd=dice, ac_base=m["natural"],
            str_base=s[0] or 0, dex_base=s[1] or 0, con_base=s[2] or 0, Intel_base=s[3] or 0, wis_base=s[4] or 0,
            cha_base=s[5] or 0, CR=float(m["cr"]), ChallengeRating=float(m["cr"]), ChallRating=cr_text,
            SavesGood=m["saves"] if m["saves"] is not None else kind[3], Alignment=m["align"],
            AC="%d, touch %d, flat-footed %d" % (fig["AC"], fig["Touch"], fig["FlatFooted"]),
            Init=signed(fig["Init"]), Attacks=full[:150], SpecQual=", ".join(m["special"])[:80],
            Saves="Fort %+d, Ref %+d, Will %+d" % (fig["Fort"], fig["Ref"], fig["Will"]),
            Feats=", ".join(f.replace(":", " (") + (")" if ":" in f else "") for f in m["feats"]) or None,
            IsCharacterRace=False, IsTemplate=False, HasClasses=m["klass"] is not None, AdvanceRace=True,
            AdvanceClass=m["kind"] == "Humanoid", Source="Core", InSource=True, Vars=vars_memo(pairs) or None,
            AbilityAdj=adjustment_text(STATED_ADJUSTMENTS.get(m["name"])),
            Modifiers=MODS.memo(CAT_RACE, number, m["name"], mods),
            Desc="%s %s%s, CR %s." % (m["size"], m["kind"].lower(), " (%s)" % m["sub"].lower() if m["sub"] else "",
                                       cr_text))
        for special in m["special"]:
            kind_of, short = SPECIAL[special]
            ability = ABILITIES.get(special, short, kind_of, "Race", "Monsters")
            self.races["race_ab"].add(Race_id=number, Ab_ID=ability, Type="Racial")
        for feat in m["feats"]:
            name, _, sub = feat.partition(":")
            self.races["race_feats"].add(race_id=number, feat_id=FEAT_ID[name], SubType=sub or None)
        # The kind's items: what it carries and the weapons of its attacks, each once; an attack's weapon
        # names the kind's own item row, as a creature's names its own item instance.
        race_items = {}
        for item in m["gear"] + sorted({a[0] for g in m["groups"] for a in g}):
            if item in race_items:
                continue
            row = self.item_row(item)
            pairs = self.weapon_pairs(m, item, row)
            count = next((a[3] for g in m["groups"] for a in g if a[0] == item and len(a) > 3), 1)
            race_items[item] = self.race_item
            self.t["itemrace"].add(ID=self.race_item, OwnerCreatID=number, OriginItemID=row["ID"], Name=item,
                                   OrigName=item, TypeItem=row["TypeItem"], SubType=row["SubType"], isActive="E",
                                   Qty=count, IsWeapon=row["IsWeapon"], weight=row["Weight"], Cost=row["Cost"],
                                   Vars=vars_memo(pairs) or None,
                                   EffectsGroup=item_module.effect_group(row["TypeItem"]))
            self.race_item += 1
        for index, group in enumerate(m["groups"]):
            attack_id = self.race_attack
            self.race_attack += 1
            natural = all(a[2].startswith("nat") for a in group)
            self.t["race_attacks"].add(ID=attack_id, IDbeing=number, Desc="Full attack" if index == 0 else
                                       "Alternative %d" % index, NaturalAttack=natural)
            for attack, text in zip(group, fig["Attacks"][index]):
                name, dice, how = attack[:3]
                self.t["race_attacks_weap"].add(
                    AttackID=attack_id, WeaponID=race_items[name], OffHand=how == "nat2",
                    Damage=text.split("(")[1][:-1],
                    Reach=10 if m["size"] in ("Large", "Huge") and how not in RANGED_MODES
                    else 5, NumRepeat=attack[3] if len(attack) > 3 else 1, Desc=name,
                    Melee="Ranged" if how in RANGED_MODES else "Melee")

    def weapon_pairs(self, m, item, row):
        """The item's variables as the monster carries it: its attacks' damage dice, a giant's rock bonus."""
        dice = next((a[1] for g in m["groups"] for a in g if a[0] == item), None)
        pairs = dict(line.split("=", 1) for line in (row["Vars"] or "").split("\r\n") if "=" in line)
        if dice:
            pairs["V_DamagePhysical"] = dice
        if item == "Rock":
            pairs["V_AttackBonus"] = ROCK_BONUS
        return pairs

    def add_creature(self, being_id, m, race_id, fig, hp_base, name=None, adventure=0, group=0):
        kind = RACE_TYPE[m["kind"]]
        s = m["scores"]
        klass = m["klass"]
        class_dice = "%dd%s" % (klass[1], CLASS[klass[0]][1][1:]) if klass else None
        race_dice = "%dd%s" % (m["hd"], kind[1][1:]) if m["hd"] else None
        values = {"%s_base" % stem: score or 0 for stem, score in zip(STEMS, s)}
        values.update({stem: score or 0 for stem, score in zip(STEMS, s)})
        self.t["being"].add(
            ID=being_id, Name=name or m["name"], race_id=race_id, size=m["size"], Alignment=m["align"],
            hd=" + ".join(d for d in (race_dice, class_dice) if d), Race_HD=race_dice, Class_HD=class_dice,
            ClassDesc="%s %d" % klass if klass else None, Level=m["hd"] + (klass[1] if klass else 0),
            Hp_base=hp_base, Hp=fig["Hp"], Hp_damage=0, Hp_subdual=0, ac_base=m["natural"], Speed_base=m["speed"], CR=float(m["cr"]),
            # Every creature takes part in combat until the game master says otherwise, as a new one does.
            IsPureCharacter=False, Id_adventure=adventure, group_id=group, Templates=None, Activ=1, **values)
        for skill, ranks, _ in SKILLS.get(m["name"], []):
            skill_id, subject = skill_row_of(skill)
            self.t["char_skills"].add(Creat_id=being_id, skill_id=skill_id, SubType=subject, Ranks=ranks,
                                      RanksFull=float(ranks), From="Race")
        if klass:
            self.t["char_classes"].add(being_id=being_id, Class_ID=klass[0], Level=klass[1], level_base=klass[1],
                                       AttackColumn=CLASS[klass[0]][2], can_advance=True,
                                       ClassDesc=klass[0])
        for feat in m["feats"]:
            feat_name, _, sub = feat.partition(":")
            self.t["char_feats"].add(char_id=being_id, feat_id=FEAT_ID[feat_name], SubType=sub or None, RepeatNo=1,
                                     Active=True, From="Race", Include=True, Modifiers=FEAT_MODIFIERS[feat_name])
        instances = {}
        for item in m["gear"] + sorted({a[0] for g in m["groups"] for a in g}):
            if item in instances:
                continue
            row = self.item_row(item)
            count = next((a[3] for g in m["groups"] for a in g if a[0] == item and len(a) > 3), 1)
            pairs = self.weapon_pairs(m, item, row)
            instances[item] = self.item_inst
            self.t["itemInst"].add(ID=self.item_inst, OwnerCreatID=being_id, OriginItemID=row["ID"], Name=item,
                                   OrigName=item, TypeItem=row["TypeItem"], SubType=row["SubType"], isActive="E",
                                   Qty=count, IsWeapon=row["IsWeapon"], weight=row["Weight"], Cost=row["Cost"],
                                   CostOrig=row["Cost"], Vars=vars_memo(pairs) or None,
                                   EffectsGroup=item_module.effect_group(row["TypeItem"]),
                                   Modifiers=MODS.memo(2, self.item_inst, item, self.item_mods(item)))
            self.item_inst += 1
        for index, group in enumerate(m["groups"]):
            self.add_attack_routine(being_id, "Full attack" if index == 0 else "Alternative %d" % index,
                                    [(instances[attack[0]], attack[0], text, attack[2] == "nat2",
                                      attack[3] if len(attack) > 3 else 1)
                                     for attack, text in zip(group, fig["Attacks"][index])])

    def add_attack_routine(self, being_id, desc, attacks):
        """One attack routine of a creature: per attack its weapon's item instance and name, the printed text
        ("Longsword +5 (1d8+3)"), whether it is a secondary natural attack and how often it repeats."""
        self.t["creat_attacks"].add(ID=self.creat_attack, IDbeing=being_id, Desc=desc)
        for instance, weapon, text, secondary, repeat in attacks:
            row = self.item_row(weapon)
            pairs = dict(line.split("=", 1) for line in (row["Vars"] or "").split("\r\n") if "=" in line)
            self.t["creat_attacks_weap"].add(
                BeingID=being_id, AttackID=self.creat_attack, WeaponID=instance, OffHand=secondary,
                Damage=text.split("(")[1][:-1], Reach=int(pairs.get("V_Range", 5)),
                Desc=weapon, MeleeDesc=pairs.get("V_WeapType"), NumRepeat=repeat,
                WeapType=pairs.get("V_DamageType", "")[:15], CritRange=int(pairs.get("V_CritRange", 20)),
                CritMult=pairs.get("V_CritMult"), Melee=text.split(" (")[0].split(" ")[-1])
        self.creat_attack += 1

    def item_mods(self, item):
        if item in ARMOR_ROWS:
            return [mod("AC", ARMOR_ROWS[item][3], "armor")]
        if item in SHIELD_ROWS:
            return [mod("AC", SHIELD_ROWS[item][2], "shield")]
        return []


def build(race_tables):
    b = Builder(race_tables)
    problems = []
    for index, m in enumerate(MONSTERS):
        race_id, being_id = 101 + index, 1001 + index
        fig, hp_base = figures(m)
        printed = parse_printed(m["printed"])
        for key, value in printed.items():
            if fig[key] != value:
                problems.append("%s %s: worked out %s, printed %s" % (m["name"], key, fig[key], value))
        computed = {t for g in fig["Attacks"] for t in g}
        for text in m["attacks"]:
            if text not in computed:
                problems.append("%s attack %s: worked out %s" % (m["name"], text, sorted(computed)))
        b.race_of[m["name"]] = (race_id, m, fig, hp_base)
        b.add_kind(race_id, m, fig, hp_base)
        b.add_creature(being_id, m, race_id, fig, hp_base)
        if m["name"] in SKILLS:
            b.expected[str(being_id)] = dict(fig, Skills={skill: total for skill, _, total in SKILLS[m["name"]]})
        else:
            b.expected[str(being_id)] = fig
    assert not problems, "\n".join(problems)
    import adventure
    adventure.build(b)
    b.t["being"].extra["expected"] = b.expected
    return list(b.t.values())
