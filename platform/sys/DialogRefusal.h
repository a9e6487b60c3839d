#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/sys/DialogHook.h"

#include <QString>

#include <functional>

// While one lives, no dialog is shown nor asked of a hook: each is declined at once (Cancel, its input
// kept) and recorded here. Work that must not wait for anyone at this machine, such as a player's command,
// runs under one. They nest; the innermost records.
class PLATFORM_CORE_EXPORT DialogRefusal
{
public:
    // The reason says why no window may open, e.g. "a player's command may not open a window".
    explicit DialogRefusal(const QString &reason);
    ~DialogRefusal();
    DialogRefusal(const DialogRefusal &) = delete;
    DialogRefusal &operator=(const DialogRefusal &) = delete;

    // The innermost refusal; else, when the origin check names a reason, the refusal of code that refused work
    // left behind (a function a player's command put in place, called later by the program).
    static DialogRefusal *active();
    // Installed by whoever can tell where the asking code came from: the reason to refuse it, or empty. Each
    // window refused so is handed to `refused` (for the log).
    using OriginCheck = std::function<QString()>;
    using Refused = std::function<void(const DialogRequest &request)>;
    static void setOriginCheck(OriginCheck check, Refused refused);
    // For code that opens a window of its own (a screen, a command's window, the browser) instead of
    // asking a dialog: while a refusal lives the window is recorded as refused and the answer is true,
    // and the caller opens nothing.
    static bool refusesWindow(const QString &caption, const QString &what);

    const QString &reason() const { return m_reason; }
    // How many dialogs were refused while this one was the innermost, and the first of them (a loop may
    // ask without end; one is enough to tell what was tried).
    qsizetype count() const { return m_count; }
    const DialogRequest &first() const { return m_first; }
    void refuse(const DialogRequest &request);

private:
    struct Unlinked
    {
    };
    DialogRefusal(const QString &reason, Unlinked);

    QString m_reason;
    DialogRequest m_first;
    qsizetype m_count = 0;
    DialogRefusal *m_outer = nullptr;
    bool m_linked = true;
};
