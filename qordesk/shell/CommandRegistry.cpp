/*
 * Derives each action's name, caption, hint and shortcut from the command table rows for either
 * list. Shortcut builds a key-to-action map once, so each key text belongs to the first row in
 * table order that carries a list. ShownCaption and NoteShownCaption share a process-wide map of
 * captions noted from menus and buttons.
 */
#include "qordesk/shell/CommandRegistry.h"

#include <QHash>
#include <QRegularExpression>

bool CommandRegistry::InList(const CommandTable::Row &row, List list)
{
    // Both rows appear in both lists, Menus rows only in the menu module's list, and None rows in
    // neither.
    return row.lists == CommandTable::Lists::Both
        || (list == List::Menus && row.lists == CommandTable::Lists::Menus);
}

QStringList CommandRegistry::Names(List list)
{
    QStringList names;
    for (const CommandTable::Row &row : CommandTable::Rows()) {
        if (InList(row, list))
            names.append(ActionName(row));
    }
    return names;
}

QString CommandRegistry::ActionName(const CommandTable::Row &row)
{
    return QStringLiteral("act") + QLatin1String(row.name);
}

QString CommandRegistry::Caption(const CommandTable::Row &row, List list)
{
    if (list == List::Menus && row.menusCaption)
        return QLatin1String(row.menusCaption);
    // With no caption the action's name is used, for example "actPrefSave".
    return row.caption ? QString(QLatin1String(row.caption)) : ActionName(row);
}

QString CommandRegistry::Hint(const CommandTable::Row &row, List list)
{
    if (list == List::Menus && row.menusHint)
        return QLatin1String(row.menusHint);
    return QLatin1String(row.hint);
}

QKeySequence CommandRegistry::Shortcut(const QString &actionName, List list)
{
    // Key -> the action holding it; the earlier action in table order wins a key both name.
    static const QHash<QString, QString> holders = [] {
        QHash<QString, QString> keys;
        for (const CommandTable::Row &row : CommandTable::Rows()) {
            const QString key = QLatin1String(row.shortcut);
            // None rows never hold a key, so they cannot shadow a later row. Keys are compared as
            // written text.
            if (row.lists != CommandTable::Lists::None && !key.isEmpty() && !keys.contains(key))
                keys.insert(key, ActionName(row));
        }
        return keys;
    }();
    const CommandTable::Row *row = CommandTable::Find(CommandOf(actionName));
    // The name must round-trip through its command: "actX" gives "X", then row X, then "actX"
    // again. "PrefSave" gives "PrefSave" back, whose action name "actPrefSave" differs, so it
    // carries no key.
    if (!row || row->lists == CommandTable::Lists::None || ActionName(*row) != actionName)
        return {};
    const QString key = QLatin1String(row->shortcut);
    if (key.isEmpty() || holders.value(key) != actionName)
        return {};
    // An action of both lists carries its key in the main window's list only.
    const List holder = row->lists == CommandTable::Lists::Both ? List::Main : List::Menus;
    // A Both row with a key carries it in the Main list only; a Menus-only row carries it in the
    // Menus list only.
    return list == holder ? QKeySequence::fromString(key) : QKeySequence();
}

QString CommandRegistry::CommandOf(const QString &actionName)
{
    if (actionName.startsWith(QLatin1String("act")))
        return actionName.mid(3, 200);
    return actionName;
}

namespace {

QHash<QString, QString> &menuCaptions()
{
    static QHash<QString, QString> captions;
    return captions;
}

// "PrefSave" -> "Pref Save".
QString inWords(const QString &name)
{
    QString words;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // "GeneratorDlg" becomes "Generator Dlg", while "XMLFile" stays as it is, because a
        // capital splits only after a lower-case letter.
        if (i > 0 && name.at(i).isUpper() && name.at(i - 1).isLower())
            words += u' ';
        words += name.at(i);
    }
    return words;
}

} // namespace

QString CommandRegistry::ShownCaption(const QString &command)
{
    const CommandTable::Row *row = CommandTable::Find(command);
    if (!row) {
        // A bare command name is no caption; a text with an argument ("Report:...") is shown as given.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
        // "FooBar", which is not in the table, becomes "Foo Bar"; "Report:monsters" fails the
        // pattern at the colon and stays as it is.
        return name.match(command).hasMatch() ? inWords(command) : command;
    }
    if (row->caption)
        return QLatin1String(row->caption);
    if (const QString caption = menuCaptions().value(command); !caption.isEmpty())
        return caption;
    // The hint is a C string whose empty text means no hint.
    if (*row->hint)
        return QLatin1String(row->hint);
    return inWords(command);
}

void CommandRegistry::NoteShownCaption(const QString &command, const QString &caption)
{
    // Only the text before the first tab is kept, without '&' markers: "&Save\tCtrl+S" becomes
    // "Save". An empty result is not stored, and a caption noted earlier stays.
    QString shown = caption.section(u'\t', 0, 0);
    shown.remove(u'&');
    if (!shown.isEmpty() && !menuCaptions().contains(command))
        menuCaptions().insert(command, shown);
}
