#include "qordesk/shell/WindowPlacement.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace

// A window opened without a place of its own opens over the window that asked for it: Configuration from
// the Guide's "Do It!" over the Guide, a screen from the main window over the main window.
TEST(WindowPlacementTest, AWindowWithoutAPlaceOpensOverTheWindowThatAskedForIt)
{
    auto *main = new QWidget;
    main->setGeometry(10, 10, 330, 240);
    showActive(*main);
    new WindowPlacement(main);
    QWidget guide;
    guide.setGeometry(430, 330, 340, 250);
    guide.show();
    const struct
    {
        const char *what;
        QWidget *asking;
        QWidget *other;
    } cases[] = { { "from the Guide", &guide, main }, { "from the main window", main, &guide } };
    for (const auto &c : cases) {
        showActive(*c.asking);
        QWidget opened;
        opened.resize(160, 100);
        opened.show();
        QApplication::processEvents();
        const QPoint centre = opened.frameGeometry().center();
        EXPECT_TRUE(c.asking->frameGeometry().contains(centre))
            << c.what << ": at " << opened.x() << "," << opened.y();
        EXPECT_FALSE(c.other->frameGeometry().contains(centre)) << c.what;
    }
    delete main;
}
