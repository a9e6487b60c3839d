#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "qordesk/campaign/PlannerEntries.h"
#include "qordesk/core/services/CampaignServices.h"

#include <QWidget>

class PlannerView;
class QAction;
class QCalendarWidget;
class QMenu;
class QORtoolbar;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QorTable;
class TDBNavigator;
class TDataSource;

// "Planner/Calendar": the campaign calendar. Entries of the planner table with a start and an end, a
// subject, notes, a colour and a caption, shown in day columns of half-hour slots; a month calendar picks
// the first day, and the report writes the days shown as "planner.html".
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformPlanner : public QWidget, public CampaignServices::PlannerScreen
{
    Q_OBJECT
public:
    explicit TformPlanner(QWidget *parent = nullptr);
    ~TformPlanner() override;

    void UpdateDayHeaders();
    void ReloadItems() override;
    // The first day shown.
    QDate Day() const;
    void SetDay(const QDate &day);

    void MonthCalendar1Click();
    void plannerPlannerNext();
    void plannerPlannerPrev();
    void edDayColumnsChange();
    // A new entry over the selected slots, its text saying when it was made.
    void plannerItemInsert(int column, const QDateTime &start, const QDateTime &end);
    // The entry of that index in the view: its record becomes the current one.
    void plannerItemSelect(int index);
    void Color1Click();
    void plannerItemPopupPrepare();
    void Caption1Click();
    void InsertNote1Click();
    // Writes "planner.html" in the working folder and shows it in the browser; the file written.
    QString Report1Click();

    QORtoolbar *tbPlanner = nullptr;
    PlannerView *planner = nullptr;
    QScrollArea *plannerBox = nullptr;
    QTabWidget *pages = nullptr;
    QCalendarWidget *MonthCalendar1 = nullptr;
    TDBNavigator *navPlanner = nullptr;
    QSpinBox *edDayColumns = nullptr;
    QMenu *ItemPopup = nullptr;
    QAction *Color1 = nullptr;
    QAction *Caption1 = nullptr;
    QMenu *popupPlanner = nullptr;
    QAction *InsertNote1 = nullptr;
    QAction *Report1 = nullptr;
    QorTable *dbPlanner = nullptr;
    TDataSource *dsPlanner = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The entry the view has selected, or none.
    PlannerItem *selectedItem();
    void store(PlannerItem item);

    QList<PlannerItem> m_items;
};

extern QORDESK_CAMPAIGN_SCREENS_EXPORT TformPlanner *formPlanner;
