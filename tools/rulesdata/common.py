"""Shared helpers of the rules-data generator: tables, Vars memos, modifier lines, file output."""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RULES = os.path.join(ROOT, "content", "rules")
SCHEMA = json.load(open(os.path.join(ROOT, "content", "schema", "schema.json")))


def _schema_fields(name):
    for table in SCHEMA["tables"]:
        if table["name"].lower() == name.lower():
            fields = []
            for field in table["fields"]:
                if isinstance(field, str):
                    fields += SCHEMA["fieldGroups"][field[1:]]
                else:
                    fields.append(field)
            return table["name"], fields
    raise KeyError("no table " + name)


class Table:
    """Rows of one table; written with the fields any row names, in schema order."""

    def __init__(self, name):
        self.name, self.fields = _schema_fields(name)
        self.rows = []
        self.extra = {}

    def add(self, **values):
        known = {f[0].lower(): f for f in self.fields}
        row = {}
        for key, value in values.items():
            field = known.get(key.lower())
            if field is None:
                raise KeyError("%s has no field %s" % (self.name, key))
            check_value(self.name, field, value)
            row[field[0]] = value
        self.rows.append(row)
        return row

    def write(self):
        used = [f[0] for f in self.fields if any(f[0] in r for r in self.rows)]
        lines = ['{"format": "veldrakon-starter", "version": 1,']
        for key, value in self.extra.items():
            lines.append(' %s: %s,' % (json.dumps(key), json.dumps(value, ensure_ascii=False)))
        lines.append(' "tables": [{"name": %s, "fields": %s, "rows": [' % (
            json.dumps(self.name), json.dumps(used)))
        body = [json.dumps([r.get(f) for f in used], ensure_ascii=False) for r in self.rows]
        lines.append(",\n".join(body))
        lines.append("]}]}")
        path = os.path.join(RULES, self.name + ".json")
        with open(path, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")


def check_value(table, field, value):
    name, kind = field[0], field[1]
    if value is None:
        return
    where = "%s.%s=%r" % (table, name, value)
    if kind == "text":
        assert isinstance(value, str), where
        assert len(value) <= field[2], where + " longer than %d" % field[2]
    elif kind in ("memo", "fmtmemo"):
        assert isinstance(value, str), where
    elif kind in ("integer", "smallint", "word"):
        assert isinstance(value, int) and not isinstance(value, bool), where
    elif kind in ("float", "currency", "datetime"):
        assert isinstance(value, (int, float)) and not isinstance(value, bool), where
    elif kind == "logical":
        assert isinstance(value, bool), where
    elif kind in ("graphic", "blob"):
        assert isinstance(value, str), where + " (base64 text expected)"
    else:
        raise AssertionError(where + " type " + kind)


def vars_memo(pairs):
    """A Vars memo: name=value lines, CR LF after each; None values are left out."""
    return "".join("%s=%s\r\n" % (k, v) for k, v in pairs.items() if v is not None)


def name_list(names):
    return ":" + "".join(n + ":" for n in names) if names else ":"


def skill_var(name):
    return "V_Skill_" + "".join(ch for ch in name if ch.isalnum())


STACKING = {"dodge", "circumstance", "untyped"}


def mod(attribute, value, modtype="untyped", active="true", adjust="Add", rank=5):
    return {"Attribute": attribute, "Value": str(value), "ModType": modtype, "ActiveExpr": active,
            "AdjustType": adjust, "Rank": rank}


class Modifiers:
    """The modifiers table; owners get their memo text from here."""

    def __init__(self):
        self.table = Table("modifiers")
        self.next_id = 1

    def memo(self, cat_id, owner_id, reason, mods):
        lines = []
        for index, m in enumerate(mods, 1):
            attribute, value, adjust = m["Attribute"], m["Value"], m["AdjustType"]
            assert ":" not in value and ":" not in m["ActiveExpr"] and ":" not in attribute
            if adjust.lower() == "add":
                statement = "%s = %s + (%s);" % (attribute, attribute, value)
            else:
                statement = "%s = (%s);" % (attribute, value)
            if m["ActiveExpr"] != "true":
                statement = "if (%s) { %s }" % (m["ActiveExpr"], statement)
            stacks = "true" if m["ModType"] in STACKING else "false"
            reason25 = reason[:25]
            lines.append(":".join([
                "D", "1", str(index), str(cat_id), str(owner_id), attribute, str(m["Rank"]), value,
                m["ActiveExpr"], adjust, "true", reason25, stacks, "", "", m["ModType"], "", statement]))
            self.table.add(ID=self.next_id, CatId=cat_id, OwnerID=owner_id, Attribute=attribute,
                           Rank=m["Rank"], Value=value, ActiveExpr=m["ActiveExpr"], AdjustType=adjust,
                           Include=True, Reason=reason25, Stacks=stacks == "true", ModType=m["ModType"],
                           ModExp=statement)
            self.next_id += 1
        return "".join(line + "\r\n" for line in lines) if lines else None


MODS = Modifiers()

CAT_CONDITION, CAT_RACE, CAT_ITEM, CAT_FEAT, CAT_ABILITY = 3, 6, 7, 8, 9


class Abilities:
    """Special abilities (racial traits, class features, special attacks and qualities)."""

    def __init__(self):
        self.table = Table("abilities")
        self.ids = {}

    def get(self, name, short, kind="Ex", source="Class", owner="", use=None, mods=None):
        key = (name.lower(), owner.lower())
        if key in self.ids:
            return self.ids[key]
        ability_id = len(self.ids) + 1
        self.ids[key] = ability_id
        memo = MODS.memo(CAT_ABILITY, ability_id, name, mods or [])
        self.table.add(ID=ability_id, Name=name, ShortDesc=short, Desc=short, TypeAb=kind or None,
                       From=source, For=owner, Use=use, Modifiers=memo, HasModifiers=memo is not None,
                       HasQualify=False, HasSpellEffects=False)
        return ability_id


ABILITIES = Abilities()
