#include "tilemap/DescriptionListing.h"

const QString DescriptionListing::Rule = QString(50, u'_');

namespace {

// Used for every empty line of the export, so no exported line is zero-length.
const QString Blank = QStringLiteral(" ");

QString classSuffix(const QString &characterClass)
{
    // A class of "None" is left out, so the NPC line then ends in a space after the race.
    return characterClass == QLatin1String("None") ? QString() : characterClass;
}

void notes(QStringList &lines, const QStringList &text)
{
    // Six spaces set notes further in than the three-space fields of their object.
    for (const QString &line : text)
        lines << QStringLiteral("      ") + line;
}

void heading(QStringList &lines, const char *title)
{
    // Each section title stands between two blank lines.
    lines << Blank << QString::fromLatin1(title) << Blank;
}

} // namespace

QString DescriptionListing::exportText(const TileMap &map)
{
    QStringList lines;
    for (int p = 0; p < map.Descriptions.size(); ++p) {
        const KvTile &tile = map.Descriptions[p];
        // Numbers are list positions plus one, the location IDs that placeDescription takes; the
        // underline below matches the header's length, so "12:  Hall" gets nine underscores.
        const QString header = QString::number(p + 1) + QStringLiteral(":  ") + tile.ShortName;
        lines << header << QString(header.size(), u'_');
        lines << tile.Text;
        lines << Blank;
        if (!tile.NPCs.isEmpty()) {
            heading(lines, "   NPCs:");
            for (const KvNPC &npc : tile.NPCs) {
                lines << QStringLiteral("   %1:  %2  %3 %4")
                             .arg(npc.Name, npc.Align, npc.Race, classSuffix(npc.Class));
                lines << QStringLiteral("   Script: ") + npc.Script;
                notes(lines, npc.Notes);
            }
            lines << Blank;
        }
        if (!tile.Creatures.isEmpty()) {
            heading(lines, "   Creatures:");
            for (const KvCreature &creature : tile.Creatures) {
                lines << QStringLiteral("   %1:  %2").arg(creature.Name, creature.Type);
                // A creature's weapon, armor and script lines appear only when filled in, unlike
                // the print lines, which show every field.
                if (!creature.Weapon.isEmpty())
                    lines << QStringLiteral("   Weapon: ") + creature.Weapon;
                if (!creature.Armor.isEmpty())
                    lines << QStringLiteral("   Armor:  ") + creature.Armor;
                if (!creature.Script.isEmpty())
                    lines << QStringLiteral("   Script: ") + creature.Script;
                notes(lines, creature.Notes);
            }
            lines << Blank;
        }
        if (!tile.Items.isEmpty()) {
            heading(lines, "   Items:");
            for (const KvItem &item : tile.Items) {
                // Said so in the listing only: exporting changes nothing in the map.
                lines << QStringLiteral("   %1  (%2)")
                             .arg(item.Name, item.Value.isEmpty() ? QStringLiteral("0 gp") : item.Value);
                if (!item.Script.isEmpty())
                    lines << QStringLiteral("   Script: ") + item.Script;
                notes(lines, item.Notes);
            }
            lines << Blank;
        }
        if (!tile.Events.isEmpty()) {
            heading(lines, "   Events:");
            for (const KvEvent &event : tile.Events) {
                lines << QStringLiteral("   ") + event.Name;
                lines << QStringLiteral("   Location: ") + event.Location;
                lines << QStringLiteral("   Trigger: ") + event.Trigger;
                lines << QStringLiteral("   Script: ") + event.Script;
                notes(lines, event.Notes);
            }
            lines << Blank;
        }
        if (!tile.Portals.isEmpty()) {
            heading(lines, "   Portals:");
            for (const KvPortal &portal : tile.Portals) {
                lines << portal.Name;
                lines << QStringLiteral("   Location: ") + portal.Location;
                lines << QStringLiteral("   Target Map: ") + portal.TargetMap;
                lines << QStringLiteral("   Target Tile: ") + portal.TargetTile;
                lines << QStringLiteral("   Script: ");
                notes(lines, portal.Notes);
            }
            lines << Blank;
        }
        // Every description, the last included, ends with the fifty-underscore rule and a blank
        // line.
        lines << Rule << Blank;
    }
    QString text;
    // The break follows every line, so the text itself ends with CR LF.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QList<DescriptionListing::PrintLine> DescriptionListing::printLines(const TileMap &map)
{
    QList<PrintLine> lines;
    // plain adds a non-bold line; bold is set only for description headers and section titles.
    auto plain = [&lines](const QString &text) { lines.append({ text, false }); };
    auto objectNotes = [&](const QStringList &text) {
        // The "Notes:" label appears only when there are notes, but every object is followed by an
        // empty line.
        if (!text.isEmpty()) {
            plain(QStringLiteral("Notes:"));
            for (const QString &line : text)
                plain(line);
        }
        plain(QString());
    };
    auto kind = [&](const char *title) {
        // The line before a section is always already empty, so two empty lines precede each
        // title.
        plain(QString());
        lines.append({ QString::fromLatin1(title), true });
        plain(QString());
    };
    for (int p = 0; p < map.Descriptions.size(); ++p) {
        const KvTile &tile = map.Descriptions[p];
        // Unlike the export, the header has no underline; its bold flag sets it apart.
        lines.append({ QString::number(p + 1) + QStringLiteral(":  ") + tile.ShortName, true });
        for (const QString &line : tile.Text)
            plain(line);
        plain(QString());
        if (!tile.NPCs.isEmpty()) {
            kind("NPCs:");
            for (const KvNPC &npc : tile.NPCs) {
                plain(QStringLiteral("%1:  %2  %3 %4")
                          .arg(npc.Name, npc.Align, npc.Race, classSuffix(npc.Class)));
                plain(QStringLiteral("Script: ") + npc.Script);
                objectNotes(npc.Notes);
            }
        }
        if (!tile.Creatures.isEmpty()) {
            kind("Creatures:");
            for (const KvCreature &creature : tile.Creatures) {
                plain(QStringLiteral("%1:  %2").arg(creature.Name, creature.Type));
                // Every field is printed even when empty.
                plain(QStringLiteral("Weapon: ") + creature.Weapon);
                plain(QStringLiteral("Armor:  ") + creature.Armor);
                plain(QStringLiteral("Script: ") + creature.Script);
                objectNotes(creature.Notes);
            }
        }
        if (!tile.Items.isEmpty()) {
            kind("Items:");
            for (const KvItem &item : tile.Items) {
                // The value is printed as stored, so an empty one shows "()" instead of the
                // export's "0 gp".
                plain(QStringLiteral("%1  (%2)").arg(item.Name, item.Value));
                plain(QStringLiteral("Script: ") + item.Script);
                objectNotes(item.Notes);
            }
        }
        if (!tile.Events.isEmpty()) {
            kind("Events:");
            for (const KvEvent &event : tile.Events) {
                plain(event.Name);
                plain(QStringLiteral("Location: ") + event.Location);
                plain(QStringLiteral("Trigger: ") + event.Trigger);
                plain(QStringLiteral("Script: ") + event.Script);
                objectNotes(event.Notes);
            }
        }
        if (!tile.Portals.isEmpty()) {
            kind("Portals:");
            for (const KvPortal &portal : tile.Portals) {
                plain(portal.Name);
                plain(QStringLiteral("Location: ") + portal.Location);
                plain(QStringLiteral("Target Map: ") + portal.TargetMap);
                plain(QStringLiteral("Target Tile: ") + portal.TargetTile);
                plain(QStringLiteral("Script: ") + portal.Script);
                objectNotes(portal.Notes);
            }
        }
        plain(Rule);
        plain(QString());
    }
    return lines;
}

int DescriptionListing::linesPerPage(int pageHeight, int lineHeight)
{
    // Six lines per page are held back from the whole lines that fit; a zero or negative line
    // height gives 0 instead of dividing by it. Example: a page of 1000 at 20 per line fits 50, so
    // 44.
    return lineHeight > 0 ? pageHeight / lineHeight - 6 : 0;
}

QList<DescriptionListing::Placement> DescriptionListing::paginate(int lineCount, int perPage)
{
    // A page too small to hold line 3 still takes one line, so printing always ends.
    const int last = qMax(perPage, 3);
    QList<Placement> placements;
    Placement at { 0, 3 };
    for (int i = 0; i < lineCount; ++i) {
        if (at.line > last) {
            ++at.page;
            at.line = 3;
        }
        placements.append(at);
        ++at.line;
    }
    return placements;
}
