#pragma once

#include "qorparts/QorPartsGlobal.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

// A panel with a caption strip across its top, like a small tool-window title bar, with a close-style
// button at the strip's right end. Children are laid out below the strip: the panel's contents margins
// are its client rectangle.
class QORPARTS_EXPORT TFECustomCaptionPanel : public QWidget
{
    Q_OBJECT

public:
    // The look of the button: no frame, raised, sunken.
    enum TFEBtnState { bsFlat, bsUp, bsDown };
    enum TPanelBevel { bvNone, bvLowered, bvRaised };
    using TNotifyEvent = std::function<void(TFECustomCaptionPanel *sender)>;

    explicit TFECustomCaptionPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { setAndUpdate(m_caption, caption); }
    // Left, right or centre.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment) { setAndUpdate(m_alignment, alignment); }
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color) { setAndUpdate(m_color, color); }
    TPanelBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TPanelBevel bevel) { setAndReframe(m_bevelOuter, bevel); }
    TPanelBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TPanelBevel bevel) { setAndReframe(m_bevelInner, bevel); }
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width) { setAndReframe(m_bevelWidth, width); }
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width) { setAndReframe(m_borderWidth, width); }

    quint16 CaptionHeight() const { return m_captionHeight; }
    void SetCaptionHeight(quint16 height) { setAndReframe(m_captionHeight, height); }
    // A flat button shows its frame only while the mouse is over it.
    bool ButtonFlat() const { return m_buttonFlat; }
    void SetButtonFlat(bool flat);
    bool ButtonVisible() const { return m_buttonVisible; }
    void SetButtonVisible(bool visible);

    TNotifyEvent OnBtnClick;
    // Left to the windows that hold a panel: the panel itself never raises it.
    TNotifyEvent OnCaptionClick;

    // The rectangle children are laid out in: inside the frame and below the strip.
    QRect AdjustClientRect() const;
    QRect StripRect() const;
    // Empty while the button is hidden.
    QRect ButtonRect() const;
    TFEBtnState ButtonState() const { return m_buttonState; }

    void BtnClick();
    void CaptionClick();

protected:
    void DrawButton(TFEBtnState state);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Inside the bevels and the border.
    QRect frameInside() const;
    bool buttonHit(QPoint point) const;
    TFEBtnState restingState() const { return m_buttonFlat ? bsFlat : bsUp; }
    void frameChanged();
    template<typename T> void setAndUpdate(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        update();
    }
    template<typename T> void setAndReframe(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        frameChanged();
    }

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QColor m_color;
    TPanelBevel m_bevelOuter = bvLowered;
    TPanelBevel m_bevelInner = bvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    quint16 m_captionHeight = 22;
    bool m_buttonFlat = true;
    bool m_buttonVisible = true;
    bool m_mouseInside = false;
    bool m_pressed = false;
    TFEBtnState m_buttonState = bsFlat;
};
