/*
 * Moves planner entries between a planner data set and PlannerItem values, and renders them as an
 * HTML calendar. Current reads the record the data set is on. Load walks every record from the
 * first, which moves the current record, keeps those overlapping the shown days and sorts them by
 * start. Store validates an item, then appends it under a new key or edits the record it finds by
 * key, writing through ToFields. ReportHtml lays items over a grid of time slots by day.
 */
#include "qordesk/campaign/PlannerEntries.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "qordesk/campaign/HtmlText.h"

#include <QLocale>
#include <QUuid>

#include <algorithm>

namespace {

QString field(const char *name)
{
    return QLatin1String(name);
}

// The low byte is written first: 0x0000FF gives "#ff0000".
QString colourText(int value)
{
    return QStringLiteral("#%1%2%3")
        .arg(value & 0xff, 2, 16, QLatin1Char('0'))
        .arg((value >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((value >> 16) & 0xff, 2, 16, QLatin1Char('0'));
}

} // namespace

QStringList PlannerEntries::DayHeaders(const QDate &first, int columns)
{
    // The empty first header sits over the time column, so n days give n + 1 headers.
    QStringList headers { QString() };
    // The English locale keeps day names fixed whatever the system language.
    const QLocale english(QLocale::English);
    for (int i = 0; i < columns; ++i)
        headers.append(english.toString(first.addDays(i), QStringLiteral("ddd dd/MM")));
    return headers;
}

QString PlannerEntries::CreatedText(const QDateTime &when)
{
    return QStringLiteral("Item created at runtime on ") + when.toString(QStringLiteral("hh:mm dd/MM/yyyy"));
}

QString PlannerEntries::Refusal(const PlannerItem &item)
{
    if (!item.begin.isValid() || !item.end.isValid())
        return QStringLiteral("An entry needs a start and an end.");
    if (item.end < item.begin)
        return QStringLiteral("An entry cannot end before it starts.");
    return QString();
}

PlannerItem PlannerEntries::Current(TDataSet &planner)
{
    PlannerItem item;
    item.key = planner.FieldByName(field("PLANNERKEY"))->AsString();
    item.begin = planner.FieldByName(field("STARTTIME"))->AsDateTime();
    item.end = planner.FieldByName(field("ENDTIME"))->AsDateTime();
    item.subject = planner.FieldByName(field("SUBJECT"))->AsString();
    item.notes = planner.FieldByName(field("NOTES"))->AsString();
    TField *colour = planner.FieldByName(field("COLOR"));
    // A null colour falls back to yellow and a null image to -1.
    item.color = colour->IsNull() ? PlannerItem::Yellow : colour->AsInteger();
    TField *image = planner.FieldByName(field("IMAGE"));
    item.image = image->IsNull() ? -1 : image->AsInteger();
    item.caption = planner.FieldByName(field("CAPTION"))->AsBoolean();
    return item;
}

QList<PlannerItem> PlannerEntries::Load(TDataSet &planner, const QDate &first, int columns)
{
    QList<PlannerItem> items;
    if (!planner.Active())
        return items;
    // The window runs from the first day's midnight up to the midnight after the last day: Monday
    // and 7 columns give Monday 00:00 to the next Monday 00:00.
    const QDateTime from(first.startOfDay());
    const QDateTime to(first.addDays(columns).startOfDay());
    for (planner.First(); !planner.Eof(); planner.Next()) {
        PlannerItem item = Current(planner);
        // Records lacking either time are left out, not refused.
        if (!item.begin.isValid() || !item.end.isValid())
            continue;
        // An entry ending exactly at the window's start is still kept, since the end test is
        // inclusive.
        if (item.begin < to && item.end >= from)
            items.append(std::move(item));
    }
    // Entries with the same start keep the data set's order.
    std::stable_sort(items.begin(), items.end(),
        [](const PlannerItem &a, const PlannerItem &b) { return a.begin < b.begin; });
    return items;
}

void PlannerEntries::ToFields(TDataSet &planner, const PlannerItem &item)
{
    planner.FieldByName(field("STARTTIME"))->SetAsDateTime(item.begin);
    planner.FieldByName(field("ENDTIME"))->SetAsDateTime(item.end);
    planner.FieldByName(field("SUBJECT"))->SetAsString(item.subject);
    planner.FieldByName(field("NOTES"))->SetAsString(item.notes);
    planner.FieldByName(field("COLOR"))->SetAsInteger(item.color);
    planner.FieldByName(field("IMAGE"))->SetAsInteger(item.image);
    planner.FieldByName(field("CAPTION"))->SetAsBoolean(item.caption);
}

QString PlannerEntries::Store(TDataSet &planner, PlannerItem &item)
{
    const QString refusal = Refusal(item);
    // An invalid item's reason comes first; a valid item on a closed planner gets its own message.
    // An empty return means stored.
    if (!refusal.isEmpty() || !planner.Active())
        return refusal.isEmpty() ? QStringLiteral("The planner is not open.") : refusal;
    if (planner.State() != TDataSetState::dsBrowse)
        planner.Post(); // the edit in progress is kept, or its error ends the step
    if (item.key.isEmpty()) {
        // The new key is written back into item so the caller can find the record again.
        item.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        planner.Append();
        planner.FieldByName(field("PLANNERKEY"))->SetAsString(item.key);
    } else {
        // An existing key must still be found; otherwise nothing is written.
        if (!planner.Locate(field("PLANNERKEY"), item.key, {}))
            return QStringLiteral("The entry is no longer in the planner.");
        planner.Edit();
    }
    ToFields(planner, item);
    planner.Post();
    return QString();
}

QString PlannerEntries::ReportHtml(const QList<PlannerItem> &items, const QDate &first, int columns)
{
    const QStringList headers = DayHeaders(first, columns);
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Planner/Calendar</title></head>"
                                  "<body><h2>Planner/Calendar</h2><table border=\"1\" cellspacing=\"0\" "
                                  "cellpadding=\"3\"><tr>");
    for (const QString &header : headers)
        html += QStringLiteral("<th>%1</th>").arg(header.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (int slot = 0; slot < SlotsPerDay; ++slot) {
        const QTime time = QTime(0, 0).addSecs(slot * SlotMinutes * 60);
        html += QStringLiteral("<tr><td>%1</td>").arg(time.toString(QStringLiteral("hh:mm")));
        for (int day = 0; day < columns; ++day) {
            const QDateTime from(first.addDays(day), time);
            const QDateTime to = from.addSecs(SlotMinutes * 60);
            QStringList here;
            QString background;
            for (const PlannerItem &item : items)
                if (item.begin < to && (item.end > from || item.begin >= from)) {
                    here.append(
                        item.subject.isEmpty() ? QStringLiteral("&nbsp;") : item.subject.toHtmlEscaped());
                    // When several items share a cell, every subject is listed and the cell takes
                    // the colour of the last of them.
                    background = colourText(item.color);
                }
            if (here.isEmpty())
                html += QStringLiteral("<td></td>");
            else
                html += QStringLiteral("<td bgcolor=\"%1\">%2</td>")
                            .arg(background, here.join(QStringLiteral("<br>")));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><h3>Entries</h3><ul>");
    for (const PlannerItem &item : items)
        html
            += QStringLiteral("<li><b>%1</b> %2 to %3<br>%4</li>")
                   .arg(item.subject.toHtmlEscaped(), item.begin.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                       item.end.toString(QStringLiteral("dd/MM/yyyy hh:mm")), TextToHtml(item.notes));
    html += QStringLiteral("</ul></body></html>");
    return html;
}
