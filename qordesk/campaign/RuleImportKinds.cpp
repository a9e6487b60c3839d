#include "qordesk/campaign/RuleImportKinds.h"

namespace {

RuleImportField label(const char *text, const char *field)
{
    return { { QLatin1String(text) }, QLatin1String(field), 0 };
}

// Several labels for one field, any of which marks its value; e.g. a Spells line starting "Area:"
// or "Effect:" fills Target.
RuleImportField labels(std::initializer_list<const char *> texts, const char *field)
{
    RuleImportField made { {}, QLatin1String(field), 0 };
    for (const char *text : texts)
        made.labels.append(QLatin1String(text));
    return made;
}

// A field read by position rather than by label: 1 or 2 is that line of the record, -1 the
// description; the name is kept as the only label, so for -1 it is the text startsWithLabel looks
// for.
RuleImportField line(const char *name, const char *field, int number)
{
    return { { QLatin1String(name) }, QLatin1String(field), number };
}

} // namespace

const QList<RuleImportKind> &RuleImportKind::all()
{
    // A function-local static, so the list is built on the first call and every later call returns
    // the same object. Monsters and Spells are single-line (multiLine false), the other three
    // multi-line; Conditions and Items have no -1 field, so their "Desc:" is an ordinary label.
    static const QList<RuleImportKind> kinds {
        { QStringLiteral("Monsters"), QStringLiteral("import/monsters.conv"), QStringLiteral("race"),
            QStringLiteral("Races (Creatures)"), false,
            { line("Name", "Name", 1), line("Type", "TypeRace", 2), label("Hit Dice:", "HD"),
                label("Initiative:", "Init"), label("Speed:", "Speed"), label("AC:", "AC"),
                label("Attacks:", "Attacks"), label("Damage:", "Damage"), label("Face/Reach:", "FaceReach"),
                label("Special Attacks:", "SpecAtt"), label("Special Qualities:", "SpecQual"),
                label("Saves:", "Saves"), label("Abilities:", "Abilities"), label("Skills:", "Skills"),
                label("Feats:", "Feats"), label("Climate/Terrain:", "Climate"),
                label("Organization:", "Organization"), label("Challenge Rating:", "ChallRating"),
                label("Treasure:", "Treasure"), label("Advancement:", "Advancement"),
                line("Description:", "Desc", -1) } },
        { QStringLiteral("Spells"), QStringLiteral("import/spells.conv"), QStringLiteral("spells"),
            QStringLiteral("Spells"), false,
            { line("Name", "Name", 1), line("Type", "TypeSp", 2), label("Level:", "Levels"),
                label("Components:", "Components"), label("Casting Time:", "CastTime"), label("Range:", "Range"),
                labels({ "Target:", "Targets:", "Effect:", "Area:" }, "Target"), label("Duration:", "Duration"),
                label("Saving Throw:", "Save"), label("Spell Resistance:", "Resistance"),
                line("Description:", "Desc", -1) } },
        { QStringLiteral("Feats"), QStringLiteral("import/feats.conv"), QStringLiteral("feats"), QStringLiteral("Feats"),
            true,
            { line("Name", "Name", 1), line("Type", "TypeFeat", 2),
                labels({ "Prerequisite:", "Prerequisites:" }, "PreReq"), labels({ "Benefit:", "Benefits:" }, "Benefit"),
                label("Normal:", "Normal"), label("Special:", "Special"), line("Description:", "Desc", -1) } },
        { QStringLiteral("Conditions"), QStringLiteral("import/conditions.conv"), QStringLiteral("conditions"),
            QStringLiteral("Conditions"), true,
            { line("Name", "Name", 1), label("Desc:", "Desc"), label("FieldEffect:", "FieldEffect"),
                label("Expression:", "Expression") } },
        { QStringLiteral("Items"), QStringLiteral("import/items.conv"), QStringLiteral("items"),
            QStringLiteral("Item Types"), true,
            { line("Name", "Name", 1), label("Type:", "TypeItem"), label("SubType:", "SubType"),
                label("Weight:", "Weight"), label("ACbonus:", "ACbonus"), label("AC:", "AC"), label("Expr:", "Expr"),
                label("Proficiency:", "Proficiency"), label("MaxDex:", "MaxDex"), label("ACcheck:", "ACcheck"),
                label("Spell_Failure_Somantic:", "Spell_Failure_Somantic"), label("Cost:", "Cost"),
                label("Speed:", "Speed"), label("Size:", "Size"), label("Damage:", "Damage"),
                label("CritRange:", "CritRange"), label("CritMult:", "CritMult"), label("Range:", "Range"),
                label("Desc:", "Desc") } },
    };
    return kinds;
}

bool RuleImportKind::startsWithLabel(const QString &line) const
{
    // Blanks at both ends are dropped first, so "  Hit Dice: 1d8" matches "Hit Dice:"; the
    // comparison itself is case-sensitive.
    const QString text = line.trimmed();
    // The description's label starts a line of its own too: the description follows it.
    for (const RuleImportField &field : fields)
        if (field.line <= 0)
            for (const QString &label : field.labels)
                if (text.startsWith(label))
                    return true;
    return false;
}
