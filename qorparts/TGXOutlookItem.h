#pragma once

#include "qorparts/QorPartsGlobal.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class TGXOutlookItems;

// One entry of an outlook bar section: an icon with a caption that runs its click handler or its action.
//
// An item linked to an action takes the action's caption, enabled state and visibility when the action
// is set, and follows later changes of the action for each of them while the item still shows the
// action's value; a value the program set on the item itself stays.
class QORPARTS_EXPORT TGXOutlookItem : public QObject
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TGXOutlookItem *sender)>;

    explicit TGXOutlookItem(TGXOutlookItems *collection);
    ~TGXOutlookItem() override;

    TGXOutlookItems *Collection() const { return m_collection; }
    int Index() const;

    QAction *Action() const { return m_action; }
    void SetAction(QAction *action);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { setAndNotify(m_caption, caption); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { setAndNotify(m_enabled, enabled); }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int imageIndex) { setAndNotify(m_imageIndex, imageIndex); }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { setAndNotify(m_visible, visible); }
    TNotifyEvent OnClick;

    // Where the item was last laid out; empty while it is not drawn.
    QRect IconRect() const { return m_iconRect; }
    QRect TextRect() const { return m_textRect; }
    void SetRects(const QRect &iconRect, const QRect &textRect);

    // Copies the action, icon, caption and visibility.
    void Assign(const TGXOutlookItem &source);
    // Runs a click handler of the item's own, else its action.
    void Click();

private:
    void takeActionValues(bool onlyWhereLinked);
    void changed();
    template<typename T> void setAndNotify(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        changed();
    }

    TGXOutlookItems *m_collection;
    QPointer<QAction> m_action;
    QString m_caption;
    bool m_enabled = true;
    int m_imageIndex = -1;
    int m_tag = 0;
    bool m_visible = true;
    QRect m_iconRect;
    QRect m_textRect;
    // The action's values as the item last took them, to tell which values are still linked.
    QString m_linkedCaption;
    bool m_linkedEnabled = true;
    bool m_linkedVisible = true;
};
