/*
 * Checks the caption panel's title strip and the button at its right end. It covers the geometry
 * of both on a 200 by 120 panel, and OnBtnClick firing only for a press and release inside the
 * button. It also covers the flat, up and down states following the mouse, a hidden button taking
 * no clicks, and children laid out below the strip. The fixture shows the panel and sends it an
 * enter event at (10, 10), inside the strip and off the button.
 */
#include "qorparts/TFECaptionPanel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // Only a press lists the button as held. A move reports no button, and a release reports the
    // changed button with none held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
        type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class TFECustomCaptionPanelTest : public ::testing::Test
{
protected:
    TFECustomCaptionPanelTest()
    {
        panel.resize(200, 120);
        panel.SetCaption(QStringLiteral("Tools"));
        panel.OnBtnClick = [this](TFECustomCaptionPanel *) { ++buttonClicks; };
        panel.show();
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), panel.mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(&panel, &enter);
    }

    // The button's centre lies surely inside it, unlike its edge.
    QPoint button() const { return panel.ButtonRect().center(); }

    TFECaptionPanel panel;
    int buttonClicks = 0;
};

TEST_F(TFECustomCaptionPanelTest, ButtonSitsAtTheStripsRightEnd)
{
    // A lowered one-pixel outer bevel, then a 22-pixel strip.
    EXPECT_EQ(panel.StripRect(), QRect(1, 1, 198, 22));
    // The button is an 18-pixel square, centred vertically in the strip (y 3 to 20 within 1 to
    // 22). It ends at x 194, four pixels before the strip's right edge at 198.
    EXPECT_EQ(panel.ButtonRect(), QRect(177, 3, 18, 18));
}

TEST_F(TFECustomCaptionPanelTest, ClickOnTheButtonFiresOnBtnClick)
{
    sendMouse(&panel, QEvent::MouseButtonPress, button());
    EXPECT_EQ(panel.ButtonState(), TFECustomCaptionPanel::bsDown);
    sendMouse(&panel, QEvent::MouseButtonRelease, button());
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(panel.ButtonState(), TFECustomCaptionPanel::bsUp);
}

TEST_F(TFECustomCaptionPanelTest, ReleaseOutsideTheButtonFiresNothingAndLeavesItFlat)
{
    sendMouse(&panel, QEvent::MouseButtonPress, button());
    // The release at (20, 60), below the strip, is off the button, so no click fires and the
    // button goes back to flat.
    sendMouse(&panel, QEvent::MouseButtonRelease, QPoint(20, 60));
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(panel.ButtonState(), TFECustomCaptionPanel::bsFlat);
}

TEST_F(TFECustomCaptionPanelTest, FlatButtonShowsItsFrameOnlyUnderTheMouse)
{
    EXPECT_EQ(panel.ButtonState(), TFECustomCaptionPanel::bsFlat);
    sendMouse(&panel, QEvent::MouseMove, button());
    EXPECT_EQ(panel.ButtonState(), TFECustomCaptionPanel::bsUp);
    sendMouse(&panel, QEvent::MouseMove, QPoint(20, 10));
    EXPECT_EQ(panel.ButtonState(), TFECustomCaptionPanel::bsFlat);

    // With flat off, the button stays up whether or not the mouse is over it.
    panel.SetButtonFlat(false);
    EXPECT_EQ(panel.ButtonState(), TFECustomCaptionPanel::bsUp);
    sendMouse(&panel, QEvent::MouseMove, QPoint(20, 10));
    EXPECT_EQ(panel.ButtonState(), TFECustomCaptionPanel::bsUp);
}

TEST_F(TFECustomCaptionPanelTest, HiddenButtonFiresNothing)
{
    const QPoint rightEnd = button();
    panel.SetButtonVisible(false);
    // A hidden button has an empty rectangle, so the old centre point hits nothing.
    EXPECT_TRUE(panel.ButtonRect().isEmpty());
    sendMouse(&panel, QEvent::MouseButtonPress, rightEnd);
    sendMouse(&panel, QEvent::MouseButtonRelease, rightEnd);
    EXPECT_EQ(buttonClicks, 0);
}

TEST_F(TFECustomCaptionPanelTest, ButtonEdgeDoesNotCountAsAHit)
{
    // topLeft lies on the button's edge, which the hit test excludes.
    const QPoint corner = panel.ButtonRect().topLeft();
    sendMouse(&panel, QEvent::MouseButtonPress, corner);
    sendMouse(&panel, QEvent::MouseButtonRelease, corner);
    EXPECT_EQ(buttonClicks, 0);
}

TEST_F(TFECustomCaptionPanelTest, ChildrenStartBelowTheStrip)
{
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *child = new QLabel(QStringLiteral("content"), &panel);
    layout->addWidget(child);
    QApplication::processEvents();
    // 1 pixel of outer bevel plus the 22-pixel strip.
    EXPECT_EQ(child->geometry().top(), 1 + 22);

    panel.SetCaptionHeight(30);
    QApplication::processEvents();
    EXPECT_EQ(child->geometry().top(), 1 + 30);
    // AdjustClientRect gives the same top, 1 plus the new 30-pixel height.
    EXPECT_EQ(panel.AdjustClientRect().top(), 31);
    // Painting with the new height still produces an image.
    EXPECT_FALSE(panel.grab().isNull());
}

} // namespace
