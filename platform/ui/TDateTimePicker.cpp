/*
 * Wraps QDateTimeEdit, showing a date or a time by kind with values labelled UTC. OnChange fires
 * only for user edits, because SetDateTime raises m_setting around its own setDateTime and the
 * handler skips those changes. Focus events run the base handling first, then the DoEnter or
 * DoExit hooks.
 */
#include "platform/ui/TDateTimePicker.h"

TDateTimePicker::TDateTimePicker(QWidget *parent)
    : QDateTimeEdit(parent)
{
    setTimeSpec(Qt::UTC);
    // Campaign calendars reach far back; Qt's default floor of 1752 would clip their dates.
    setMinimumDate(QDate(100, 1, 1));
    setCalendarPopup(true);
    // SetKind also sets the display format, so a date format applies from the start.
    SetKind(TDateTimeKind::dtkDate);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_setting)
            Change();
    });
}

void TDateTimePicker::SetKind(TDateTimeKind kind)
{
    m_kind = kind;
    setDisplayFormat(
        kind == TDateTimeKind::dtkDate ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("HH:mm:ss"));
    setCalendarPopup(kind == TDateTimeKind::dtkDate);
}

void TDateTimePicker::SetDateTime(const QDateTime &value)
{
    m_setting = true;
    QDateTime shown = value;
    // setTimeSpec relabels the value without converting it: 10:00 local stays 10:00 and only its
    // spec changes.
    shown.setTimeSpec(Qt::UTC);
    setDateTime(shown);
    m_setting = false;
}

void TDateTimePicker::Change()
{
    if (m_onChange)
        m_onChange(this);
}

void TDateTimePicker::focusInEvent(QFocusEvent *event)
{
    QDateTimeEdit::focusInEvent(event);
    DoEnter();
}

void TDateTimePicker::focusOutEvent(QFocusEvent *event)
{
    QDateTimeEdit::focusOutEvent(event);
    DoExit();
}
