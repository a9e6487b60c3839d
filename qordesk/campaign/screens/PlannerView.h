#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include "qordesk/campaign/PlannerEntries.h"

#include <QDate>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <functional>

// The calendar's day view: day columns of half-hour slots under their headers, with a side bar of times,
// the active hours lighter than the rest and week-ends marked inactive. Entries are drawn in their colour
// with a caption bar when they show one, and with the picture of their index in the view's picture list. Dragging over slots selects a range; a double click on it or
// Enter inserts an entry there.
class QORDESK_CAMPAIGN_SCREENS_EXPORT PlannerView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SideBarWidth = 40;
    static constexpr int HeaderHeight = 18;
    static constexpr int SlotHeight = 20;
    static constexpr int ItemGap = 11;

    explicit PlannerView(QWidget *parent = nullptr);

    void SetDay(const QDate &day);
    QDate Day() const { return m_day; }
    void SetPositions(int columns);
    int Positions() const { return m_columns; }
    void SetHeaders(const QStringList &headers);
    const QStringList &Headers() const { return m_headers; }
    void SetItems(const QList<PlannerItem> &items);
    const QList<PlannerItem> &Items() const { return m_items; }
    // The pictures an entry's picture index chooses from; an index outside the list draws none.
    void SetPictures(const QList<QPixmap> &pictures);
    const QList<QPixmap> &Pictures() const { return m_pictures; }
    // Where an entry's picture is drawn in one of its rectangles; empty when it has none to draw.
    QRect PictureRect(const PlannerItem &item, const QRect &itemRect) const;
    // The rectangles an entry covers, one per day column it touches.
    QList<QRect> ItemRects(const PlannerItem &item) const;

    // The selected slots: day column and first and last slot (inclusive); none when nothing is selected.
    struct Selection
    {
        int column = -1;
        int first = 0;
        int last = 0;
        bool valid() const { return column >= 0; }
    };
    Selection CurrentSelection() const { return m_selection; }
    void Select(int column, int first, int last);
    // The start and end of the selection.
    QDateTime SelectionStart() const;
    QDateTime SelectionEnd() const;
    // The entry under a point, -1 for none; the selected entry.
    int ItemAt(QPoint point) const;
    int SelectedItem() const { return m_selectedItem; }
    void SetSelectedItem(int index);

    std::function<void(int column, QDateTime start, QDateTime end)> OnItemInsert;
    std::function<void(int index)> OnItemSelect;
    std::function<void(int index, QPoint global)> OnItemRightClick;
    std::function<void(QPoint global)> OnPlannerRightClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double columnWidth() const;
    // Column and slot under a point; column -1 outside the days.
    std::pair<int, int> cellAt(QPoint point) const;
    void layOutTexts(int width);

    struct ItemTexts
    {
        QStaticText caption;
        QStaticText body;
    };

    QDate m_day = QDate::currentDate();
    int m_columns = 1;
    QStringList m_headers;
    QList<PlannerItem> m_items;
    QList<QPixmap> m_pictures;
    Selection m_selection;
    int m_anchorSlot = 0;
    int m_selectedItem = -1;
    QList<ItemTexts> m_texts;
    int m_textWidth = 0;
};
