#pragma once

#include "qorparts/QorPartsGlobal.h"

#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class OutlookBarModel;
class TGXOutlookItem;

// One section of an outlook bar: a button with a caption and the items shown below it while it is the
// selected section.
class QORPARTS_EXPORT TGXOutlookItems
{
public:
    explicit TGXOutlookItems(OutlookBarModel *bar);
    ~TGXOutlookItems();
    TGXOutlookItems(const TGXOutlookItems &) = delete;
    TGXOutlookItems &operator=(const TGXOutlookItems &) = delete;

    OutlookBarModel *Bar() const { return m_bar; }
    int Index() const;

    TGXOutlookItem *Add();
    // Frees the item; out-of-range indexes are ignored.
    void Delete(int index);
    int Count() const { return int(m_items.size()); }
    TGXOutlookItem *Item(int index) const;
    int IndexOf(const TGXOutlookItem *item) const;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);

    // Where the section's button was last laid out; empty while the section is hidden.
    QRect ButtonRect() const { return m_buttonRect; }
    void SetButtonRect(const QRect &rect) { m_buttonRect = rect; }

    // Copies the caption and the items.
    void Assign(const TGXOutlookItems &source);
    // Two items exchange their contents.
    void Swap(int first, int second);

    // Called by the section's items when something shown changed.
    void itemChanged();

private:
    OutlookBarModel *m_bar;
    std::vector<std::unique_ptr<TGXOutlookItem>> m_items;
    QString m_caption;
    bool m_visible = true;
    QRect m_buttonRect;
};
