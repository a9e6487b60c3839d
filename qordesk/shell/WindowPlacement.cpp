#include "qordesk/shell/WindowPlacement.h"

#include "platform/ui/WindowKeeper.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// How far each further window opens below and right of the one before, and after how many the steps
// start again from the middle.
constexpr int cascadeStep = 24;
constexpr int cascadeLength = 6;

bool isOwnWindow(const QWidget &window)
{
    const Qt::WindowType type = window.windowType();
    return window.isWindow() && (type == Qt::Window || type == Qt::Tool);
}

} // namespace

WindowPlacement::WindowPlacement(QWidget *main)
    : QObject(main)
    , m_main(main)
{
    qApp->installEventFilter(this);
}

bool WindowPlacement::wantsPlace(const QWidget &window) const
{
    // Dialogs are placed by Qt over their owner; a window that has a place (its last one, restored)
    // keeps it, save the screen's corner, which only a window never placed has.
    if (!m_main || &window == m_main || !m_main->isVisible() || !isOwnWindow(window)
        || qobject_cast<const QDialog *>(&window))
        return false;
    return !window.testAttribute(Qt::WA_Moved) || window.pos() == QPoint(0, 0);
}

QPoint WindowPlacement::PlaceFor(const QWidget &window) const
{
    if (!m_main)
        return window.pos();
    int others = 0;
    for (const QWidget *open : QApplication::topLevelWidgets())
        if (open != &window && open != m_main && open->isVisible() && isOwnWindow(*open))
            ++others;
    // Over the window that asked for it (Configuration over the Guide), else over the main window.
    const QWidget *over = WindowKeeper::caller(window);
    if (!over || over == &window || !over->isVisible() || !isOwnWindow(*over))
        over = m_main;
    const QRect base = over->frameGeometry();
    const QSize size = window.frameGeometry().size();
    const int step = cascadeStep * (others % cascadeLength);
    QPoint place = base.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(step, step);
    QScreen *screen = over->screen();
    if (!screen)
        return place;
    const QRect available = screen->availableGeometry();
    place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() - size.width())));
    place.setY(std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() - size.height())));
    return place;
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (wantsPlace(*window))
            window->move(PlaceFor(*window));
    }
    return false;
}
