#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/script/TScriptError.h"

#include <functional>

class TDCScripter;

// Where the script engines' errors go. Until the script error window takes over (SetHandler), an
// error is shown in the message window with its place and the failing line.
class QORDESK_CORE_EXPORT ScriptErrorReporter
{
public:
    using Handler = std::function<void(TDCScripter &engine, const TScriptError &error)>;

    static void Report(TDCScripter &engine, const TScriptError &error);
    // Replaces the handler; an empty one restores the message window. Returns the previous one.
    static Handler SetHandler(Handler handler);
    // The text the message window shows.
    static QString Describe(const TScriptError &error);

    // While one lives (they nest), an error already reported at the same place with the same message is
    // not reported again: work that runs the same scripts over and over shows a failing line once.
    class QORDESK_CORE_EXPORT Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };

    // While one lives, errors are kept in it instead of being shown: work whose errors go back to whoever
    // asked for it (a player's command), where a window would stop everything until someone closed it.
    // The innermost one takes them.
    class QORDESK_CORE_EXPORT Capture
    {
    public:
        Capture();
        ~Capture();
        Capture(const Capture &) = delete;
        Capture &operator=(const Capture &) = delete;

        // The first error reported while it lived, if any.
        bool caught() const { return m_caught; }
        const TScriptError &error() const { return m_error; }

    private:
        friend class ScriptErrorReporter;
        Capture *m_outer = nullptr;
        TScriptError m_error;
        bool m_caught = false;
    };
};
