/*
 * Turns the guide's task-tree text into a flat list of nodes, each with a level, caption and
 * parameter, and supplies a fixed tree when there is no text. It also splits a node's parameter
 * into the page it names and the command it carries. Parse and BuiltIn both give nodes in tree
 * order, with nesting held only in each node's level. Select works on the parameter of a node once
 * that node is chosen.
 */
#include "qordesk/shell/GuideTasks.h"

#include <QStringList>

QList<GuideTasks::Node> GuideTasks::Parse(const QString &text)
{
    QList<Node> nodes;
    int previousLevel = -1;
    const QStringList lines = text.split(u'\n');
    // Each line is taken by value so a trailing carriage return from Windows line endings can be
    // chopped without touching the list.
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Tabs and blanks count alike, one level each: "\t  Maps" gives 3.
        int level = 0;
        while (level < line.size() && (line.at(level) == u'\t' || line.at(level) == u' '))
            ++level;
        Node node;
        // Clamping keeps a node at most one level deeper than the one before, so the first node is
        // level 0, and a line indented 3 after a level-0 line becomes level 1.
        node.level = std::min(level, previousLevel + 1);
        previousLevel = node.level;
        const QString content = line.mid(level);
        // Only the first "{" splits the line: "Maps {File=a{b}" gives caption "Maps" and parameter
        // "File=a{b}", with the closing brace left for Select to remove.
        const qsizetype brace = content.indexOf(u'{');
        if (brace >= 0) {
            node.parameter = content.mid(brace + 1).trimmed();
            node.caption = content.left(brace).trimmed();
        } else {
            node.caption = content.trimmed();
        }
        nodes.append(node);
    }
    return nodes;
}

QList<GuideTasks::Node> GuideTasks::BuiltIn()
{
    // Every built-in node has an empty parameter, so Select gives these nodes no page and no
    // command.
    const QList<std::pair<int, const char *>> tree {
        { 0, "Create/Maintain Characters" },
        { 1, "General Character Maintenance" },
        { 1, "Add a new Character" },
        { 2, "By the Wizard" },
        { 2, "Using Text/Vanto Import" },
        { 2, "Copy the current creature" },
        { 0, "Prepare Adventure" },
        { 1, "Select an Adventure" },
        { 1, "Create a New Adventure" },
        { 1, "Maps" },
        { 2, "Create a New Map" },
        { 2, "Select a Map" },
        { 2, "Groups" },
        { 3, "Add a new group" },
        { 3, "View Map Groups" },
        { 2, "Locations" },
        { 3, "Add a new Location" },
        { 3, "View Locations" },
        { 0, "Play Adventure/Game" },
        { 1, "Select Adventure" },
        { 1, "Select a BattleMap" },
        { 1, "Generate an Encounter" },
        { 0, "Maintenance" },
        { 1, "" },
    };
    QList<Node> nodes;
    for (const auto &[level, caption] : tree)
        nodes.append({ level, QString::fromLatin1(caption), QString() });
    return nodes;
}

GuideTasks::Selection GuideTasks::Select(const QString &parameter)
{
    Selection selection;
    // The closing "}" goes; a line that lacks it keeps its last character.
    QString text = parameter.trimmed();
    if (text.endsWith(u'}'))
        text.chop(1);
    text = text.trimmed();
    // When a page is named and a comma follows it, only the text after the comma is searched for
    // the command. For example, "File=intro.htm,Cmd=AdvGen}" gives page "intro.htm" and command
    // "AdvGen".
    QString commandText = text;
    const QLatin1String file("File=");
    const qsizetype fileAt = text.indexOf(file);
    if (fileAt >= 0) {
        QString page = text.mid(fileAt + file.size()).trimmed();
        const qsizetype comma = page.indexOf(u',');
        if (comma >= 0) {
            commandText = page.mid(comma + 1).trimmed();
            page = page.left(comma);
        }
        selection.pageName = page.trimmed();
    }
    const QLatin1String cmd("Cmd=");
    const qsizetype cmdAt = commandText.indexOf(cmd);
    // hasCommand looks at the whole text while command is read from commandText, so "File=p
    // Cmd=X,y" gives page "p Cmd=X", an empty command and hasCommand true.
    selection.hasCommand = text.contains(cmd);
    if (cmdAt >= 0)
        selection.command = commandText.mid(cmdAt + cmd.size()).trimmed();
    return selection;
}
