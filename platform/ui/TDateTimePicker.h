#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QDateTimeEdit>
#include <functional>

enum class TDateTimeKind { dtkDate, dtkTime };

// The date-time picker that data-aware pickers build on: a date or a time of one date-time value,
// with a change event for the user's changes only and hooks for focus entry and exit. Values are
// wall-clock times (UTC spec, so no daylight-saving shift applies), as the data-set fields give them.
class PLATFORM_UI_EXPORT TDateTimePicker : public QDateTimeEdit
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TDateTimePicker *sender)>;

    explicit TDateTimePicker(QWidget *parent = nullptr);

    TDateTimeKind Kind() const { return m_kind; }
    void SetKind(TDateTimeKind kind);
    QDateTime DateTime() const { return dateTime(); }
    // Shows a value; this is no change by the user.
    void SetDateTime(const QDateTime &value);

    const TNotifyEvent &OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }

protected:
    // The user changed the value; fires OnChange.
    virtual void Change();
    virtual void DoEnter() { }
    virtual void DoExit() { }

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TDateTimeKind m_kind = TDateTimeKind::dtkDate;
    TNotifyEvent m_onChange;
    bool m_setting = false;
};
