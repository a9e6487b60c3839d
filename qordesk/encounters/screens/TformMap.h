#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include "qordesk/core/services/EncounterServices.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QRectF>
#include <QWidget>

#include <memory>

class BattleMap;
class BattleMapMouseWork;
class MapCanvas;
class MapCanvasChart;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QORtoolbar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class TDBLookupComboBox;
class TDBNavigator;
class QorTable;
class TDataSource;

// "Battle Map!": the current map of the current adventure with its creatures and locations as marks, the
// current creature's combat fields, the map's notes and its locations with their items. The view, the marks
// and the timer's work are the battle map's core; this window shows them and forwards its controls.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformMap : public QWidget, public EncounterServices::BattleMapScreen
{
    Q_OBJECT
public:
    explicit TformMap(QWidget *parent = nullptr);
    ~TformMap() override;

    // What the program asks of the battle map.
    void RequestReload() override;
    void StartTimer() override;
    void ShowCreatures() override;
    void CentreOnCreature(int creatureId) override;

    BattleMap &Core() { return *m_core; }
    // The mouse, drops, menus and targeting over the map.
    BattleMapMouseWork &MouseWork() { return *m_mouseWork; }
    // "Position": the data source whose current row the next creature "Position" places.
    void SetDropSource(TDataSource *source);
    // The map load: a changed map record brings its picture, its place in world feet and its marks.
    void LoadMap();
    void timerTimer();
    void butFindOnMapClick();
    void butGroupColorClick();
    void ApplyLabelColour();
    // The name of the map loaded ("No Map" without one).
    QString MapName() const { return m_mapName; }
    int LoadedMapID() const { return m_loadedMapId; }

    // "tbTabCreatures", the screen's own toolbar, and "ToolBar1" with the round's commands.
    QORtoolbar *toolbar = nullptr;
    QToolBar *toolbarRound = nullptr;
    TDBLookupComboBox *cmbCurrentMap = nullptr;
    TDBNavigator *navItems = nullptr;
    QPushButton *butItemDetails = nullptr;
    MapCanvas *chart = nullptr;
    QTimer *timer = nullptr;
    QTabWidget *page = nullptr;
    QPlainTextEdit *stat = nullptr;
    QLabel *lblMoving = nullptr;
    QLineEdit *edMoving = nullptr;
    QPushButton *butZoomOriginal = nullptr;
    QPushButton *butZoomMax = nullptr;
    QPushButton *butZoomIn = nullptr;
    QPushButton *butZoomOut = nullptr;
    QPushButton *butFindOnMap = nullptr;
    QPushButton *butPosition = nullptr;
    QPushButton *butAction = nullptr;
    QPushButton *butTarget = nullptr;
    QPushButton *butPosLoc = nullptr;
    QPushButton *butRefresh = nullptr;
    QPushButton *butGroupColor = nullptr;
    QCheckBox *chkShowBeings = nullptr;
    QCheckBox *chkMark = nullptr;
    QCheckBox *chkShowLocations = nullptr;
    QCheckBox *chkGrid = nullptr;
    QCheckBox *chkAutoCentre = nullptr;
    QCheckBox *chkShortNames = nullptr;
    QCheckBox *chkShortLocNames = nullptr;
    QCheckBox *chkOnTop = nullptr;
    QCheckBox *chkMinimal = nullptr;
    QWidget *panCreatureList = nullptr;
    QorTable *tabMapCurr = nullptr;
    QorTable *tabMapLocCurr = nullptr;
    QorTable *tabMapItemsCurr = nullptr;
    TDataSource *dsMapCurr = nullptr;
    TDataSource *dsMapLocCurr = nullptr;
    TDataSource *dsMapItemsCurr = nullptr;

    // A creature that is gone leaves the statistics box, when the box shows it.
    void ForgetStatistics(int creatureId);
    // The creature labels as they are written over the chart, by creature: text and place in pixels.
    QHash<int, QPair<QString, QRectF>> CreatureLabelBoxes();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *mapPage();
    QWidget *creaturePage();
    QWidget *locationsPage();
    QWidget *optionsPage();
    void drawLabels(QPainter &painter);
    // The font of the creature labels: the chart's canvas font at size 8, as narrow as the system offers,
    // so that the short names of creatures a square apart stay apart.
    QFont labelFont() const;
    void showShortStatistics(QPointF pixel);
    // The short statistics of the creature in the box, read again when the creatures were written since.
    void showStatisticsOf(int creatureId);
    int currentMapId() const;
    void optionsChanged();

    std::unique_ptr<MapCanvasChart> m_chartAdapter;
    std::unique_ptr<BattleMap> m_core;
    BattleMapMouseWork *m_mouseWork = nullptr;
    int m_heightBeforeMinimal = 0; // the window's height before "Minimal" took its pages away
    QString m_mapName;
    int m_loadedMapId = -1;
    int m_shownStatFor = 0;
    quint64 m_shownStatChanges = 0; // the creatures' table's change count when the statistics were shown
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformMap *formMap;
