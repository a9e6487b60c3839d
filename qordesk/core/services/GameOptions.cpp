/*
 * Reads and writes game options, which live either as "Opt" fields of the open configuration
 * record or as members of the script's global Options object. Get and Set use the record when the
 * name is an existing field there. Otherwise they go through the script host, turning values into
 * script text. Setting "OptInGame" also switches the game mode.
 */
#include "qordesk/core/services/GameOptions.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/script/ScriptLiteral.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qorparts/data/QorTable.h"

#include <QRegularExpression>

bool GameOptions::isConfigOption(const QString &name)
{
    // A name that does not start with "Opt", or any name when no record is open or the field is
    // missing, goes to the script instead.
    return name.startsWith(QLatin1String("Opt")) && dmDb && dmDb->tabConfig->Active()
        && dmDb->tabConfig->FindField(name);
}

QString GameOptions::OptionExpression(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    // A plain identifier is read with a dot, as in global["Options"].OptFoo. Any other name, such
    // as one with a space, is quoted inside brackets.
    if (identifier.match(name).hasMatch())
        return QStringLiteral("global[\"Options\"].%1").arg(name);
    return QStringLiteral("global[\"Options\"][%1]").arg(ScriptLiteral::Quote(name));
}

QString GameOptions::OptionStatement(const QString &name, const QVariant &value)
{
    return QStringLiteral("%1 = %2").arg(OptionExpression(name), scriptValue(value));
}

QString GameOptions::scriptValue(const QVariant &value)
{
    // Numbers and truth values, also as text, are written as they are.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toString();
    default:
        break;
    }
    // The text is trimmed only for the test. "12", "-.5", "1e5" and "true" are written bare, while
    // "abc" is quoted from the untrimmed value.
    const QString text = value.toString().trimmed();
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (number.match(text).hasMatch() || text == QLatin1String("true") || text == QLatin1String("false"))
        return text;
    return ScriptLiteral::Quote(value.toString());
}

QVariant GameOptions::Get(const QString &name)
{
    if (isConfigOption(name))
        return dmDb->tabConfig->FieldByName(name)->Value();
    // Without a script host the answer is an empty QVariant.
    return scriptHost ? scriptHost->Runner().EvaluateExpression(OptionExpression(name)) : QVariant();
}

void GameOptions::Set(const QString &name, const QVariant &value)
{
    if (isConfigOption(name)) {
        DbEnsureEditable editable(dmDb->tabConfig);
        dmDb->tabConfig->FieldByName(name)->SetValue(value);
    } else if (scriptHost) {
        scriptHost->Runner().EvaluateExpression(OptionStatement(name, value));
    }
    // The mode switch follows the write. It only sets other option names, so it never comes back
    // here for "OptInGame".
    if (name == QLatin1String("OptInGame"))
        switchGameMode(value.toBool());
}

void GameOptions::switchGameMode(bool inGame)
{
    Set(QStringLiteral("OptDefaultEncounterStatus"), inGame ? 0 : 1);
    Set(QStringLiteral("OptDefaultEncounterParty"), inGame ? 11 : 0);
    // The five dsScr data sources are pointed at the same main tables in either mode.
    if (dmAccessDb && dmDb) {
        dmAccessDb->dsScrAdventure->SetDataSet(dmDb->tabAdventure);
        dmAccessDb->dsScrMaps->SetDataSet(dmDb->tabMaps);
        dmAccessDb->dsScrMapGroups->SetDataSet(dmDb->tabMapGroups);
        dmAccessDb->dsScrMapLocations->SetDataSet(dmDb->tabMapLoc);
        dmAccessDb->dsScrMapEquip->SetDataSet(dmDb->tabMapItems);
    }
    ProgramFrame::Current().ShowGameMode(inGame);
}

QString GameOptions::ModeCaption(const QString &oldCaption, bool inGame)
{
    // A caption without "- " has nothing after the mode: cutting its first letter off would leave a
    // mangled program name behind the mode.
    const qsizetype dash = oldCaption.indexOf(QLatin1String("- "));
    // Up to 1000 characters after the first "- " are kept. "… [Prep] - My Campaign" switched into
    // the game gives the fixed name, then " [In-Game] - My Campaign".
    const QString rest = dash < 0 ? QString() : oldCaption.mid(dash + 2, 1000);
    const QString mode = inGame ? QStringLiteral("[In-Game]") : QStringLiteral("[Prep]");
    return QStringLiteral("Veldrakon ") + mode + (rest.isEmpty() ? QString() : QStringLiteral(" - ") + rest);
}
