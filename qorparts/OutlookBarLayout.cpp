/*
 * Lays an outlook bar out from sizes alone and answers hit tests from the result. arrange walks
 * the sections top to bottom, giving each visible one a button row and putting the slider under
 * the selected section's button. It then sets the model's item capacity from the slider's height
 * and places the selected section's items from TopItem down. The button and item rectangles go
 * into the model, while the slider and scroll buttons stay in the layout. HitTest reads both, so
 * it must follow an arrange on the same model.
 */
#include "qorparts/OutlookBarLayout.h"

#include "qorparts/OutlookBarModel.h"
#include "qorparts/TGXOutlookItem.h"
#include "qorparts/TGXOutlookItems.h"

namespace {

bool isRowStyle(TGXOutlookFrameStyle style)
{
    return style == fsRowRaised || style == fsRowLowered || style == fsRowButton;
}

} // namespace

OutlookBarLayout OutlookBarLayout::arrange(OutlookBarModel &model, const Metrics &metrics, bool sliding)
{
    OutlookBarLayout layout;
    const QRect &client = metrics.client;
    int top = client.top();
    for (int i = 0; i < model.GetCount(); ++i) {
        TGXOutlookItems *section = model.GetIcons(i);
        // Only what is drawn below has rectangles.
        for (int item = 0; item < section->Count(); ++item)
            section->Item(item)->SetRects({}, {});
        // Hidden sections get an empty button rectangle, so HitTest and drawing skip them and they
        // take no height.
        if (!section->Visible()) {
            section->SetButtonRect({});
            continue;
        }
        section->SetButtonRect(QRect(client.left(), top, client.width(), metrics.buttonHeight));
        top += metrics.buttonHeight;
        if (i == model.SelectedButton()) {
            // The slider takes the room down to the buttons of the sections after it.
            const int sliderBottom = client.bottom() + 1 - model.GetVisibleAfter(i) * metrics.buttonHeight;
            // A client too short for all the buttons gives a zero-height slider rather than a
            // negative one.
            layout.m_slider = QRect(client.left(), top, client.width(), std::max(sliderBottom - top, 0));
            top = sliderBottom;
        }
    }

    TGXOutlookItems *section = model.SelectedSection();
    if (!section)
        return layout;
    const QSize icon = metrics.iconSize;
    // This is an estimate of whole items per slider: with a 240-pixel slider, 13-pixel lines,
    // 32-pixel icons and spacing 10, it is 240 / 67 = 3. The divisor is kept at least 1.
    model.SetCapacity(
        layout.m_slider.height() / std::max(metrics.lineHeight + icon.height() + metrics.spacing + 12, 1));
    if (sliding)
        return layout;

    int y = layout.m_slider.top() + metrics.topSpacing;
    for (int i = model.TopItem(); i < section->Count(); ++i) {
        TGXOutlookItem *item = section->Item(i);
        if (!item->Visible())
            continue;
        const int captionHeight = metrics.captionHeight ? metrics.captionHeight(*item) : metrics.lineHeight;
        const int itemHeight = icon.height() + 4 + captionHeight + metrics.spacing;
        // The first item that would run past the slider's last row ends the list and brings up the
        // down button; the items after it keep empty rectangles.
        if (y + itemHeight >= layout.m_slider.bottom() + 1) {
            layout.m_downButton = layout.scrollButton(metrics, false);
            break;
        }
        // The icon is centred in the client with a 4-pixel margin on each side.
        QRect iconBox(
            client.left() + (client.width() - icon.width()) / 2 - 4, y, icon.width() + 8, icon.height() + 8);
        if (isRowStyle(metrics.frameStyle)) {
            // Row styles make the box span the row; when editing is allowed it covers only the
            // icon, leaving the caption to the text rectangle.
            const int bottom = metrics.allowEditing ? iconBox.bottom() : y + itemHeight - 1;
            iconBox = QRect(QPoint(1, y), QPoint(client.right(), bottom));
        }
        const QRect textRect(
            QPoint(client.left() + 2, y + icon.height() + 8), QPoint(client.right() - 2, y + itemHeight - 1));
        item->SetRects(iconBox, textRect);
        y += itemHeight;
    }
    if (model.TopItem() > 0)
        layout.m_upButton = layout.scrollButton(metrics, true);
    return layout;
}

QRect OutlookBarLayout::scrollButton(const Metrics &metrics, bool up) const
{
    if (metrics.scrollButtonStyle == sbSlider) {
        // The slider style is an 11-pixel bar across the slider's width, at its top or bottom
        // edge.
        const int top = up ? m_slider.top() - 1 : m_slider.bottom() + 2 - 11;
        return QRect(m_slider.left(), top, m_slider.width(), 11);
    }
    const int size = metrics.scrollButtonSize;
    // Otherwise it is a square inset 4 pixels from the slider's right edge. With right edge 199
    // and size 16 it spans columns 180 to 195.
    const int left = m_slider.right() - 4 - size + 1;
    const int top = up ? m_slider.top() + 4 : m_slider.bottom() - 4 - size + 1;
    return QRect(left, top, size, size);
}

TGXHit OutlookBarLayout::HitTest(const OutlookBarModel &model, QPoint point) const
{
    // Scroll buttons overlie the slider's items, so they are tested first; the index tells up (1)
    // from down (0).
    if (m_upButton.contains(point))
        return { hrButton, 1 };
    if (m_downButton.contains(point))
        return { hrButton, 0 };
    for (int i = 0; i < model.GetCount(); ++i) {
        const TGXOutlookItems *section = model.GetIcons(i);
        if (section->Visible() && section->ButtonRect().contains(point))
            return { hrSection, i };
    }
    if (const TGXOutlookItems *section = model.SelectedSection()) {
        for (int i = 0; i < section->Count(); ++i) {
            if (section->Item(i)->IconRect().contains(point))
                return { hrIcon, i };
            if (section->Item(i)->TextRect().contains(point))
                return { hrIconText, i };
        }
    }
    // A point on nothing gives the default hit.
    return {};
}
