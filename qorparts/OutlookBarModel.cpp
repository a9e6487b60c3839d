/*
 * Keeps the bar's sections as owned objects, with the selected section and item as indexes (-1 for
 * none) and the first item drawn. Edits and selection changes keep these indexes consistent.
 * Sections call sectionVisibilityChanged and itemDeleting so the model can follow their changes.
 * Changes to what is drawn emit repaintNeeded, and changes to the selection also emit
 * selectionChanged.
 */
#include "qorparts/OutlookBarModel.h"

#include "qorparts/TGXOutlookItem.h"
#include "qorparts/TGXOutlookItems.h"

#include <algorithm>

OutlookBarModel::OutlookBarModel() = default;

OutlookBarModel::~OutlookBarModel() = default;

TGXOutlookItems *OutlookBarModel::Add()
{
    m_sections.push_back(std::make_unique<TGXOutlookItems>(this));
    if (m_selectedButton < 0)
        m_selectedButton = 0;
    emit repaintNeeded();
    return m_sections.back().get();
}

void OutlookBarModel::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_sections.erase(m_sections.begin() + index);
    // The following section slides into the deleted one's index and becomes selected, with no item
    // selected. Deleting the last section moves the selection back one, or to -1 when none are
    // left.
    if (index == m_selectedButton) {
        m_selectedItem = -1;
        m_topItem = 0;
    } else if (index < m_selectedButton) {
        --m_selectedButton;
    }
    m_selectedButton = std::min(m_selectedButton, GetCount() - 1);
    emit repaintNeeded();
}

void OutlookBarModel::Clear()
{
    m_sections.clear();
    m_selectedButton = -1;
    m_selectedItem = -1;
    m_topItem = 0;
    emit repaintNeeded();
}

TGXOutlookItems *OutlookBarModel::GetIcons(int index) const
{
    return index >= 0 && index < GetCount() ? m_sections[index].get() : nullptr;
}

void OutlookBarModel::SetIcons(int index, const TGXOutlookItems &source)
{
    if (TGXOutlookItems *section = GetIcons(index))
        section->Assign(source);
}

int OutlookBarModel::IndexOf(const TGXOutlookItems *section) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_sections[i].get() == section)
            return i;
    }
    return -1;
}

void OutlookBarModel::SelectSection(int index)
{
    m_selectedButton = index;
    m_selectedItem = -1;
    m_topItem = 0;
    emit repaintNeeded();
    emit selectionChanged();
}

void OutlookBarModel::SetSelectedItem(int index)
{
    const TGXOutlookItems *section = SelectedSection();
    // A hidden item counts as no selection.
    if (index < 0 || (section && section->Item(index) && !section->Item(index)->Visible()))
        index = -1;
    // An unchanged selection emits nothing; an index past the end is ignored.
    if (index == m_selectedItem || !section || index >= section->Count())
        return;
    m_selectedItem = index;
    if (index >= 0) {
        // A layout too small for one item still shows the selected one first.
        const int capacity = std::max(m_capacity, 1);
        if (index < m_topItem)
            m_topItem = index;
        else if (index > m_topItem + capacity - 1)
            m_topItem = index - capacity + 1;
        m_topItem = std::max(m_topItem, 0);
    }
    emit repaintNeeded();
    emit selectionChanged();
}

void OutlookBarModel::ScrollItems(int delta)
{
    const TGXOutlookItems *section = SelectedSection();
    if (!section)
        return;
    // TopItem stays between 0 and the last item, even for an empty section.
    m_topItem = std::clamp(m_topItem + delta, 0, std::max(section->Count() - 1, 0));
    emit repaintNeeded();
}

int OutlookBarModel::GetVisibleAfter(int index) const
{
    int count = 0;
    for (int i = std::max(index + 1, 0); i < GetCount(); ++i)
        count += m_sections[i]->Visible() ? 1 : 0;
    return count;
}

int OutlookBarModel::GetNextSection(int index) const
{
    for (int i = std::max(index + 1, 0); i < GetCount(); ++i) {
        if (m_sections[i]->Visible())
            return i;
    }
    return -1;
}

int OutlookBarModel::GetPriorSection(int index) const
{
    // An index past the end searches from the last section.
    for (int i = std::min(index, GetCount()) - 1; i >= 0; --i) {
        if (m_sections[i]->Visible())
            return i;
    }
    return -1;
}

void OutlookBarModel::sectionVisibilityChanged(TGXOutlookItems *section)
{
    const int index = IndexOf(section);
    if (!section->Visible() && index == m_selectedButton) {
        const int prior = GetPriorSection(index);
        // Hiding the selected section moves the selection to the previous visible one, otherwise
        // to the next. When neither exists the selection becomes -1.
        SelectSection(prior >= 0 ? prior : GetNextSection(index));
        return;
    }
    emit repaintNeeded();
}

void OutlookBarModel::itemDeleting(TGXOutlookItems *section, int index)
{
    // Only the selected section has a selected item to keep.
    if (IndexOf(section) != m_selectedButton)
        return;
    // The selection stays on the same item when one before it goes.
    if (index == m_selectedItem)
        m_selectedItem = -1;
    else if (index < m_selectedItem)
        --m_selectedItem;
}
