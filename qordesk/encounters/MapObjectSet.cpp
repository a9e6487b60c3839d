/*
 * Owns the battle map's marks and builds the chart series they live in. The constructor adds the
 * series and the halo's points before any mark exists. After that, marks add and remove their own
 * points and list themselves in Marks, so the mark list and the chart stay in step through the
 * MapObject constructor and destructor. FindOrAddCreature reads a creature by ID from the
 * database, may move it onto the loaded map, and makes its mark. The static helpers give creature
 * colours and labels.
 */
#include "qordesk/encounters/MapObjectSet.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/BattleMapChart.h"
#include "qordesk/encounters/MapObject.h"

namespace {
bool isDigit(QChar c)
{
    // Only ASCII 0 to 9 count as digits, so digits from other scripts stay part of the name.
    return c.unicode() >= '0' && c.unicode() <= '9';
}
} // namespace

MapObjectSet::MapObjectSet(BattleMapChart &chart)
    : m_chart(chart)
{
    // Series 0 to 3 are added in order, so each series index equals the kind constant of its
    // marks.
    for (int series = HaloSeries; series <= LocationSeries; ++series)
        m_chart.AddSeries();
    // Point 0 is the halo under the current creature; point 1 never changes.
    m_chart.AddBubble(HaloSeries, 0, 0, 0, QStringLiteral("."), White);
    m_chart.AddBubble(HaloSeries, 0, 0, 0, QStringLiteral("."), White);
}

MapObjectSet::~MapObjectSet()
{
    // The chart goes with its window: the marks go without deleting their points.
    while (!Marks.isEmpty()) {
        // The mark is taken off the list first, so its destructor's removeOne finds nothing. With
        // Kind set to -1, it deletes no chart point and lowers no other mark's index.
        MapObject *mark = Marks.takeLast();
        mark->Kind = -1;
        delete mark;
    }
}

void MapObjectSet::MovePoint(int kind, int pointIndex, double x, double y)
{
    if (MapObject *mark = FindByPoint(kind, pointIndex))
        mark->SetPosition(x, y);
}

void MapObjectSet::Clear(int kind)
{
    // The loop walks backward because each deleted mark removes itself from Marks, which leaves
    // the entries below i where they were.
    for (qsizetype i = Marks.size() - 1; i >= 0; --i)
        if (kind < 0 || Marks.at(i)->Kind == kind)
            delete Marks.at(i);
}

MapObject *MapObjectSet::FindByPoint(int kind, int pointIndex) const
{
    for (MapObject *mark : Marks)
        if (mark->Kind == kind && mark->PointIndex == pointIndex)
            return mark;
    return nullptr;
}

void MapObjectSet::MoveMark(MapObject *mark, double x, double y)
{
    if (mark && Marks.contains(mark))
        mark->SetPosition(x, y);
}

MapObject *MapObjectSet::FindOrAddCreature(int creatureId, bool moveToMap, int mapId, bool shortNames)
{
    // Any mark with this record ID is returned, a location's included, before the database is
    // read.
    for (MapObject *mark : std::as_const(Marks))
        if (mark->RecordID == creatureId)
            return mark;
    if (creatureId <= 0 || !dmDb || !dmDb->db)
        return nullptr;
    // The creature is read by its ID, so an ID that names no creature (a location's) never gives the mark
    // of whichever creature is current.
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(QStringLiteral("select Name, loc_x, loc_y, Id_map, Activ, PlayerEncounter from being where ID = :id"));
    query.ParamByName(QStringLiteral("id")).SetAsInteger(creatureId);
    query.Open();
    if (query.Eof())
        return nullptr;
    const QString name = query.FieldByName(QStringLiteral("Name"))->AsString();
    const double x = query.FieldByName(QStringLiteral("loc_x"))->AsFloat();
    const double y = query.FieldByName(QStringLiteral("loc_y"))->AsFloat();
    const int creatureMap = query.FieldByName(QStringLiteral("Id_map"))->AsInteger();
    const int colour = CreatureColour(query);
    query.Close();
    // A creature on another map gets no mark without moveToMap. Otherwise it is made current and
    // its ID_Map is written through the being table.
    if (creatureMap != mapId) {
        if (!moveToMap || !dmDb->tabBeing)
            return nullptr;
        // The switch is skipped when the creature is already current; a failed switch gives no
        // mark.
        if (dmDb->Creatures().CurrentCreatureId() != creatureId && !dmDb->SetCurrentCreature(creatureId))
            return nullptr;
        {
            DbEnsureEditable editable(dmDb->tabBeing);
            dmDb->tabBeing->FieldByName(QStringLiteral("ID_Map"))->SetAsInteger(mapId);
        }
        // Posted first, so the rebuilt list sees the creature on this map.
        if (manager)
            manager->ExecuteCommand(QStringLiteral("UpdateCreatureList"));
    }
    auto *mark = new MapObject(*this, creatureId, CreatureLabel(name, shortNames), colour,
        MapObject::KindCreature, x, y, MapObject::MarkRadius);
    // This runs only when the new mark's creature is the current one.
    if (manager && dmDb->Creatures().CurrentCreatureId() == creatureId)
        manager->PutCreatureOnCurrentMap();
    return mark;
}

int MapObjectSet::CreatureColour(TDataSet &creature)
{
    // An empty Activ is in the turn, as the rule library counts it.
    const TField *activ = creature.FieldByName(QStringLiteral("Activ"));
    // A null Activ counts as 1, so a creature with PlayerEncounter 10 comes out Lime.
    return CreatureColour(activ->IsNull() ? 1 : activ->AsInteger(),
        creature.FieldByName(QStringLiteral("PlayerEncounter"))->AsInteger());
}

int MapObjectSet::CreatureColour(int activ, int party)
{
    // The checks run in this order: Activ 0 gives Aqua whatever the party; otherwise party 10
    // gives Lime, 11 gives Red, and anything else Silver.
    if (activ == 0)
        return Aqua;
    if (party == 10)
        return Lime;
    if (party == 11)
        return Red;
    return Silver;
}

QString MapObjectSet::ShortCreatureLabel(const QString &name)
{
    QString label = name.left(4);
    // At most the first 2000 characters are scanned for numbers.
    const qsizetype end = std::min<qsizetype>(name.size(), 2000);
    for (qsizetype i = 4; i < end;) {
        if (!isDigit(name.at(i))) {
            ++i;
            continue;
        }
        qsizetype digitsEnd = i;
        // Each run of digits after the fourth character becomes one number, so "Goblin 012b3"
        // gives "Gobl 12 3". A run that starts inside the first four characters keeps its head
        // there and adds the rest: "Orc12" gives "Orc1 2".
        while (digitsEnd < end && isDigit(name.at(digitsEnd)))
            ++digitsEnd;
        QString digits = name.mid(i, digitsEnd - i);
        // Leading zeros go, but a run of only zeros keeps one: "000" gives "0".
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        label += u' ' + digits;
        i = digitsEnd;
    }
    return label;
}

QString MapObjectSet::CreatureLabel(const QString &name, bool shortNames)
{
    return shortNames ? ShortCreatureLabel(name) : name;
}
