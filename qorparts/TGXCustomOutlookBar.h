#pragma once

#include "qorparts/OutlookBarLayout.h"
#include "qorparts/OutlookBarModel.h"
#include "qorparts/OutlookSlide.h"
#include "qorparts/QorPartsGlobal.h"
#include "qorparts/TGXOutlookItem.h"
#include "qorparts/TGXOutlookTypes.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLineEdit;
class TGXOutlookItems;

// The vertical navigation bar: a stack of section buttons; below the selected section's button the
// slider shows that section's items as large icons with captions, and the buttons of the later sections
// sit at the bottom. Clicking a button selects its section, clicking an item runs it. The sections and
// the selection live in the model; the bar draws them and turns clicks into their changes.
class QORPARTS_EXPORT TGXCustomOutlookBar : public QWidget
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TGXCustomOutlookBar *sender)>;
    using TGXOutlookChangingEvent = std::function<void(TGXCustomOutlookBar *sender, bool &CanChange)>;
    using TItemEvent = std::function<void(TGXCustomOutlookBar *sender, TGXOutlookItem *item)>;

    explicit TGXCustomOutlookBar(QWidget *parent = nullptr);
    ~TGXCustomOutlookBar() override;

    OutlookBarModel &model() { return m_model; }
    const OutlookBarModel &model() const { return m_model; }

    TGXOutlookItems *Add() { return m_model.Add(); }
    void Delete(int index) { m_model.Delete(index); }
    void Clear() { m_model.Clear(); }
    int GetCount() const { return m_model.GetCount(); }
    TGXOutlookItems *GetIcons(int index) const { return m_model.GetIcons(index); }
    void SetIcons(int index, const TGXOutlookItems &section) { m_model.SetIcons(index, section); }
    int GetVisibleCount() const { return m_model.GetVisibleCount(); }

    int SelectedButton() const { return m_model.SelectedButton(); }
    // Selects a section, sliding to it with SmoothScrolling; negative means the first section.
    void SetSelectedButton(int index);
    int SelectedItem() const { return m_model.SelectedItem(); }
    // Selects an item of the selected section and scrolls it into view.
    void SetSelectedItem(int index);

    TGXHit HitTest(int x, int y);
    // In-place editing of the edit candidate's caption (the item clicked last while AllowEditing).
    void StartEditing();
    void StopEditing(bool commit);
    bool Editing() const { return m_editing; }
    QLineEdit *editor() const { return m_editor; }

    TGXOutlookFrameStyle FrameStyle() const { return m_frameStyle; }
    void SetFrameStyle(TGXOutlookFrameStyle style) { setAndRepaint(m_frameStyle, style); }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing) { setAndRepaint(m_spacing, spacing); }
    int TopSpacing() const { return m_topSpacing; }
    void SetTopSpacing(int spacing) { setAndRepaint(m_topSpacing, spacing); }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wrap) { setAndRepaint(m_wordWrap, wrap); }
    bool StripAccChar() const { return m_stripAccChar; }
    void SetStripAccChar(bool strip) { setAndRepaint(m_stripAccChar, strip); }
    bool AllowEditing() const { return m_allowEditing; }
    void SetAllowEditing(bool allow) { setAndRepaint(m_allowEditing, allow); }
    bool SmoothScrolling() const { return m_smoothScrolling; }
    void SetSmoothScrolling(bool smooth) { m_smoothScrolling = smooth; }
    int ScrollDelay() const { return m_scrollDelay; }
    void SetScrollDelay(int milliseconds) { m_scrollDelay = milliseconds; }
    TGXScrollBtnStyle ScrollBtnStyle() const { return m_scrollBtnStyle; }
    void SetScrollBtnStyle(TGXScrollBtnStyle style) { setAndRepaint(m_scrollBtnStyle, style); }
    QColor ButtonColor() const { return m_buttonColor; }
    void SetButtonColor(const QColor &color) { setAndRepaint(m_buttonColor, color); }
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color) { setAndRepaint(m_color, color); }
    // An invalid colour means no fill.
    QColor ItemHightlightColor() const { return m_itemHighlightColor; }
    void SetItemHightlightColor(const QColor &color) { setAndRepaint(m_itemHighlightColor, color); }
    QFont ItemHightlightFont() const { return m_itemHighlightFont; }
    void SetItemHightlightFont(const QFont &font) { setAndRepaint(m_itemHighlightFont, font); }
    QFont SelectedFont() const { return m_selectedFont; }
    void SetSelectedFont(const QFont &font) { setAndRepaint(m_selectedFont, font); }
    QFont ButtonFont() const { return m_buttonFont; }
    void SetButtonFont(const QFont &font) { setAndRepaint(m_buttonFont, font); }
    QPixmap Background() const { return m_background; }
    void SetBackground(const QPixmap &picture);
    // The item icons, indexed by ImageIndex; all of the first one's size.
    QList<QPixmap> Images() const;
    void SetImages(const QList<QPixmap> &images);
    // Icons made when an item first needs one, so that sections nobody opens cost nothing; `count`
    // pictures, each kept once made.
    using ImageLoader = std::function<QPixmap(int index)>;
    void SetImageLoader(int count, ImageLoader load);
    QPixmap Image(int index) const;
    int ImageCount() const { return int(m_images.size()); }

    TNotifyEvent OnChange;
    TGXOutlookChangingEvent OnChanging;
    TItemEvent OnItemClick;
    TItemEvent OnItemTextClick;
    TItemEvent OnItemTextChange;

    // The caption as drawn: without accelerator marks while StripAccChar is set.
    QString displayCaption(const QString &caption) const;
    QSize sizeHint() const override { return { 100, 300 }; }

protected:
    virtual void Change();
    virtual void TextChange(TGXOutlookItem *item);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template<typename T> void setAndRepaint(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        update();
    }
    OutlookBarLayout arrange();
    OutlookBarLayout::Metrics metrics() const;
    void slideStep();
    TGXOutlookItem *editCandidate() const;
    void paintSectionButton(QPainter &painter, const TGXOutlookItems &section, int index, int offset) const;
    void paintSlider(QPainter &painter, const OutlookBarLayout &layout) const;
    void paintItem(QPainter &painter, const TGXOutlookItem &item, int index) const;
    void paintScrollButton(QPainter &painter, const QRect &rect, bool up, bool pressed) const;

    OutlookBarModel m_model;
    OutlookSlide m_slide;
    QTimer m_slideTimer;
    TGXHit m_pressed;
    TGXHit m_hot;
    int m_editCandidate = -1;
    bool m_editing = false;
    QLineEdit *m_editor = nullptr;
    QPointer<TGXOutlookItem> m_editedItem;

    TGXOutlookFrameStyle m_frameStyle = fsButton;
    int m_spacing = 10;
    int m_topSpacing = 4;
    bool m_wordWrap = false;
    bool m_stripAccChar = true;
    bool m_allowEditing = false;
    bool m_smoothScrolling = true;
    int m_scrollDelay = 5;
    TGXScrollBtnStyle m_scrollBtnStyle = sbButton;
    QColor m_buttonColor;
    QColor m_color;
    QColor m_itemHighlightColor;
    QFont m_itemHighlightFont;
    QFont m_selectedFont;
    QFont m_buttonFont;
    QPixmap m_background;
    mutable QList<QPixmap> m_images;
    ImageLoader m_imageLoader;
};
