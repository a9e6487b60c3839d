#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QCheckBox;
class QWidget;

// The one place that puts the program's windows on the screen. Every window that opens is kept whole
// inside the screen's free area (a stored place stays where it fits), and a window opened from a modal
// or stay-on-top window, any dialog while a stay-on-top window stands, and any window that stay-on-top
// windows would cover, opens above them with the focus; otherwise it could open behind the window that
// waits for it, and block the program, or open active but hidden. A window that
// shows by itself without taking the focus (Qt::WA_ShowWithoutActivating, as the log does with a line)
// is no caller until the user works in it.
class PLATFORM_UI_EXPORT WindowKeeper : public QObject
{
    Q_OBJECT
public:
    // Watches the application's windows from now on; once is enough.
    static void install();

    // The part of the screen a window may take: its screen's available area, or the one a test set.
    static QRect availableArea(const QWidget &window);
    // Test hook: every window takes this area as its screen's; an empty rectangle gives the real one back.
    static void setAvailableAreaForTest(const QRect &area);

    // Moves `window`, and makes it smaller where it must, so that it lies whole inside the available
    // area with its frame.
    static void fitOnScreen(QWidget &window);
    // The width a window needs for its caption to be read whole in its title bar, beside the frame's
    // buttons.
    static int captionWidth(const QWidget &window);

    // The window that a window opened now belongs over: the modal window in charge, else the active
    // window; never `opening` itself, never a message box for a window that is no dialog (a box opens
    // none), and never a window that showed by itself and was not worked in since.
    static QWidget *caller(const QWidget &opening);
    // How long after it is on the screen a window's moves are still fitted on the screen; at most how long
    // after it showed that waits for it to be on the screen.
    static constexpr int settlingMs = 1000;
    static constexpr int unexposedMs = 10 * settlingMs;

    // The window that holds the program's pages. It is never lent the stay-on-top state: lent, it would
    // cover every window the user opens beside it (the Guide) for as long as the lenders stand.
    static void setMainWindow(QWidget &window);

    // Puts a window above the program's other windows, or takes it back among them, without making it
    // anew: a modal window stays in its run.
    static void setStaysOnTop(QWidget &window, bool onTop);
    // Tells of each change setStaysOnTop makes (the state lent to a window opened from a stay-on-top one,
    // and given back), so that a window's own "Stay on Top" box can show the state the window is in.
    static WindowKeeper &changes();
    // A window's own "Stay on Top" box: the window takes the box's state now and on each click, and the
    // box shows each change made otherwise (the state lent and given back).
    static void bindStaysOnTopBox(QWidget &window, QCheckBox &box);

    // What a command that shows a window does: the window comes into view, out of the taskbar when it was
    // minimised, with the focus, above the stay-on-top windows that would cover it. A window that shows what
    // its caller asked for (a page in the browser) stands above that caller also when it was open already.
    // The window that holds the page a command shows (the main window) stays below the stay-on-top windows
    // the user keeps over it: that is what they are for.
    enum class Shows { Window, Page };
    static void bringForward(QWidget &window, bool aboveCaller = false, Shows shows = Shows::Window);

    // Makes `window`, being opened, a window of its caller, above it and above the program's
    // stay-on-top windows where that is needed.
    static void stackOverCaller(QWidget &window);
    // Makes `window`, being shown, a window of its caller, so that it stays above that window when the
    // caller is clicked: a window that works for its caller is not lost behind it.
    static void keepAboveCaller(QWidget &window);
    // A window that shows or comes forward while a message box waits for its answer (the box blocks
    // it) never covers the box: the box comes back above it.
    static void keepAnswerInReach(const QWidget &window);
    // Whether a message box waits for its answer now: a modal window opened meanwhile would cover it
    // and block it.
    static bool answerAwaited();

signals:
    void staysOnTopChanged(QWidget *window, bool onTop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static QMargins frameMarginsOf(const QWidget &window);
    // Gives `window` the stay-on-top state for as long as the stay-on-top windows it must stand above
    // are open.
    static void lendStaysOnTop(QWidget &window, QWidget *owner);
    // Centres `window` over `over` inside the screen, and tells the window system of the place.
    static void placeOver(QWidget &window, const QRect &over);
    // `window`, no stay-on-top window itself, would show under a stay-on-top window the user keeps open.
    static bool coveredByStaysOnTop(const QWidget &window);

    void endSettlingLater(QWidget *window);
    void endSettling(const QPointer<QWidget> &window);

    QList<QPointer<QObject>> m_settling;
    // Shown, settling, and not on the screen yet.
    QList<QPointer<QWidget>> m_unexposed;
};
