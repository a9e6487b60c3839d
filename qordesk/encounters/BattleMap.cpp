#include "qordesk/encounters/BattleMap.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/MapObject.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {
// The extent of a range: the maximum is never below the minimum.
bool nearlyEqual(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({ 1.0, std::abs(a), std::abs(b) });
}

// Keeps [low, high] inside [start, end], sliding it back and cutting it to the span when it is wider.
void keepInside(double &low, double &high, double start, double end)
{
    const double span = high - low;
    if (high > end) {
        high = end;
        low = end - span;
    }
    if (low < start) {
        low = start;
        high = std::min(start + span, end);
    }
}

// Keeps [low, high] over the map without changing its size: slid back inside when it is smaller than
// the map; when it is larger, the whole map shows with its shape kept, from its upper-left corner
// (`fromEnd` for the y axis, whose top is its end).
void fitInside(double &low, double &high, double start, double end, bool fromEnd)
{
    const double span = high - low;
    if (span >= end - start) {
        low = fromEnd ? end - span : start;
        high = low + span;
    } else if (high > end) {
        high = end;
        low = end - span;
    } else if (low < start) {
        low = start;
        high = start + span;
    }
}
} // namespace

BattleMap::BattleMap(BattleMapChart &chart, BattleMapState &state)
    : m_chart(chart)
    , m_state(state)
    , m_marks(chart)
{
    // Creature labels are written by the after-draw pass.
    m_chart.SetLabelsVisible(MapObjectSet::CreatureSeries, false);
}

void BattleMap::SetExtent(QSize picture, const std::optional<Calibration> &calibration)
{
    m_picture = picture;
    const double extent = std::max(picture.width(), picture.height());
    // Calibrations are reals: a picture placed to a tenth of a foot stays there.
    if (calibration && calibration->xEnd > calibration->xStart && calibration->yEnd > calibration->yStart) {
        m_xStart = calibration->xStart;
        m_xEnd = calibration->xEnd;
        m_yStart = calibration->yStart;
        m_yEnd = calibration->yEnd;
    } else {
        m_xStart = m_yStart = 0;
        m_xEnd = m_yEnd = extent;
    }
    if (m_yEnd - m_yStart < 1)
        m_yEnd = m_yStart + 100;
    if (m_xEnd - m_xStart < 1)
        m_xEnd = m_xStart + 100;
    OneToOne();
}

void BattleMap::OneToOne()
{
    const QSize plot = m_chart.PlotSize();
    const double pw = std::max(m_picture.width(), 10);
    const double ph = std::max(m_picture.height(), 10);
    const double ySpan = m_yEnd - m_yStart;
    const double xSpan = m_xEnd - m_xStart;
    double yLow = m_yEnd - ySpan * plot.height() / ph;
    if (yLow >= m_yEnd)
        yLow = m_yEnd - 10;
    double xHigh = m_xStart + xSpan * plot.width() / pw;
    if (xHigh <= m_xStart)
        xHigh = m_xStart + 10;
    m_chart.SetRange({ m_xStart, xHigh, yLow, m_yEnd });
    NormalizeView();
    NormalizeView();
    // Equal feet on both axes may have moved the view off the corner: back to it, keeping its size.
    BattleMapRange r = m_chart.Range();
    const double right = m_xStart - r.xMin;
    const double up = m_yEnd - r.yMax;
    if (right != 0 || up != 0) {
        m_chart.SetRange({ r.xMin + right, r.xMax + right, r.yMin + up, r.yMax + up });
        NormalizeView();
    }
}

void BattleMap::WholeMap()
{
    m_chart.SetRange({ m_xStart, m_xEnd, m_yStart, m_yEnd });
    NormalizeView();
}

void BattleMap::NormalizeView()
{
    m_scrollSync = true;
    BattleMapRange r = m_chart.Range();
    const double xSpan = m_xEnd - m_xStart;
    const double ySpan = m_yEnd - m_yStart;
    keepInside(r.yMin, r.yMax, m_yStart, m_yEnd);
    keepInside(r.xMin, r.xMax, m_xStart, m_xEnd);
    const QSize plot = m_chart.PlotSize();
    // A view of the map's own shape is left as it is (the whole map fills the window); any other view
    // gets the plot area's shape, so that a foot covers as many pixels across as up.
    if (!nearlyEqual(r.yMin, r.yMax) && plot.width() >= 1 && plot.height() >= 1
        && !nearlyEqual((r.xMax - r.xMin) / (r.yMax - r.yMin), xSpan / ySpan)) {
        const double dx = r.xMax - r.xMin;
        const double dy = r.yMax - r.yMin;
        if (dy >= dx) {
            const double centre = (r.xMin + r.xMax) / 2;
            const double half = dy * plot.width() / plot.height() / 2;
            r.xMin = centre - half;
            r.xMax = centre + half;
        } else {
            const double centre = (r.yMin + r.yMax) / 2;
            const double half = dx * plot.height() / plot.width() / 2;
            r.yMin = centre - half;
            r.yMax = centre + half;
        }
        // A view grown past an edge slides back, and one larger than the map is cut to the map: no
        // ground beyond the picture shows.
        keepInside(r.yMin, r.yMax, m_yStart, m_yEnd);
        keepInside(r.xMin, r.xMax, m_xStart, m_xEnd);
    }
    if (!(r.xMax > r.xMin && r.yMin < r.yMax))
        return;
    m_zoomX = xSpan / (r.xMax - r.xMin);
    m_zoomY = ySpan / (r.yMax - r.yMin);
    m_chart.SetRange(r);
    const int pageY = int(std::min(99.0, (r.yMax - r.yMin) * 100 / ySpan - 1));
    const int pageX = int(std::min(99.0, (r.xMax - r.xMin) * 100 / xSpan - 1));
    // A bar's position is the view's left (top) edge in percent of the map, as the bars are read back.
    const int positionY = int((m_yEnd - r.yMax) / ySpan * 100 + 1e-9);
    const int positionX = int((r.xMin - m_xStart) / xSpan * 100 + 1e-9);
    m_chart.SetScrollBars(std::max(pageX, 0), std::max(positionX, 0), std::max(pageY, 0), std::max(positionY, 0));
    m_scrollSync = false;
    drawBackground();
    // Target arrows grow with the zoom.
    m_chart.SetArrowSize(MapObjectSet::TargetSeries, int(m_zoomX * 5));
}

void BattleMap::ScrollX(int position)
{
    if (m_scrollSync)
        return;
    BattleMapRange r = m_chart.Range();
    const double span = r.xMax - r.xMin;
    r.xMin = m_xStart + position * (m_xEnd - m_xStart) * 0.01;
    r.xMax = r.xMin + span;
    fitInside(r.xMin, r.xMax, m_xStart, m_xEnd, false);
    m_chart.SetRange(r);
    drawBackground();
}

void BattleMap::ScrollY(int position)
{
    if (m_scrollSync)
        return;
    BattleMapRange r = m_chart.Range();
    const double span = r.yMax - r.yMin;
    r.yMax = m_yStart + (100 - position) * (m_yEnd - m_yStart) * 0.01;
    r.yMin = r.yMax - span;
    fitInside(r.yMin, r.yMax, m_yStart, m_yEnd, true);
    m_chart.SetRange(r);
    drawBackground();
}

void BattleMap::drawBackground()
{
    const BattleMapRange r = m_chart.Range();
    const double pw = m_picture.width();
    const double ph = m_picture.height();
    const double xSpan = m_xEnd - m_xStart;
    const double ySpan = m_yEnd - m_yStart;
    const double left = (r.xMin - m_xStart) / xSpan * pw;
    const double right = (r.xMax - m_xStart) / xSpan * pw;
    const double top = (m_yEnd - r.yMax) / ySpan * ph;
    const double bottom = (m_yEnd - r.yMin) / ySpan * ph;
    m_chart.ShowPictureSource(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

bool BattleMap::CentreOnCreature(int creatureId)
{
    MapObject *mark = m_marks.FindOrAddCreature(creatureId, false, m_state.CurrentMapID, m_state.ShortCreatureNames);
    if (!mark)
        return false;
    m_chart.SetRange({ mark->X - 40, mark->X + 40, mark->Y - 40, mark->Y + 40 });
    NormalizeView();
    return true;
}

bool BattleMap::CentreKeepingRange(int creatureId)
{
    MapObject *mark = m_marks.FindOrAddCreature(creatureId, false, m_state.CurrentMapID, m_state.ShortCreatureNames);
    if (!mark)
        return false;
    const BattleMapRange r = m_chart.Range();
    const double halfX = (r.xMax - r.xMin) / 2;
    const double halfY = (r.yMax - r.yMin) / 2;
    m_chart.SetRange({ mark->X - halfX, mark->X + halfX, mark->Y - halfY, mark->Y + halfY });
    NormalizeView();
    return true;
}

void BattleMap::ReloadCreatures()
{
    m_marks.Clear(MapObject::KindCreature);
    m_crosses.clear();
    m_state.HaloRefresh = true;
    if (!options.showCreatures || !dmDb || !dmDb->db)
        return;
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(QStringLiteral("select ID, Name, loc_x, loc_y, Activ, PlayerEncounter from being where Id_map = :map"));
    query.ParamByName(QStringLiteral("map")).SetAsInteger(m_state.CurrentMapID);
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        new MapObject(m_marks, query.FieldByName(QStringLiteral("ID"))->AsInteger(),
            MapObjectSet::CreatureLabel(query.FieldByName(QStringLiteral("Name"))->AsString(), m_state.ShortCreatureNames),
            MapObjectSet::CreatureColour(query),
            MapObject::KindCreature, query.FieldByName(QStringLiteral("loc_x"))->AsFloat(),
            query.FieldByName(QStringLiteral("loc_y"))->AsFloat(), MapObject::MarkRadius);
    }
    ApplyLabels();
}

void BattleMap::ReloadLocations()
{
    m_marks.Clear(MapObject::KindLocation);
    if (!options.showLocations || !dmDb || !dmDb->db)
        return;
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(QStringLiteral("select ID, Name, Loc_x, Loc_y from map_loc where MapID = :map"));
    query.ParamByName(QStringLiteral("map")).SetAsInteger(m_state.CurrentMapID);
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        new MapObject(m_marks, query.FieldByName(QStringLiteral("ID"))->AsInteger(),
            LocationLabel(query.FieldByName(QStringLiteral("Name"))->AsString(), options.shortLocationNames),
            MapObjectSet::Aqua, MapObject::KindLocation, query.FieldByName(QStringLiteral("Loc_x"))->AsFloat(),
            query.FieldByName(QStringLiteral("Loc_y"))->AsFloat(), MapObject::MarkRadius);
    ApplyLabels();
}

QRectF BattleMap::LabelBox(QPointF centre, int radiusPixels, QSizeF text)
{
    return QRectF(centre.x() - std::trunc(text.width() / 2), centre.y() - radiusPixels - text.height(), text.width(),
        text.height());
}

void BattleMap::ApplyLabels()
{
    m_chart.SetLabelsVisible(MapObjectSet::HaloSeries, options.labels);
    m_chart.SetLabelsVisible(MapObjectSet::LocationSeries, options.labels);
}

QString BattleMap::LocationLabel(const QString &name, bool shortNames)
{
    const QString label = name.trimmed();
    const qsizetype blank = label.indexOf(u' ');
    return shortNames && blank >= 0 ? label.left(blank) : label;
}

QList<BattleMap::CreatureLabel> BattleMap::CreatureLabels(bool askScripts)
{
    QList<CreatureLabel> labels;
    if (!options.labels)
        return labels;
    if (askScripts) {
        const CrossSource source = currentCrossSource();
        if (!(source == m_crossSource)) {
            m_crosses.clear();
            m_crossSource = source;
        }
    }
    for (const MapObject *mark : m_marks.Marks) {
        if (mark->Kind != MapObject::KindCreature)
            continue;
        labels.append(
            { mark->Label, mark->X, mark->Y, mark->Radius, askScripts && crossOf(mark->RecordID), mark->RecordID });
    }
    return labels;
}

BattleMap::CrossSource BattleMap::currentCrossSource()
{
    // Every write to the creatures' table counts, whichever data set or statement made it.
    return { dmDb && dmDb->db ? dmDb->db->changeCount(QStringLiteral("being")) : 0, ScriptLibraryLoads, ScriptReady };
}

bool BattleMap::crossOf(int creatureId)
{
    const auto known = m_crosses.constFind(creatureId);
    if (known != m_crosses.constEnd())
        return known.value();
    bool cross = false;
    QVariant result;
    if (manager && manager->RunScript(QStringLiteral("g_getMapDesc(%1)").arg(creatureId), &result))
        cross = result.toBool();
    m_crosses.insert(creatureId, cross);
    return cross;
}

void BattleMap::PlaceHalo(int currentCreatureId)
{
    MapObject *mark
        = m_marks.FindOrAddCreature(currentCreatureId, false, m_state.CurrentMapID, m_state.ShortCreatureNames);
    if (!mark) {
        m_chart.SetRadius(MapObjectSet::HaloSeries, 0, 0);
        return;
    }
    m_chart.SetRadius(MapObjectSet::HaloSeries, 0, mark->Radius * 0.5 + 5);
    m_chart.SetPoint(MapObjectSet::HaloSeries, 0, mark->X, mark->Y);
    if (options.autoCentre)
        CentreKeepingRange(currentCreatureId);
}

void BattleMap::Tick(int currentMapId, int currentCreatureId, bool targeting)
{
    if (!AutoBeingUpdate)
        return;
    if (m_state.ReloadRequest) {
        m_state.CurrentMapID = currentMapId;
        ReloadLocations();
        ReloadCreatures();
        m_state.ReloadRequest = false;
    }
    // Another current creature takes the halo with it, once no target is being picked.
    if (targeting)
        m_state.HaloRefresh = false;
    else if (m_state.HaloRefresh || currentCreatureId != m_haloCreature) {
        m_state.HaloRefresh = false;
        m_haloCreature = currentCreatureId;
        PlaceHalo(currentCreatureId);
    }
    if (m_state.ZoomReset) {
        m_state.ZoomReset = false;
        OneToOne();
    }
}
