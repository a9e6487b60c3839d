/*
 * Keeps the frame in force as a process-wide pointer that falls back to a static frame without
 * windows. The base methods find no screen, answer false or empty, and otherwise do nothing,
 * except LogMessage, which writes to the debug log.
 */
#include "qordesk/core/services/ProgramFrame.h"

#include "qordesk/core/services/DebugLog.h"

#include <utility>

namespace {

ProgramFrame withoutWindows;
ProgramFrame *installed = nullptr;

} // namespace

ProgramFrame &ProgramFrame::Current()
{
    // Never null: with no frame installed, the static windowless frame answers.
    return installed ? *installed : withoutWindows;
}

ProgramFrame *ProgramFrame::Install(ProgramFrame *frame)
{
    // Returns the previous frame so the caller can put it back; passing null restores the
    // windowless frame.
    return std::exchange(installed, frame);
}

QObject *ProgramFrame::ShowScreen(const QString &, bool, bool, const QString &)
{
    return nullptr;
}

void ProgramFrame::ReleaseScreen(CloseAction &action, QObject *)
{
    action = CloseAction::Free;
}

bool ProgramFrame::ActivateScreen(const QString &)
{
    return false;
}

QObject *ProgramFrame::LiveScreen(const QString &)
{
    return nullptr;
}

bool ProgramFrame::ExecuteCommand(const QString &)
{
    return false;
}

QStringList ProgramFrame::RebuildCoreActionMenu()
{
    return {};
}

void ProgramFrame::ShowGameMode(bool) { }

void ProgramFrame::HandleToolbarButton(QAction *) { }

void ProgramFrame::FocusControl(QObject *) { }

void ProgramFrame::LogMessage(const QString &text)
{
    WriteDebugLog(text);
}
