#include "platform/ui/WindowKeeper.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

QRect &testArea()
{
    static QRect area;
    return area;
}

bool isProgramWindow(const QWidget &widget)
{
    if (!widget.isWindow())
        return false;
    switch (widget.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool staysOnTop(const QWidget &window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool isDialog(const QWidget &window)
{
    return window.isModal() || window.windowType() == Qt::Dialog || qobject_cast<const QDialog *>(&window);
}

// A box that only waits for its answer opens no window itself: a window that shows meanwhile (a log
// line, the program's start going on) is not its own.
bool waitsForAnswer(const QWidget &modal)
{
    return qobject_cast<const QMessageBox *>(&modal) != nullptr;
}

bool anotherStaysOnTop(const QWidget &window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&window](const QWidget *other) {
        return other != &window && other->isVisible() && isProgramWindow(*other) && staysOnTop(*other);
    });
}

} // namespace

void WindowKeeper::install()
{
    static WindowKeeper *keeper = nullptr;
    if (keeper || !qApp)
        return;
    keeper = new WindowKeeper(qApp);
    qApp->installEventFilter(keeper);
}

QRect WindowKeeper::availableArea(const QWidget &window)
{
    if (testArea().isValid())
        return testArea();
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void WindowKeeper::setAvailableAreaForTest(const QRect &area)
{
    testArea() = area;
}

QMargins WindowKeeper::frameMarginsOf(const QWidget &window)
{
    const auto marginsOf = [](const QWidget &shown) {
        const QRect frame = shown.frameGeometry();
        const QRect client = shown.geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom());
    };
    QMargins margins = marginsOf(window);
    if (!margins.isNull())
        return margins;
    // A window not yet on the screen has no frame yet; the window manager gives it the frame the
    // program's other windows have, or about a title bar and thin borders when none has one yet.
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && isProgramWindow(*other))
            if (margins = marginsOf(*other); !margins.isNull())
                return margins;
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QStyle *style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    return QMargins(border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + border, border, border);
}

void WindowKeeper::fitOnScreen(QWidget &window)
{
    const QRect area = availableArea(window);
    if (!area.isValid())
        return;
    const QRect room = area.marginsRemoved(frameMarginsOf(window));
    const QRect now = window.geometry();
    const QSize size(std::max(1, std::min(now.width(), room.width())), std::max(1, std::min(now.height(), room.height())));
    const QPoint place(std::clamp(now.x(), room.left(), std::max(room.left(), room.left() + room.width() - size.width())),
        std::clamp(now.y(), room.top(), std::max(room.top(), room.top() + room.height() - size.height())));
    const QRect fitted(place, size);
    if (fitted != now)
        window.setGeometry(fitted);
}

int WindowKeeper::captionWidth(const QWidget &window)
{
    constexpr int frameButtons = 120;
    return window.fontMetrics().horizontalAdvance(window.windowTitle()) + frameButtons;
}

QWidget *WindowKeeper::caller(const QWidget &opening)
{
    if (const QWidget *parent = opening.parentWidget())
        return parent->window();
    for (QWidget *candidate : { QApplication::activeModalWidget(), QApplication::activeWindow() })
        if (candidate && candidate != &opening && candidate->isVisible()
            && (isDialog(opening) || !waitsForAnswer(*candidate->window())))
            return candidate->window();
    return nullptr;
}

void WindowKeeper::keepAnswerInReach(const QWidget &window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal->window() == window.window() || isDialog(window) || !waitsForAnswer(*modal->window()))
        return;
    // Once the window is on the screen, the box comes back above it.
    QTimer::singleShot(0, modal, [modal] {
        if (modal->isVisible()) {
            modal->raise();
            modal->activateWindow();
        }
    });
}

void WindowKeeper::stackOverCaller(QWidget &window)
{
    QWidget *owner = caller(window);
    const bool fromModalOrOnTop = owner && (owner->isModal() || staysOnTop(*owner));
    const bool onTop = !staysOnTop(window)
        && ((owner && staysOnTop(*owner)) || (isDialog(window) && anotherStaysOnTop(window)));
    if (!fromModalOrOnTop && !onTop && !isDialog(window))
        return;
    // A dialog with no owner of its own opens over the window that asked, not in the screen's corner; with
    // no window asking (the box before it has just closed), in the middle of the screen.
    if (isDialog(window) && !window.parentWidget()) {
        const QRect over = owner ? owner->frameGeometry() : availableArea(window);
        if (over.isValid()) {
            window.move(over.center() - QPoint(window.width() / 2, window.height() / 2));
            fitOnScreen(window);
        }
    }
    QWindow *handle = window.windowHandle();
    if (onTop) {
        // Told to the window system without making the window anew: it is being shown.
        window.overrideWindowFlags(window.windowFlags() | Qt::WindowStaysOnTopHint);
        if (handle)
            handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
    }
    if (handle && owner && owner != &window && !handle->transientParent() && owner->windowHandle())
        handle->setTransientParent(owner->windowHandle());
    // Comes forward once it is on the screen, above the one that opened it.
    QTimer::singleShot(0, &window, [target = &window] {
        if (target->isVisible()) {
            target->raise();
            target->activateWindow();
        }
    });
}

bool WindowKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (isProgramWindow(*window)) {
            fitOnScreen(*window);
            stackOverCaller(*window);
            keepAnswerInReach(*window);
            // A window may take a place of its own as it shows; it is fitted again once it stands. The
            // window manager frames a new window a moment later and may push it down by its title bar, so
            // moves in that moment are fitted too; later ones are the user's. A size the program sets
            // stays its own.
            QTimer::singleShot(0, window, [window] { fitOnScreen(*window); });
            m_settling.append(window);
            QTimer::singleShot(settlingMs, this, [this, window] {
                m_settling.removeIf([window](const QPointer<QObject> &one) { return !one || one == window; });
            });
        }
    } else if (event->type() == QEvent::Move && m_settling.contains(watched)) {
        fitOnScreen(*static_cast<QWidget *>(watched));
    }
    return false;
}
