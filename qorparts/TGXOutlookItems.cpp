/*
 * Holds a section's items as owned pointers and reports each change of its items or caption to the
 * bar model as a repaint request. Visibility changes go to the model's own handler instead. A
 * section without a model still works on its own, with Index() -1.
 */
#include "qorparts/TGXOutlookItems.h"

#include "qorparts/OutlookBarModel.h"
#include "qorparts/TGXOutlookItem.h"

TGXOutlookItems::TGXOutlookItems(OutlookBarModel *bar)
    : m_bar(bar)
{
}

TGXOutlookItems::~TGXOutlookItems() = default;

int TGXOutlookItems::Index() const
{
    return m_bar ? m_bar->IndexOf(this) : -1;
}

TGXOutlookItem *TGXOutlookItems::Add()
{
    m_items.push_back(std::make_unique<TGXOutlookItem>(this));
    itemChanged();
    return m_items.back().get();
}

void TGXOutlookItems::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The model hears of the deletion before the item is freed, while the index still names it.
    if (m_bar)
        m_bar->itemDeleting(this, index);
    m_items.erase(m_items.begin() + index);
    itemChanged();
}

TGXOutlookItem *TGXOutlookItems::Item(int index) const
{
    return index >= 0 && index < Count() ? m_items[index].get() : nullptr;
}

int TGXOutlookItems::IndexOf(const TGXOutlookItem *item) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items[i].get() == item)
            return i;
    }
    return -1;
}

void TGXOutlookItems::SetCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    itemChanged();
}

void TGXOutlookItems::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    if (m_bar)
        m_bar->sectionVisibilityChanged(this);
}

void TGXOutlookItems::Assign(const TGXOutlookItems &source)
{
    SetCaption(source.Caption());
    // The items are rebuilt from the source one by one, each through Add, so that it belongs to
    // this section.
    m_items.clear();
    for (const auto &item : source.m_items)
        Add()->Assign(*item);
    itemChanged();
}

void TGXOutlookItems::Swap(int first, int second)
{
    if (!Item(first) || !Item(second))
        return;
    // Only the owning pointers swap, so the two item objects change places and each keeps its own
    // values.
    std::swap(m_items[first], m_items[second]);
    itemChanged();
}

void TGXOutlookItems::itemChanged()
{
    if (m_bar)
        emit m_bar->repaintNeeded();
}
