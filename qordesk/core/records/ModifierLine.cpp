/*
 * Reads and writes the colon-separated lines of a "Modifiers" memo. format and write turn
 * ModifierLine values into numbered text lines. read and readAll parse text back through fieldsOf,
 * keeping only lines whose second field is 1, the value format writes there. lines, asInherited
 * and joinLines convert between a memo's text and its lines, sameModifier and replaces compare
 * lines on their modifier fields, and compile turns a modifier into a script statement.
 */
#include "qordesk/core/records/ModifierLine.h"

#include "qordesk/core/script/LeadingInteger.h"

namespace {

// Longer fields are cut to this many characters as they are read, and the rest of the field is
// dropped rather than carried into the next field.
constexpr qsizetype maxFieldLength = 10000;

QString truth(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Cuts the fields from the front at each ":"; the last field also ends at a ":".
QStringList fieldsOf(const QString &line)
{
    QStringList fields;
    qsizetype at = 0;
    // The loop runs once more when the text ends right after a ':', so "a:" gives the fields "a"
    // and "". An empty line gives one empty field.
    while (at <= line.size()) {
        qsizetype end = line.indexOf(QLatin1Char(':'), at);
        if (end < 0)
            end = line.size();
        fields.append(line.mid(at, qMin(end - at, maxFieldLength)));
        at = end + 1;
    }
    return fields;
}

} // namespace

// Field 13 is always written empty, and read skips both it and the index.
QString ModifierLine::format(int index) const
{
    // Joined, not formatted: a field's own "%1" must stay text.
    return QStringList { inherited ? QStringLiteral("I") : QStringLiteral("D"), QStringLiteral("1"),
        QString::number(index), QString::number(catId), QString::number(ownerId), attribute,
        QString::number(rank), value, activeExpr, adjustType, truth(include), reason, truth(stacks),
        QString(), valueExpr, modType, effectType, modExp }
               .join(QLatin1Char(':'))
        + QLatin1Char('\n');
}

QString ModifierLine::write(const QList<ModifierLine> &direct, const QList<ModifierLine> &inherited)
{
    QString text;
    int index = 0;
    // Each line is a copy, so setting its kind leaves the caller's lists untouched. The index runs
    // on across both lists: two direct lines and one inherited line are numbered 1, 2 and 3.
    for (ModifierLine line : direct) {
        line.inherited = false;
        text += line.format(++index);
    }
    for (ModifierLine line : inherited) {
        line.inherited = true;
        text += line.format(++index);
    }
    return text;
}

std::optional<ModifierLine> ModifierLine::read(const QString &line)
{
    QStringList fields = fieldsOf(line);
    // A line with fewer than two fields, such as an empty one, gives none.
    if (fields.size() < 2 || leadingInteger(fields.at(1)) != 1)
        return std::nullopt;
    while (fields.size() < 18)
        fields.append(QString());
    ModifierLine result;
    // Any kind but exactly "D" reads as inherited. Missing trailing fields were padded above and
    // so read as empty text, 0 or false.
    result.inherited = fields.at(0) != QLatin1String("D");
    result.catId = leadingInteger(fields.at(3));
    result.ownerId = leadingInteger(fields.at(4));
    result.attribute = fields.at(5);
    result.rank = leadingInteger(fields.at(6));
    result.value = fields.at(7);
    result.activeExpr = fields.at(8);
    result.adjustType = fields.at(9);
    result.include = fields.at(10) == QLatin1String("true");
    result.reason = fields.at(11);
    result.stacks = fields.at(12) == QLatin1String("true");
    result.valueExpr = fields.at(14);
    result.modType = fields.at(15);
    result.effectType = fields.at(16);
    result.modExp = fields.at(17);
    return result;
}

QList<ModifierLine> ModifierLine::readAll(const QString &text)
{
    QList<ModifierLine> rows;
    for (const QString &line : lines(text))
        if (const std::optional<ModifierLine> row = read(line))
            rows.append(*row);
    return rows;
}

QStringList ModifierLine::lines(const QString &text)
{
    QString normalised = text;
    // Each "\r\n" becomes two line feeds, and the empty part between them is skipped.
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalised.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList ModifierLine::asInherited(const QString &text)
{
    QStringList result = lines(text);
    // Lines from lines() are never empty, so each has a first character to overwrite.
    for (QString &line : result)
        line[0] = QLatin1Char('I');
    return result;
}

QString ModifierLine::joinLines(const QStringList &lines)
{
    QString joined;
    for (const QString &line : lines)
        joined += line + QStringLiteral("\r\n");
    return joined;
}

int ModifierLine::categoryOf(const QString &line)
{
    const QStringList fields = fieldsOf(line);
    return fields.size() > 3 ? leadingInteger(fields.at(3)) : 0;
}

bool ModifierLine::sameModifier(const ModifierLine &other) const
{
    return attribute == other.attribute && rank == other.rank && value == other.value
        && activeExpr == other.activeExpr && adjustType == other.adjustType && include == other.include
        && reason == other.reason && stacks == other.stacks && valueExpr == other.valueExpr
        && modType == other.modType && effectType == other.effectType;
}

bool ModifierLine::replaces(const ModifierLine &other) const
{
    // The copy takes this line's value and value expression, so sameModifier ignores those two
    // fields. A line with value "+2" replaces one with "+1" when every other compared field
    // matches, but never a line with the same value.
    ModifierLine same = other;
    same.value = value;
    same.valueExpr = valueExpr;
    return value != other.value && sameModifier(same);
}

QString ModifierLine::orEmpty(const QString &text)
{
    return text.size() < 6 ? QString() : text;
}

QString ModifierLine::compile(
    const QString &attribute, const QString &adjustType, const QString &value, const QString &activeExpr)
{
    // An empty condition counts as "true". "AC", "Add", "2" and "HasShield" give "if (HasShield) {
    // AC = AC + (2); }"; without the condition the result is "AC = AC + (2);".
    const QString condition = activeExpr.isEmpty() ? QStringLiteral("true") : activeExpr;
    const QString adjust = adjustType.toLower();
    QString statement;
    if (adjust == QLatin1String("add"))
        statement = attribute + QStringLiteral(" = ") + attribute + QStringLiteral(" + (") + value
            + QStringLiteral(");");
    else if (adjust == QLatin1String("multiply"))
        statement = attribute + QStringLiteral(" = ") + attribute + QStringLiteral(" * (") + value
            + QStringLiteral(");");
    else if (adjust == QLatin1String("set") || adjust == QLatin1String("function"))
        statement = attribute + QStringLiteral(" = (") + value + QStringLiteral(");");
    if (condition == QLatin1String("true"))
        return statement;
    return QStringLiteral("if (") + condition + QStringLiteral(") { ") + statement + QStringLiteral(" }");
}
