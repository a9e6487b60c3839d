#pragma once

#include "qorparts/QorPartsGlobal.h"

#include <QObject>
#include <memory>
#include <vector>

class TGXOutlookItem;
class TGXOutlookItems;

// The sections of an outlook bar with the selected section, the selected item and how far the selected
// section's items are scrolled. No window: the bar draws it and forwards the user's clicks.
class QORPARTS_EXPORT OutlookBarModel : public QObject
{
    Q_OBJECT

public:
    OutlookBarModel();
    ~OutlookBarModel() override;

    // Appends a section; the first one becomes the selected section.
    TGXOutlookItems *Add();
    // Removes a section, keeping the selection on the same section where it survives; out-of-range
    // indexes are ignored.
    void Delete(int index);
    void Clear();
    int GetCount() const { return int(m_sections.size()); }
    TGXOutlookItems *GetIcons(int index) const;
    void SetIcons(int index, const TGXOutlookItems &source);
    int IndexOf(const TGXOutlookItems *section) const;

    int SelectedButton() const { return m_selectedButton; }
    int SelectedItem() const { return m_selectedItem; }
    TGXOutlookItems *SelectedSection() const { return GetIcons(m_selectedButton); }
    // The first item drawn in the selected section.
    int TopItem() const { return m_topItem; }

    // Makes the section the selected one at once, with no item selected and the items scrolled to the top.
    void SelectSection(int index);
    // Selects an item of the selected section and scrolls it into view; negative or hidden means none.
    void SetSelectedItem(int index);
    // Scrolls the selected section's items by whole items (negative: towards the first).
    void ScrollItems(int delta);

    int GetVisibleCount() const { return GetVisibleAfter(-1); }
    int GetVisibleAfter(int index) const;
    // The next or previous visible section, -1 when there is none.
    int GetNextSection(int index) const;
    int GetPriorSection(int index) const;

    // How many items fit in the slider, as the last layout found.
    int Capacity() const { return m_capacity; }
    void SetCapacity(int capacity) { m_capacity = capacity; }

    // Called by the sections.
    void sectionVisibilityChanged(TGXOutlookItems *section);
    void itemDeleting(TGXOutlookItems *section, int index);

signals:
    // Something shown changed.
    void repaintNeeded();
    // The selected section or item changed.
    void selectionChanged();

private:
    std::vector<std::unique_ptr<TGXOutlookItems>> m_sections;
    int m_selectedButton = -1;
    int m_selectedItem = -1;
    int m_topItem = 0;
    int m_capacity = 0;
};
