#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

// One entry of the campaign calendar: a row of the planner table.
struct QORDESK_CAMPAIGN_EXPORT PlannerItem
{
    static constexpr int Yellow = 0x00FFFF; // colours are kept red in the lowest byte, blue in the third

    QString key;
    QDateTime begin;
    QDateTime end;
    QString subject;
    QString notes;
    int color = Yellow;
    int image = -1;
    bool caption = true;
};

// The calendar's rules over the planner table: day columns of half-hour slots, the entries that fall on
// the days shown, the check an entry must pass before it is stored, and the report of the days shown.
class QORDESK_CAMPAIGN_EXPORT PlannerEntries
{
public:
    static constexpr int SlotMinutes = 30;
    static constexpr int SlotsPerDay = 48;
    static constexpr int FirstActiveSlot = 16; // 08:00
    static constexpr int LastActiveSlot = 40;  // 20:00
    static constexpr int MaxColumns = 10;

    // The header captions: an empty one over the side bar, then "ddd dd/MM" for each day from `first`.
    static QStringList DayHeaders(const QDate &first, int columns);
    // The text of an entry made by selecting slots.
    static QString CreatedText(const QDateTime &when);
    // Why an entry cannot be stored; empty when it can.
    static QString Refusal(const PlannerItem &item);

    // The entries that touch the days from `first`, `columns` days long, in order of their start.
    static QList<PlannerItem> Load(TDataSet &planner, const QDate &first, int columns);
    // The entry the data set stands on.
    static PlannerItem Current(TDataSet &planner);
    // Stores the entry: a new one (no key) is appended and gets a key, one with a key is written into its
    // row. The refusal when it cannot be stored; nothing is written then.
    static QString Store(TDataSet &planner, PlannerItem &item);
    // The fields of an entry written into the record being edited or inserted.
    static void ToFields(TDataSet &planner, const PlannerItem &item);

    // The report of the days shown, as a page of HTML.
    static QString ReportHtml(const QList<PlannerItem> &items, const QDate &first, int columns);
};
