#include "qordesk/shell/CommandRegistry.h"

#include <QHash>

const std::vector<CommandRegistry::Entry> &CommandRegistry::Entries()
{
    static const std::vector<Entry> entries {
        { "actCreatureList", true, "Alt+L" },
        { "actCreatureShow", true, "Alt+C" },
        { "actCreatureAddWizard", true, "Ctrl+Alt+W" },
        { "actCreatureAddVanto", true, "Ctrl+Alt+C" },
        { "actCreatureConditions", true, "Alt+H" },
        { "actCreatureUpdate", true, "Alt+U" },
        { "actCreatureUpdateOptions", true, "Ctrl+Alt+U" },
        { "actCreatureModifiers", true },
        { "actCreatureToMap", true },
        { "actCreatureOptions", true },
        { "actCreatureReports", true },
        { "actCreatureLevelUp", false },
        { "actCreatureSpells", false, "Ctrl+Alt+S" },
        { "actCreatureAttacks", false },
        { "actActionScreen", true, "Alt+A", "Creature Actions" },
        { "actActionManage", true, "Alt+E", "Action Management Screen", "Encounter Management" },
        { "actActionNextCreature", true, "Ctrl+Alt+N" },
        { "actActionNewRound", true, "Ctrl+Alt+R" },
        { "actActionFirstRound", true, "Ctrl+Alt+1" },
        { "actActionTimers", true, "Alt+E" },
        { "actActionCreatureDone", false, "Ctrl+Alt+D" },
        { "actGroupShow", true, "Alt+O" },
        { "actGroupAdd", true, "Ctrl+Alt+G" },
        { "actGroupToMap", true },
        { "actPlayersShow", true, "Shift+Alt+P" },
        { "actPlayersAdd", true, "Ctrl+Shift+P" },
        { "actReportsShow", true, "Alt+R" },
        { "actReportsDesigner", true },
        { "actReportsDo", true },
        { "actAdventureSelect", true },
        { "actAdventureShow", true, "Alt+V" },
        { "actAdventureLocations", false },
        { "actXPcalc", false },
        { "actItemsShow", true },
        { "actItemsModifiers", true },
        { "actItemsModifierUpdate", true },
        { "actItemsReport", true },
        { "actShowBattleMap", true, "Ctrl+B" },
        { "actSelectBattleMap", true },
        { "actMapImport", true },
        { "actMapTileMapper", true, "Alt+T" },
        { "actMapBattle", true, "Alt+B" },
        { "actMapsShow", true, "Alt+M" },
        { "actMiscActions", true, "Shift+Alt+A" },
        { "actMiscRaces", true, "Shift+Alt+R" },
        { "actMiscClasses", true, "Shift+Alt+C" },
        { "actMiscSkills", true, "Shift+Alt+S" },
        { "actMiscFeats", true, "Shift+Alt+F" },
        { "actMiscSpells", true, "Shift+Alt+L" },
        { "actMiscItems", false, "Shift+Alt+I" },
        { "actMiscConditions", true, "Shift+Alt+C" },
        { "actMiscTemplt", true, "Shift+Alt+T", "Racial Templates" },
        { "actMiscConfiguration", true, "Shift+Alt+X" },
        { "actPrefUndock", true, "", nullptr, "Undock Current Screen from Main" },
        { "actPrefDice", true, "Alt+D" },
        { "actPrefMode", true, "Alt+P" },
        { "actPrefSave", true },
        { "actPrefClose", true, "Alt+X", nullptr, "Close the Current Main Window Screen" },
        { "actPrefHelp", true, "Ctrl+H" },
        { "actMiscGenerator", true, "Ctrl+Alt+T", "Generators (Table)", "Table Generators", "Generators",
            "Text Generators" },
        { "actGeneratorDlg", false, "", "Table Generator" },
        { "actMiscTableGenerator", false },
        { "actMiscCalendar", false },
        { "actDbFilter", true, "", "Search/Filter" },
        { "actGuide", true, "Alt+G" },
        { "actMiscDeveloperToggle", true, "Shift+Alt+D", nullptr, "Toggle Developer Mode" },
        { "actFuncsCreature", false, "Ctrl+Shift+F1" },
        { "actFuncsPrepare", false },
        { "actFuncsPlay", false },
        { "actFuncsMaint", false },
        { "actFuncsMisc", false },
        { "actFuncsMode", false },
    };
    return entries;
}

QStringList CommandRegistry::Names(List list)
{
    QStringList names;
    for (const Entry &entry : Entries()) {
        if (list == List::Menus || entry.inMainList)
            names.append(QLatin1String(entry.name));
    }
    return names;
}

QString CommandRegistry::Caption(const Entry &entry, List list)
{
    if (list == List::Menus && entry.menusCaption)
        return QLatin1String(entry.menusCaption);
    return QLatin1String(entry.caption ? entry.caption : entry.name);
}

QString CommandRegistry::Hint(const Entry &entry, List list)
{
    if (list == List::Menus && entry.menusHint)
        return QLatin1String(entry.menusHint);
    return QLatin1String(entry.hint);
}

QKeySequence CommandRegistry::Shortcut(const QString &actionName, List list)
{
    // Key -> the action holding it; the earlier action in list order wins a key both name.
    static const QHash<QString, QString> holders = [] {
        QHash<QString, QString> keys;
        for (const Entry &entry : Entries()) {
            const QString key = QLatin1String(entry.shortcut);
            if (!key.isEmpty() && !keys.contains(key))
                keys.insert(key, QLatin1String(entry.name));
        }
        return keys;
    }();
    for (const Entry &entry : Entries()) {
        if (actionName != QLatin1String(entry.name))
            continue;
        const QString key = QLatin1String(entry.shortcut);
        if (key.isEmpty() || holders.value(key) != actionName)
            return {};
        // An action of both lists carries its key in the main window's list only.
        const List holder = entry.inMainList ? List::Main : List::Menus;
        return list == holder ? QKeySequence::fromString(key) : QKeySequence();
    }
    return {};
}

QString CommandRegistry::CommandOf(const QString &actionName)
{
    if (actionName.startsWith(QLatin1String("act")))
        return actionName.mid(3, 200);
    return actionName;
}
