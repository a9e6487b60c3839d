/*
 * Keeps one outlook bar item's shown values and can link them to a QAction: SetAction connects to
 * the action's changed signal and takeActionValues copies its caption, enabled state and
 * visibility. Each shown change goes through changed() to the owning section, which asks the bar
 * model to repaint.
 */
#include "qorparts/TGXOutlookItem.h"

#include "qorparts/TGXOutlookItems.h"

#include <QAction>

TGXOutlookItem::TGXOutlookItem(TGXOutlookItems *collection)
    : m_collection(collection)
{
}

TGXOutlookItem::~TGXOutlookItem() = default;

int TGXOutlookItem::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void TGXOutlookItem::changed()
{
    if (m_collection)
        m_collection->itemChanged();
}

void TGXOutlookItem::SetAction(QAction *action)
{
    if (m_action == action)
        return;
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (!action)
        return;
    connect(action, &QAction::changed, this, [this] { takeActionValues(true); });
    takeActionValues(false);
}

void TGXOutlookItem::takeActionValues(bool onlyWhereLinked)
{
    const QString caption = m_action->text();
    const bool enabled = m_action->isEnabled();
    const bool visible = m_action->isVisible();
    // A value counts as linked while it equals what the action last gave. Example: the item takes
    // "Open", the program sets "Load", then the action changes to "Open file": "Load" differs from
    // "Open", so the caption stays.
    if (!onlyWhereLinked || m_caption == m_linkedCaption)
        SetCaption(caption);
    if (!onlyWhereLinked || m_enabled == m_linkedEnabled)
        SetEnabled(enabled);
    if (!onlyWhereLinked || m_visible == m_linkedVisible)
        SetVisible(visible);
    m_linkedCaption = caption;
    m_linkedEnabled = enabled;
    m_linkedVisible = visible;
}

void TGXOutlookItem::SetRects(const QRect &iconRect, const QRect &textRect)
{
    m_iconRect = iconRect;
    m_textRect = textRect;
}

void TGXOutlookItem::Assign(const TGXOutlookItem &source)
{
    SetAction(source.Action());
    SetImageIndex(source.ImageIndex());
    SetCaption(source.Caption());
    SetVisible(source.Visible());
}

void TGXOutlookItem::Click()
{
    // The item's own handler takes the place of its action; the action is triggered only when
    // there is no handler.
    if (OnClick)
        OnClick(this);
    else if (m_action)
        m_action->trigger();
}
