/*
 * A widget that shows a column of section buttons and, in a slider area, the items of the selected
 * section, with hover and press feedback, an animated slide between sections and in-place editing
 * of item captions. Selection and item scrolling live in m_model, whose signals trigger repaints
 * and OnChange. arrange() builds a fresh layout from the present size and fonts on each call, and
 * hit testing, painting and editing all read it. A press only records what lies under the cursor
 * and updates the edit candidate; the release then acts on what lies under it and fires the
 * callbacks.
 */
#include "qorparts/TGXCustomOutlookBar.h"

#include "qorparts/TGXOutlookItem.h"
#include "qorparts/TGXOutlookItems.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// Button styles also draw a sunken panel round the selected item in paintItem.
bool isButtonStyle(TGXOutlookFrameStyle style)
{
    return style == fsButton || style == fsRowButton;
}

// Raised styles, button styles included, draw a raised panel round the hovered item when nothing
// is pressed.
bool isRaisedStyle(TGXOutlookFrameStyle style)
{
    return style == fsRaised || style == fsButton || style == fsRowRaised || style == fsRowButton;
}

bool isLoweredStyle(TGXOutlookFrameStyle style)
{
    return style == fsLowered || style == fsRowLowered;
}

} // namespace

// Colours and fonts are copied from the palette and font at construction, so later palette or font
// changes do not reach them.
TGXCustomOutlookBar::TGXCustomOutlookBar(QWidget *parent)
    : QWidget(parent)
    , m_buttonColor(palette().color(QPalette::Button))
    , m_color(palette().color(QPalette::Dark))
    , m_itemHighlightFont(font())
    , m_selectedFont(font())
    , m_buttonFont(font())
{
    // Every pixel is painted here, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouseMoveEvent would only arrive while a button is held, and the hovered
    // item would not light up.
    setMouseTracking(true);
    resize(100, 300);
    // Model changes (scrolling, item edits) repaint the bar; selection changes reach OnChange
    // through Change.
    connect(&m_model, &OutlookBarModel::repaintNeeded, this, qOverload<>(&QWidget::update));
    connect(&m_model, &OutlookBarModel::selectionChanged, this, &TGXCustomOutlookBar::Change);
    // Each timer tick moves the slide one step; slideStep ends it.
    connect(&m_slideTimer, &QTimer::timeout, this, &TGXCustomOutlookBar::slideStep);
}

TGXCustomOutlookBar::~TGXCustomOutlookBar()
{
    // The editor outlives this bar's members until the base class deletes it; its last events must not
    // reach a half-destroyed bar.
    if (m_editor)
        m_editor->removeEventFilter(this);
}

// A negative index means the first section, or -1 when none is visible; for example -5 with three
// visible sections becomes 0. An index past the end, or the one already selected, does nothing.
void TGXCustomOutlookBar::SetSelectedButton(int index)
{
    if (index < 0)
        index = GetVisibleCount() > 0 ? 0 : -1;
    if (index >= GetCount() || index == SelectedButton())
        return;
    if (m_slide.active()) {
        // A new choice while sliding: arrive at once, then go on from there.
        m_slideTimer.stop();
        m_slide.stop();
        m_model.SelectSection(m_slide.targetSection());
        if (index == SelectedButton())
            return;
    }
    // A slide needs a current section, a real target and a visible bar; otherwise the model
    // switches at once. While sliding, the model keeps the old section until slideStep commits the
    // target.
    if (m_smoothScrolling && isVisible() && SelectedButton() >= 0 && index >= 0) {
        // The slide covers the slider's height, taken from a layout at the present size.
        m_slide.start(SelectedButton(), index, arrange().slider().height());
        // A negative delay is clamped to 0, so the timer fires on every pass of the event loop.
        m_slideTimer.start(std::max(m_scrollDelay, 0));
        update();
        return;
    }
    m_model.SelectSection(index);
}

void TGXCustomOutlookBar::SetSelectedItem(int index)
{
    // Scrolling into view needs to know how many items fit at the bar's present size.
    arrange();
    m_model.SetSelectedItem(index);
}

void TGXCustomOutlookBar::slideStep()
{
    // advance() returns false while the slide is still moving; the repaint picks up the new
    // offsets.
    if (!m_slide.advance()) {
        update();
        return;
    }
    m_slideTimer.stop();
    m_slide.stop();
    // The target is read after stop(), so stop() must leave it in place.
    m_model.SelectSection(m_slide.targetSection());
}

TGXHit TGXCustomOutlookBar::HitTest(int x, int y)
{
    return arrange().HitTest(m_model, QPoint(x, y));
}

void TGXCustomOutlookBar::SetBackground(const QPixmap &picture)
{
    m_background = picture;
    update();
}

void TGXCustomOutlookBar::SetImages(const QList<QPixmap> &images)
{
    // Dropping the loader means Image() never replaces a null pixmap in the new list.
    m_imageLoader = {};
    m_images = images;
    update();
}

void TGXCustomOutlookBar::SetImageLoader(int count, ImageLoader load)
{
    m_imageLoader = std::move(load);
    // Each slot starts as a null pixmap and is loaded on first use by Image(); a negative count
    // gives an empty list.
    m_images = QList<QPixmap>(qMax(count, 0));
    update();
}

// Const, yet it fills the cache. An index out of range gives a null pixmap, and a loader that
// returns a null pixmap is called again next time.
QPixmap TGXCustomOutlookBar::Image(int index) const
{
    if (index < 0 || index >= m_images.size())
        return {};
    if (m_images[index].isNull() && m_imageLoader)
        m_images[index] = m_imageLoader(index);
    return m_images[index];
}

QList<QPixmap> TGXCustomOutlookBar::Images() const
{
    // Loads every slot so the returned list holds no unloaded entries.
    for (int i = 0; i < m_images.size(); ++i)
        Image(i);
    return m_images;
}

QString TGXCustomOutlookBar::displayCaption(const QString &caption) const
{
    // For example "Save && &Exit" is shown as "Save & Exit"; a trailing single "&" is dropped.
    if (!m_stripAccChar)
        return caption;
    // "&&" stands for one "&"; a single "&" only marks the accelerator.
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                shown += caption[++i];
            continue;
        }
        shown += caption[i];
    }
    return shown;
}

void TGXCustomOutlookBar::Change()
{
    if (OnChange)
        OnChange(this);
}

void TGXCustomOutlookBar::TextChange(TGXOutlookItem *item)
{
    if (OnItemTextChange)
        OnItemTextChange(this, item);
}

OutlookBarLayout::Metrics TGXCustomOutlookBar::metrics() const
{
    OutlookBarLayout::Metrics metrics;
    // The 1-pixel inset leaves room for the sunken frame drawn in paintEvent.
    metrics.client = rect().adjusted(1, 1, -1, -1);
    // Section buttons are the button font's height plus 8 pixels.
    metrics.buttonHeight = QFontMetrics(m_buttonFont).height() + 8;
    const QFontMetrics itemFont(font());
    metrics.lineHeight = itemFont.height();
    if (!m_images.isEmpty())
        metrics.iconSize = Image(0).deviceIndependentSize().toSize();
    metrics.spacing = m_spacing;
    metrics.topSpacing = m_topSpacing;
    metrics.frameStyle = m_frameStyle;
    metrics.allowEditing = m_allowEditing;
    metrics.scrollButtonStyle = m_scrollBtnStyle;
    metrics.scrollButtonSize = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (m_wordWrap) {
        // The 4 pixels match the margin around item text, so the measured wrap matches the drawn
        // one.
        const int width = metrics.client.width() - 4;
        // The lambda captures this, so the metrics must not outlive the bar. Without word wrap,
        // captionHeight keeps its default.
        metrics.captionHeight = [this, itemFont, width](const TGXOutlookItem &item) {
            // The height of 2^20 pixels leaves the bounds effectively unlimited, so the measured
            // height is never clipped.
            const QRect bounds(0, 0, width, 1 << 20);
            return itemFont
                .boundingRect(bounds, Qt::AlignHCenter | Qt::TextWordWrap, displayCaption(item.Caption()))
                .height();
        };
    }
    return metrics;
}

OutlookBarLayout TGXCustomOutlookBar::arrange()
{
    return OutlookBarLayout::arrange(m_model, metrics(), m_slide.active());
}

TGXOutlookItem *TGXCustomOutlookBar::editCandidate() const
{
    const TGXOutlookItems *section = m_model.SelectedSection();
    // m_editCandidate is -1 when no item has been chosen for editing.
    return section ? section->Item(m_editCandidate) : nullptr;
}

void TGXCustomOutlookBar::StartEditing()
{
    TGXOutlookItem *item = editCandidate();
    if (!item)
        return;
    // The layout is rebuilt so the item's text rectangle matches the bar's present size; an empty
    // rectangle means no editing.
    arrange();
    const QRect textRect = item->TextRect();
    if (textRect.isEmpty())
        return;
    // The editor is created once and reused; the event filter gives Return, Enter and Escape to
    // this bar.
    if (!m_editor) {
        m_editor = new QLineEdit(this);
        m_editor->setObjectName(QStringLiteral("outlookEditor"));
        m_editor->setFrame(false);
        m_editor->installEventFilter(this);
    }
    m_editedItem = item;
    // The editor takes its height from its own size hint, not from the caption's height.
    m_editor->setGeometry(textRect.left(), textRect.top(), textRect.width(), m_editor->sizeHint().height());
    m_editor->setText(item->Caption());
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus();
    m_editing = true;
}

void TGXCustomOutlookBar::StopEditing(bool commit)
{
    if (!m_editing)
        return;
    // Cleared first, so any repeated call while the editor hides or loses focus returns at once.
    m_editing = false;
    m_editor->hide();
    setFocus();
    if (commit && m_editedItem) {
        // The caption is set before TextChange, so OnItemTextChange sees the new text.
        m_editedItem->SetCaption(m_editor->text());
        TextChange(m_editedItem);
    }
}

bool TGXCustomOutlookBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Return and Enter commit and Escape cancels; returning true keeps the key from the
            // line edit.
            StopEditing(key != Qt::Key_Escape);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TGXCustomOutlookBar::mousePressEvent(QMouseEvent *event)
{
    // Presses during a slide are ignored because the layout is moving.
    if (event->button() != Qt::LeftButton || m_slide.active()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const TGXHit hit = HitTest(event->position().toPoint().x(), event->position().toPoint().y());
    // Any open edit is committed before the press acts.
    StopEditing(true);
    // Editing takes two clicks: the first on an item's icon or text makes it the candidate, and a
    // later click on that item's text starts editing. Clicking item 2's text twice edits item 2; a
    // click anywhere off an item clears the candidate.
    if (m_allowEditing) {
        const bool onItem = hit.kind == hrIcon || hit.kind == hrIconText;
        if (!onItem)
            m_editCandidate = -1;
        else if (hit.kind == hrIconText && hit.index == m_editCandidate)
            StartEditing();
        else
            m_editCandidate = hit.index;
    }
    m_pressed = hit;
    // The hot part is cleared so the pressed look is drawn instead of the hover look.
    m_hot = {};
    update();
}

void TGXCustomOutlookBar::mouseMoveEvent(QMouseEvent *event)
{
    const TGXHit hit = HitTest(event->position().toPoint().x(), event->position().toPoint().y());
    // Repaints only when the cursor crosses into a different part.
    if (hit == m_hot)
        return;
    m_hot = hit;
    update();
}

void TGXCustomOutlookBar::leaveEvent(QEvent *event)
{
    m_hot = {};
    update();
    QWidget::leaveEvent(event);
}

void TGXCustomOutlookBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_slide.active() || m_pressed.kind == hrNone) {
        m_pressed = {};
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release acts on what lies under it, whatever the press was on.
    const TGXHit hit = HitTest(event->position().toPoint().x(), event->position().toPoint().y());
    m_pressed = {};
    m_hot = {};
    update();
    bool canChange = true;
    // OnChanging can veto only section and icon clicks; caption clicks and scroll buttons always
    // go ahead.
    if ((hit.kind == hrSection || hit.kind == hrIcon) && OnChanging)
        OnChanging(this, canChange);
    if (!canChange)
        return;
    const TGXOutlookItems *section = m_model.SelectedSection();
    QPointer<TGXOutlookItem> item = section ? section->Item(hit.index) : nullptr;
    // An item's handler may close the window that holds this bar.
    QPointer<TGXCustomOutlookBar> self(this);
    switch (hit.kind) {
    case hrSection:
        SetSelectedButton(hit.index);
        break;
    case hrIcon:
        // Click() runs only for enabled items, while OnItemClick fires for disabled ones too.
        if (item && item->Enabled()) {
            SetSelectedItem(hit.index);
            item->Click();
        }
        // self guards against the bar being deleted by Click(); item guards against the item being
        // deleted.
        if (self && item && OnItemClick)
            OnItemClick(this, item);
        break;
    case hrIconText:
        if (item && item->Enabled())
            SetSelectedItem(hit.index);
        if (item && OnItemTextClick)
            OnItemTextClick(this, item);
        break;
    case hrButton:
        // Index 1 is the up button (see paintSlider), so it scrolls by -1; index 0 scrolls down.
        m_model.ScrollItems(hit.index == 1 ? -1 : 1);
        break;
    case hrNone:
        break;
    }
}

void TGXCustomOutlookBar::paintEvent(QPaintEvent *)
{
    // A single layout serves the whole paint, so the slider and buttons agree.
    const OutlookBarLayout layout = arrange();
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    paintSlider(painter, layout);
    for (int i = 0; i < GetCount(); ++i) {
        if (GetIcons(i)->Visible())
            paintSectionButton(painter, *GetIcons(i), i, m_slide.offsetOf(i));
    }
}

void TGXCustomOutlookBar::paintSectionButton(
    QPainter &painter, const TGXOutlookItems &section, int index, int offset) const
{
    const QRect button = section.ButtonRect().translated(0, offset);
    const bool pressed = m_pressed == TGXHit { hrSection, index };
    painter.fillRect(button, m_buttonColor);
    painter.setFont(m_buttonFont);
    painter.setPen(palette().color(QPalette::ButtonText));
    // A pressed button's caption moves 1 pixel right and down to look pushed in.
    painter.drawText(button.translated(pressed ? 1 : 0, pressed ? 1 : 0),
        Qt::AlignCenter | Qt::TextSingleLine, section.Caption());
    qDrawShadePanel(&painter, button, palette(), pressed, 1);
}

void TGXCustomOutlookBar::paintSlider(QPainter &painter, const OutlookBarLayout &layout) const
{
    const QRect slider = layout.slider();
    if (slider.isEmpty())
        return;
    if (m_background.isNull())
        painter.fillRect(slider, m_color);
    else
        painter.drawTiledPixmap(slider, m_background);
    qDrawShadePanel(&painter, slider, palette(), true, 1);
    const TGXOutlookItems *section = m_model.SelectedSection();
    // During a slide only the background is drawn, without items or scroll buttons.
    if (m_slide.active() || !section)
        return;
    for (int i = 0; i < section->Count(); ++i) {
        // Items whose icon rectangle is null are skipped, since the layout has given them no
        // place.
        if (!section->Item(i)->IconRect().isNull())
            paintItem(painter, *section->Item(i), i);
    }
    if (!layout.upButton().isNull())
        paintScrollButton(painter, layout.upButton(), true, m_pressed == TGXHit { hrButton, 1 });
    if (!layout.downButton().isNull())
        paintScrollButton(painter, layout.downButton(), false, m_pressed == TGXHit { hrButton, 0 });
}

void TGXCustomOutlookBar::paintItem(QPainter &painter, const TGXOutlookItem &item, int index) const
{
    const bool pressed = m_pressed == TGXHit { hrIcon, index };
    // A pressed item always counts as hot and as selected.
    const bool hot = pressed || m_hot == TGXHit { hrIcon, index };
    const bool selected = pressed || index == SelectedItem();
    const QRect box = item.IconRect();
    QFont font = this->font();
    if (hot) {
        if (m_itemHighlightColor.isValid())
            painter.fillRect(box, m_itemHighlightColor);
        font = m_itemHighlightFont;
        // Raised styles outline the hovered item only when nothing is pressed; button styles skip
        // this for the selected item, which gets a sunken panel below.
        if (isRaisedStyle(m_frameStyle) && m_pressed.kind == hrNone) {
            if (!(selected && isButtonStyle(m_frameStyle)))
                qDrawShadePanel(&painter, box, palette(), false, 1);
        } else if (isLoweredStyle(m_frameStyle) || pressed) {
            qDrawShadePanel(&painter, box, palette(), true, 1);
        }
    }
    if (selected) {
        if (isButtonStyle(m_frameStyle))
            qDrawShadePanel(&painter, box, palette(), true, 1);
        // The selected font wins over the highlight font, which wins over the bar's font.
        font = m_selectedFont;
    }
    const QRect client = rect().adjusted(1, 1, -1, -1);
    if (item.ImageIndex() >= 0 && item.ImageIndex() < m_images.size()) {
        QPixmap icon = Image(item.ImageIndex());
        if (!item.Enabled()) {
            QStyleOption option;
            option.initFrom(this);
            // A disabled item's icon is the style's disabled version of the same pixmap.
            icon = style()->generatedIconPixmap(QIcon::Disabled, icon, &option);
        }
        // The icon is centred in the client area, not in the item box: with a client at x 1 and
        // width 98 and a 32-pixel icon, left is 1 + 33 - 4 = 30 and the icon is drawn at x 34.
        const int left
            = client.left() + (client.width() - icon.deviceIndependentSize().toSize().width()) / 2 - 4;
        painter.drawPixmap(left + 4, box.top() + 4, icon);
    }
    painter.setFont(font);
    // The style's disabled text colour can vanish on the bar's dark background: a disabled caption is
    // the normal one faded, so it still reads as an item that is there.
    QColor textColour = palette().color(QPalette::Active, QPalette::WindowText);
    if (!item.Enabled())
        textColour.setAlpha(110);
    painter.setPen(textColour);
    const QString caption = displayCaption(item.Caption());
    const QRect text = item.TextRect();
    if (m_wordWrap)
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
    else
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
            QFontMetrics(font).elidedText(caption, Qt::ElideRight, text.width()));
}

void TGXCustomOutlookBar::paintScrollButton(QPainter &painter, const QRect &rect, bool up, bool pressed) const
{
    painter.fillRect(rect, m_buttonColor);
    qDrawShadePanel(&painter, rect, palette(), pressed, 1);
    // A pressed button's arrow moves 1 pixel right and down, as the section captions do.
    const QPoint centre = rect.center() + (pressed ? QPoint(1, 1) : QPoint());
    // The arrow is a triangle 6 pixels wide and 3 tall: for up, the tip is 1 above the centre and
    // the base 2 below; for down the two are swapped.
    const int tip = up ? -1 : 2;
    const int base = up ? 2 : -1;
    const QPolygon arrow({ centre + QPoint(-3, base), centre + QPoint(3, base), centre + QPoint(0, tip),
        centre + QPoint(-3, base) });
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
}
