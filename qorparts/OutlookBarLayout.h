#pragma once

#include "qorparts/QorPartsGlobal.h"
#include "qorparts/TGXOutlookTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class OutlookBarModel;
class TGXOutlookItem;

// Where everything of an outlook bar lies: the section buttons, the slider below the selected section's
// button, the items in it and the two scroll buttons. Computed from sizes alone, so the hit test needs no
// window; arranging also stores each button's and item's rectangles in the model.
class QORPARTS_EXPORT OutlookBarLayout
{
public:
    struct Metrics
    {
        QRect client;         // the control less its one-pixel frame
        int buttonHeight = 0; // of a section button
        int lineHeight = 0;   // of one caption line
        QSize iconSize { 32, 32 };
        int spacing = 10;   // below each item
        int topSpacing = 4; // above the first item
        TGXOutlookFrameStyle frameStyle = fsButton;
        bool allowEditing = false;
        TGXScrollBtnStyle scrollButtonStyle = sbButton;
        int scrollButtonSize = 16; // the side of a square scroll button
        // The height of an item's caption: one line, or the wrapped height with word wrap.
        std::function<int(const TGXOutlookItem &item)> captionHeight;
    };

    // Lays the model out; while a slide runs the slider shows no items.
    static OutlookBarLayout arrange(OutlookBarModel &model, const Metrics &metrics, bool sliding = false);

    QRect slider() const { return m_slider; }
    // Empty when not drawn.
    QRect upButton() const { return m_upButton; }
    QRect downButton() const { return m_downButton; }

    TGXHit HitTest(const OutlookBarModel &model, QPoint point) const;

private:
    QRect scrollButton(const Metrics &metrics, bool up) const;

    QRect m_slider;
    QRect m_upButton;
    QRect m_downButton;
};
