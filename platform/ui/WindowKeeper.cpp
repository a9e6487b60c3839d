#include "platform/ui/WindowKeeper.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// The program's windows in the order they were last activated, the latest last.
QList<QPointer<QWidget>> &activationOrder()
{
    static QList<QPointer<QWidget>> order;
    return order;
}

QPointer<QWidget> &mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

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

// A window that shows by itself without taking the focus (a log popping up with a line) is nobody's
// caller until the user works in it: the window opening meanwhile is the program's, not opened from it.
const char *const workedInProperty = "windowKeeperWorkedIn";
// The frame a dialog was placed over as it showed, until it stands.
const char *const placedOverProperty = "windowKeeperPlacedOver";
// A dialog this keeper placed, not the program: shown again, it opens over its caller of then.
const char *const placedByKeeperProperty = "windowKeeperPlacedByKeeper";

bool reportsUnasked(const QWidget &window)
{
    return window.testAttribute(Qt::WA_ShowWithoutActivating) && !window.property(workedInProperty).toBool();
}

// A box that only waits for its answer opens no window itself: a window that shows meanwhile (a log
// line, the program's start going on) is not its own.
bool waitsForAnswer(const QWidget &modal)
{
    return qobject_cast<const QMessageBox *>(&modal) != nullptr;
}

bool lentBy(const QWidget &window, const QWidget &lender);

// The program's stay-on-top windows on the screen but `window`, and but those that stay on top only for
// `window`'s sake: two windows never keep each other on top.
QList<QWidget *> otherStayOnTopWindows(const QWidget &window)
{
    QList<QWidget *> others;
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && isProgramWindow(*other) && staysOnTop(*other)
            && !lentBy(*other, window))
            others.append(other);
    return others;
}

bool anotherStaysOnTop(const QWidget &window)
{
    return !otherStayOnTopWindows(window).isEmpty();
}

// The stay-on-top windows the user keeps open (not a log that popped up by itself) that stand over
// where `window` shows: a window a command shows would open under them.
QList<QWidget *> stayOnTopWindowsOver(const QWidget &window, const QMargins &frame)
{
    QList<QWidget *> over = otherStayOnTopWindows(window);
    const QRect place = window.geometry().marginsAdded(frame);
    over.removeIf([&place](const QWidget *other) {
        return reportsUnasked(*other) || !other->frameGeometry().intersects(place);
    });
    return over;
}

// The stay-on-top state a window was given only to stand above the stay-on-top windows that were open
// when it showed. It is taken back once none of them is open and on top any more, or the window itself
// goes: otherwise it would stand above every window the user opens later, as if it asked for it.
class LentOnTop : public QObject
{
public:
    static constexpr const char *name = "windowKeeperLentOnTop";

    LentOnTop(QWidget &window, const QList<QWidget *> &lenders)
        : QObject(&window)
        , m_window(window)
    {
        setObjectName(QLatin1String(name));
        for (QWidget *lender : lenders) {
            m_lenders.append(lender);
            lender->installEventFilter(this);
            connect(lender, &QObject::destroyed, this, &LentOnTop::check, Qt::QueuedConnection);
        }
        window.installEventFilter(this);
        connect(&WindowKeeper::changes(), &WindowKeeper::staysOnTopChanged, this, &LentOnTop::check,
            Qt::QueuedConnection);
    }

    bool lentBy(const QWidget &lender) const
    {
        return !m_givenBack && m_lenders.contains(const_cast<QWidget *>(&lender));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == &m_window)
            giveBack();
        // A lender shown again may have been made ordinary meanwhile: a window's flags change as it hides.
        else if (event->type() == QEvent::Hide || event->type() == QEvent::Show)
            QTimer::singleShot(0, this, &LentOnTop::check);
        return false;
    }

private:
    void check()
    {
        if (std::none_of(m_lenders.begin(), m_lenders.end(), [](const QPointer<QWidget> &lender) {
                return lender && lender->isVisible() && staysOnTop(*lender);
            }))
            giveBack();
    }
    void giveBack()
    {
        if (std::exchange(m_givenBack, true))
            return;
        QWindow *handle = m_window.windowHandle();
        if (handle && handle->transientParent())
            for (const QPointer<QWidget> &lender : m_lenders)
                if (lender && handle->transientParent() == lender->windowHandle())
                    handle->setTransientParent(nullptr);
        WindowKeeper::setStaysOnTop(m_window, false);
        m_window.removeEventFilter(this);
        deleteLater();
    }

    QWidget &m_window;
    QList<QPointer<QWidget>> m_lenders;
    bool m_givenBack = false;
};

// The objects that hold a lent state are found by their name: the class is private to this file.
QList<LentOnTop *> lentStates(const QWidget &window)
{
    QList<LentOnTop *> lent;
    for (QObject *one :
        window.findChildren<QObject *>(QLatin1String(LentOnTop::name), Qt::FindDirectChildrenOnly))
        lent.append(static_cast<LentOnTop *>(one));
    return lent;
}

bool lentBy(const QWidget &window, const QWidget &lender)
{
    const QList<LentOnTop *> lent = lentStates(window);
    return std::any_of(
        lent.begin(), lent.end(), [&lender](const LentOnTop *one) { return one->lentBy(lender); });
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
            && (isDialog(opening) || !waitsForAnswer(*candidate->window()))
            && !reportsUnasked(*candidate->window()))
            return candidate->window();
    // Just after a box closed the window system has not handed the activation back yet: the window that
    // was active before it asked.
    const QList<QPointer<QWidget>> &order = activationOrder();
    for (auto latest = order.rbegin(); latest != order.rend(); ++latest)
        if (*latest && *latest != &opening && (*latest)->isVisible() && !reportsUnasked(**latest))
            return latest->data();
    return nullptr;
}

void WindowKeeper::setStaysOnTop(QWidget &window, bool onTop)
{
    const bool changed = staysOnTop(window) != onTop;
    // Told to the window system without making the window anew: it may be on the screen.
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    window.overrideWindowFlags(flags);
    if (QWindow *handle = window.windowHandle()) {
        Qt::WindowFlags shown = handle->flags();
        shown.setFlag(Qt::WindowStaysOnTopHint, onTop);
        handle->setFlags(shown);
    }
    if (changed)
        emit changes().staysOnTopChanged(&window, onTop);
}

void WindowKeeper::bindStaysOnTopBox(QWidget &window, QCheckBox &box)
{
    setStaysOnTop(window, box.isChecked());
    QObject::connect(&box, &QCheckBox::clicked, &window, [&window, &box](bool onTop) {
        // The user's own choice from now on: a state lent before is not given back behind it.
        qDeleteAll(lentStates(window));
        // A modal window never goes under the stay-on-top windows it blocks: they would cover it and refuse
        // every click. It keeps the state, lent, while they are open, and the box shows so.
        const QList<QWidget *> blocked
            = !onTop && window.isModal() ? otherStayOnTopWindows(window) : QList<QWidget *>();
        if (!blocked.isEmpty()) {
            new LentOnTop(window, blocked);
            box.setChecked(true);
            return;
        }
        setStaysOnTop(window, onTop);
    });
    QObject::connect(&changes(), &WindowKeeper::staysOnTopChanged, &box, [&window, &box](QWidget *changed, bool onTop) {
        if (changed == &window)
            box.setChecked(onTop);
    });
}

WindowKeeper &WindowKeeper::changes()
{
    static QPointer<WindowKeeper> notifier;
    if (!notifier)
        notifier = new WindowKeeper(qApp);
    return *notifier;
}

void WindowKeeper::setMainWindow(QWidget &window)
{
    mainWindow() = &window;
}

void WindowKeeper::lendStaysOnTop(QWidget &window, QWidget *owner)
{
    if (&window == mainWindow())
        return;
    QList<QWidget *> lenders
        = owner && staysOnTop(*owner) ? QList<QWidget *> { owner } : otherStayOnTopWindows(window);
    // A window that popped up by itself keeps only a dialog above it (the box that tells of its line): any
    // other window kept on top for its sake would stand over the user's windows until it is closed.
    if (!isDialog(window))
        lenders.removeIf([](const QWidget *lender) { return reportsUnasked(*lender); });
    if (lenders.isEmpty())
        return;
    setStaysOnTop(window, true);
    new LentOnTop(window, lenders);
}

bool WindowKeeper::coveredByStaysOnTop(const QWidget &window)
{
    return !window.testAttribute(Qt::WA_ShowWithoutActivating) && !staysOnTop(window)
        && !stayOnTopWindowsOver(window, frameMarginsOf(window)).isEmpty();
}

void WindowKeeper::bringForward(QWidget &window, bool aboveCaller, Shows shows)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    if (!window.isVisible()) {
        // Showing it stacks it over its caller.
        window.show();
    } else if (QWidget *owner = aboveCaller ? caller(window) : nullptr;
               owner && staysOnTop(*owner) && !staysOnTop(window)) {
        lendStaysOnTop(window, owner);
    } else if (shows == Shows::Window && coveredByStaysOnTop(window)) {
        lendStaysOnTop(window, nullptr);
    }
    window.raise();
    window.activateWindow();
}

void WindowKeeper::keepAnswerInReach(const QWidget &window)
{
    QWidget *modal = QApplication::activeModalWidget();
    // A modal window not on the screen yet takes charge as it gets there, above the box; it is asked again
    // then, when a box that came meanwhile (a failed start under the Preferences) may be the one in charge.
    const bool takesChargeYet = window.isModal() && !(window.windowHandle() && window.windowHandle()->isExposed());
    if (!modal || modal->window() == window.window() || takesChargeYet || !waitsForAnswer(*modal->window()))
        return;
    // Once the window is on the screen, the box comes back above it.
    QTimer::singleShot(0, modal, [modal] {
        if (modal->isVisible()) {
            modal->raise();
            modal->activateWindow();
        }
    });
}

bool WindowKeeper::answerAwaited()
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && waitsForAnswer(*modal->window());
}

void WindowKeeper::keepAboveCaller(QWidget &window)
{
    QWidget *owner = caller(window);
    QWindow *handle = window.windowHandle();
    if (!owner || owner == &window || !handle || !owner->windowHandle())
        return;
    // The window system keeps a window above the one it belongs to only when it is told so as a dialog's
    // kind; the widget keeps its own kind.
    const Qt::WindowFlags flags = handle->flags();
    if ((flags & Qt::WindowType_Mask) == Qt::Window)
        handle->setFlags((flags & ~Qt::WindowType_Mask) | Qt::Dialog);
    handle->setTransientParent(owner->windowHandle());
}

void WindowKeeper::placeOver(QWidget &window, const QRect &over)
{
    if (over.isValid()) {
        window.move(over.center() - QPoint(window.width() / 2, window.height() / 2));
        fitOnScreen(window);
        window.setProperty(placedByKeeperProperty, true);
    }
    if (QWindow *handle = window.windowHandle())
        handle->setPosition(window.geometry().topLeft());
}

void WindowKeeper::stackOverCaller(QWidget &window)
{
    QWidget *owner = caller(window);
    // A window without a parent widget may be shown again from another window (the shared filter): it
    // belongs to its caller of now, never to one that opened it before, which the window system would raise
    // with it and hand the focus to as it closes.
    if (QWindow *handle = window.windowHandle(); handle && !window.parentWidget()) {
        QWindow *ownerHandle = owner && owner != &window ? owner->windowHandle() : nullptr;
        if (handle->transientParent() != ownerHandle)
            handle->setTransientParent(ownerHandle);
    }
    const bool ownerOnTop = owner && staysOnTop(*owner) && !lentBy(*owner, window);
    const bool fromModalOrOnTop = owner && (owner->isModal() || ownerOnTop);
    // A window opened from an ordinary one (a screen from the main window) still comes up above the
    // stay-on-top windows that would cover it: else it is active but hidden.
    const bool onTop = !staysOnTop(window)
        && (ownerOnTop || (isDialog(window) && anotherStaysOnTop(window)) || coveredByStaysOnTop(window));
    if (!fromModalOrOnTop && !onTop && !isDialog(window))
        return;
    // A dialog opens over the window that asked, not in the screen's corner; with no window asking (the box
    // before it has just closed), in the middle of the screen. Qt centres a dialog over its parent before
    // its window exists and then leaves the place to the window manager: the place is set here, where the
    // window system is told of it. A place the program gave the dialog stays.
    if (isDialog(window) && (!window.parentWidget() || !window.testAttribute(Qt::WA_Moved))) {
        const QRect over = owner ? owner->frameGeometry() : availableArea(window);
        placeOver(window, over);
        // A message box takes its size from its text as it shows, after this: it is placed again then.
        if (over.isValid()) {
            window.setProperty(placedOverProperty, over);
            QTimer::singleShot(0, &window, [target = &window] { target->setProperty(placedOverProperty, QVariant()); });
        }
    }
    QWindow *handle = window.windowHandle();
    if (onTop)
        lendStaysOnTop(window, owner);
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
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && isProgramWindow(*window)) {
            QList<QPointer<QWidget>> &order = activationOrder();
            order.removeIf([window](const QPointer<QWidget> &one) { return !one || one == window; });
            order.append(window);
        }
    } else if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        && watched->isWidgetType()) {
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (window->testAttribute(Qt::WA_ShowWithoutActivating))
            window->setProperty(workedInProperty, true);
    } else if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && window->testAttribute(Qt::WA_ShowWithoutActivating))
            window->setProperty(workedInProperty, false);
        if (isProgramWindow(*window)) {
            // Stacked first: a dialog not placed yet is placed over its caller, which fitting would prevent.
            stackOverCaller(*window);
            fitOnScreen(*window);
            keepAnswerInReach(*window);
            // A window may take a place of its own as it shows; it is fitted again once it stands. The
            // window manager frames a new window a moment later and may push it down by its title bar, so
            // moves in that moment are fitted too; later ones are the user's. A size the program sets
            // stays its own.
            // That moment is counted from when the window is on the screen: a window that takes long to
            // fill (a large page, a map's tiles) is framed after the work, not a second after it showed.
            QTimer::singleShot(0, window, [window] { fitOnScreen(*window); });
            m_settling.append(window);
            QWindow *handle = window->windowHandle();
            if (handle && handle->isExposed())
                endSettlingLater(window);
            else
                m_unexposed.append(window);
            QTimer::singleShot(unexposedMs, this, [this, shown = QPointer<QWidget>(window)] { endSettling(shown); });
        }
    } else if (event->type() == QEvent::Resize && watched->isWidgetType()
        && watched->property(placedOverProperty).isValid()) {
        placeOver(*static_cast<QWidget *>(watched), watched->property(placedOverProperty).toRect());
    } else if (event->type() == QEvent::Hide && watched->isWidgetType()
        && watched->property(placedByKeeperProperty).toBool()) {
        // A dialog kept for reuse (the tile editor's questions) would open again where its caller stood the
        // first time; a place the program gives it before then still stays.
        watched->setProperty(placedByKeeperProperty, QVariant());
        static_cast<QWidget *>(watched)->setAttribute(Qt::WA_Moved, false);
    } else if (event->type() == QEvent::Move && m_settling.contains(watched)) {
        fitOnScreen(*static_cast<QWidget *>(watched));
    } else if (event->type() == QEvent::Expose && watched->isWindowType() && !m_unexposed.isEmpty()) {
        for (const QPointer<QWidget> &window : std::as_const(m_unexposed))
            if (window && window->windowHandle() == watched) {
                QWidget *exposed = window.data();
                m_unexposed.removeIf([exposed](const QPointer<QWidget> &one) { return !one || one == exposed; });
                endSettlingLater(exposed);
                // Shown before a box that waits, it may reach the screen after the box and cover it.
                keepAnswerInReach(*exposed);
                break;
            }
    }
    return false;
}

void WindowKeeper::endSettlingLater(QWidget *window)
{
    QTimer::singleShot(settlingMs, this, [this, shown = QPointer<QWidget>(window)] { endSettling(shown); });
}

// A window freed meanwhile is only forgotten: another may have been made at its address since.
void WindowKeeper::endSettling(const QPointer<QWidget> &window)
{
    m_settling.removeIf([&window](const QPointer<QObject> &one) { return !one || (window && one == window); });
    m_unexposed.removeIf([&window](const QPointer<QWidget> &one) { return !one || (window && one == window); });
}
