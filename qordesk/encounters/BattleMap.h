#pragma once

#include "qordesk/encounters/BattleMapChart.h"
#include "qordesk/encounters/BattleMapState.h"
#include "qordesk/encounters/EncountersGlobal.h"
#include "qordesk/encounters/MapObjectSet.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSize>

#include <optional>

// The battle map without its window: the picture's place in world feet, the view over it (one picture
// pixel per screen pixel, the whole map, zoom and scrolling that stay inside the map, equal feet on both
// axes), the marks of the loaded map's creatures and locations, and the timer's work (the halo under the
// current creature, the reload, the zoom reset). The window shows and forwards.
class QORDESK_ENCOUNTERS_EXPORT BattleMap
{
public:
    // The calibration of a map record: the world feet of the picture's edges.
    struct Calibration
    {
        double xStart = 0;
        double xEnd = 0;
        double yStart = 0;
        double yEnd = 0;
    };
    // The choices of the window's options page.
    struct Options
    {
        bool showCreatures = true;
        bool showLocations = true;
        bool labels = true;
        bool autoCentre = false;
        bool shortLocationNames = true;
    };
    // A creature label as the after-draw pass writes it, with the cross the rule library asks for.
    struct CreatureLabel
    {
        QString text;
        double x = 0;
        double y = 0;
        double radius = 0;
        bool cross = false;
        int creatureId = 0;
    };

    explicit BattleMap(BattleMapChart &chart, BattleMapState &state = BattleMapState::Program());

    MapObjectSet &Marks() { return m_marks; }
    BattleMapState &State() { return m_state; }
    Options options;

    // --- The picture's place and the view ---
    // The extent step: the picture's edges from the calibration, or the picture's own pixel square when
    // there is none or it is zero or inverted; then one picture pixel per screen pixel.
    void SetExtent(QSize picture, const std::optional<Calibration> &calibration);
    double XStart() const { return m_xStart; }
    double XEnd() const { return m_xEnd; }
    double YStart() const { return m_yStart; }
    double YEnd() const { return m_yEnd; }
    double ZoomX() const { return m_zoomX; }
    double ZoomY() const { return m_zoomY; }
    bool ScrollSync() const { return m_scrollSync; }

    // "Orig.": the map's upper-left corner at one picture pixel per screen pixel.
    void OneToOne();
    // "Max": the whole map.
    void WholeMap();
    // After every zoom, scroll, resize or centring: the view slides back inside the map, gets equal feet
    // per pixel on both axes, and the scroll bars and the picture follow.
    void NormalizeView();
    // The scroll bars moved by the user: the view keeps its size and moves to the bar's place.
    void ScrollX(int position);
    void ScrollY(int position);
    // The view 80 feet across centred on the creature's mark; false without a mark.
    bool CentreOnCreature(int creatureId);
    // "Centre": each axis keeps its visible range, centred on the creature's mark.
    bool CentreKeepingRange(int creatureId);

    // --- Marks ---
    void ReloadCreatures();
    void ReloadLocations();
    // The labels of the creature marks, with the rule library's cross when `askScripts`. The rule library
    // is asked once per creature until the creatures' rows, the loaded rule library or the marks change,
    // so that a repaint only draws.
    QList<CreatureLabel> CreatureLabels(bool askScripts);
    // Where a creature's label is written, in pixels: centred over its mark (centre `centre`, radius
    // `radiusPixels`), the half of its width rounded toward zero, its foot on the mark's top.
    static QRectF LabelBox(QPointF centre, int radiusPixels, QSizeF text);
    // The "Labels" option on the halo and location series (creature labels are drawn after the chart).
    void ApplyLabels();
    // The location label: the name without outer blanks; only its first word when short.
    static QString LocationLabel(const QString &name, bool shortNames);

    // --- The timer ---
    // One tick: nothing while automatic creature updates are off; otherwise the halo, the reload of the
    // map (`currentMapId`: the map record shown, 0 without one) and the zoom reset, when asked for. While
    // a target is picked on the map (`targeting`) the halo stays where it is.
    void Tick(int currentMapId, int currentCreatureId, bool targeting = false);
    void PlaceHalo(int currentCreatureId);

private:
    // What a creature's cross is worked out from: its row and the rule library that reads it.
    struct CrossSource
    {
        quint64 creatureRowChanges = 0;
        quint64 scriptLoads = 0;
        bool scriptsReady = false;
        bool operator==(const CrossSource &) const = default;
    };
    static CrossSource currentCrossSource();
    bool crossOf(int creatureId);
    void drawBackground();

    BattleMapChart &m_chart;
    BattleMapState &m_state;
    MapObjectSet m_marks;
    QSize m_picture;
    double m_xStart = 0;
    double m_xEnd = 100;
    double m_yStart = 0;
    double m_yEnd = 100;
    double m_zoomX = 1;
    double m_zoomY = 1;
    bool m_scrollSync = false;
    int m_haloCreature = 0;
    QHash<int, bool> m_crosses;
    CrossSource m_crossSource;
};
