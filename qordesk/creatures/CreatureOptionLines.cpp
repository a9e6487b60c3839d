/*
 * Parses "name=value" option lines into options, asks the rule scripts for each number option's
 * most, offers drop-down choices by type, and builds a script that writes the changed options into
 * the creature. The order is Parse, TakeLimits, the user's changes of choice, then WriteScript;
 * initValue holds the last written choice, so only changes are written and a second WriteScript
 * writes nothing new.
 */
#include "qordesk/creatures/CreatureOptionLines.h"

#include "qordesk/core/script/ScriptLiteral.h"
#include "qordesk/core/services/QORmanager.h"

#include <algorithm>
#include <cmath>

namespace {

// Each name and each value is cut to this many characters.
constexpr int maxPartLength = 30000;
// A drop-down of numbers stays short whatever the rules answer.
constexpr int maxNumberChoice = 100;

// Any text starting with f, n or 0 ("false", "No", "0") is a no; an empty value is not, so it
// shows as Yes.
bool startsNo(const QString &value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.at(0).toLower();
    return first == u'f' || first == u'n' || first == u'0';
}

// The choice as a number literal, or empty when it is none.
QString numberLiteral(const QString &choice)
{
    bool ok = false;
    const double number = choice.trimmed().toDouble(&ok);
    // "inf" or "nan" give no literal; a number is passed on as its trimmed text, not reformatted.
    return ok && std::isfinite(number) ? choice.trimmed() : QString();
}

} // namespace

QList<CreatureOption> CreatureOptionLines::Parse(const QString &text)
{
    QList<CreatureOption> options;
    // "\r\n" becomes "\n" first, so no line keeps a trailing "\r".
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        CreatureOption option;
        // A line without "=" is all value, under no name.
        option.variable = equals < 0 ? QString() : line.left(equals).trimmed().left(maxPartLength);
        const QString value = (equals < 0 ? line : line.mid(equals + 1)).trimmed().left(maxPartLength);
        // The shown option is the name past its first five characters; a "B_" or "N_" there sets
        // the type, so "abcdeN_Hits" gives type N and option Hits.
        option.option = option.variable.mid(5).trimmed();
        if (option.option.startsWith(QLatin1String("B_")) || option.option.startsWith(QLatin1String("N_"))) {
            option.varType = option.option.left(1);
            option.option = option.option.mid(2);
        }
        // Boolean values show as Yes or No; initValue starts equal to the choice, so nothing is
        // written until the user changes it.
        option.choice = ShownChoice(option.varType, value);
        option.initValue = option.choice;
        options.append(option);
    }
    return options;
}

QString CreatureOptionLines::ShownChoice(const QString &varType, const QString &value)
{
    if (varType != QLatin1String("B"))
        return value;
    return startsNo(value) ? QStringLiteral("No") : QStringLiteral("Yes");
}

void CreatureOptionLines::TakeLimits(QList<CreatureOption> &options)
{
    for (CreatureOption &option : options) {
        // -1 stands for no known most, and stays so for every option but a number option answered
        // by the rules.
        option.most = -1;
        if (option.varType != QLatin1String("N") || !manager)
            continue;
        QVariant most;
        // The name is the rules' own, passed as a literal all the same.
        manager->RunScript(QStringLiteral("typeof g_getCreatureOptionMost === \"function\" ? "
                                          "g_getCreatureOptionMost(%1) : \"\"")
                               .arg(ScriptLiteral::Quote(option.variable)),
            &most);
        bool number = false;
        const int value = most.toString().toInt(&number);
        // A negative or non-number answer leaves -1; an answer of 250 becomes 100.
        if (number && value >= 0)
            option.most = std::min(value, maxNumberChoice);
    }
}

QStringList CreatureOptionLines::Choices(const QString &varType, int most)
{
    if (varType == QLatin1String("B"))
        return { QStringLiteral("Yes"), QStringLiteral("No") };
    if (varType != QLatin1String("N"))
        return {};
    QStringList numbers;
    // With no known most, 0 to 4 are offered: five choices.
    for (int n = 0; n <= (most < 0 ? 4 : std::min(most, maxNumberChoice)); ++n)
        numbers.append(QString::number(n));
    return numbers;
}

CreatureOptionLines::Written CreatureOptionLines::WriteScript(QList<CreatureOption> &options, int creatureId)
{
    Written written;
    for (CreatureOption &option : options) {
        // An unchanged option is skipped; when none changed, the script stays empty.
        if (option.choice == option.initValue)
            continue;
        QString value;
        if (option.varType == QLatin1String("B")) {
            value = startsNo(option.choice) ? QStringLiteral("false") : QStringLiteral("true");
        } else {
            value = numberLiteral(option.choice);
            // A number option whose text is no number is refused by name and its choice goes back
            // to the last written one.
            if (value.isEmpty() && option.varType == QLatin1String("N")) {
                written.refused.append(option.option);
                option.choice = option.initValue;
                continue;
            }
            // A number past the option's most counts as the most, and is shown and stored so.
            if (!value.isEmpty() && option.varType == QLatin1String("N") && option.most >= 0
                && value.toDouble() > option.most) {
                value = QString::number(option.most);
                option.choice = value;
            }
            // Text that is no number, of an option with no type, is passed as a quoted string.
            if (value.isEmpty())
                value = ScriptLiteral::Quote(option.choice);
        }
        // The creature record is fetched once, before the first setVar.
        if (written.script.isEmpty())
            written.script = QStringLiteral("var c = global.Creatures.getRecord(%1)\n;").arg(creatureId);
        written.script += QStringLiteral("c.setVar( ") + ScriptLiteral::Quote(option.variable)
            + QStringLiteral(", ") + value + QStringLiteral(");\n");
        // Marked as written, so a later call does not write it again.
        option.initValue = option.choice;
    }
    // The modifiers are recalculated once, after all the setVar calls, and only when something was
    // written.
    if (!written.script.isEmpty())
        written.script += QStringLiteral("; c.modItems.calcMods();");
    return written;
}
