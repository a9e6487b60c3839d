#pragma once

#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/shell/ShellGlobal.h"

// The program's windows as the core sees them: screens through the screen service, commands, the
// core-action menu and the caption through the main window.
class QORDESK_SHELL_EXPORT ShellFrame : public ProgramFrame
{
public:
    QObject *ShowScreen(const QString &className, bool docked, bool show, const QString &scriptName) override;
    void ReleaseScreen(CloseAction &action, QObject *form) override;
    bool ActivateScreen(const QString &className) override;
    QObject *LiveScreen(const QString &className) override;
    bool ExecuteCommand(const QString &command) override;
    QStringList RebuildCoreActionMenu() override;
    void ShowGameMode(bool inGame) override;
    void HandleToolbarButton(QAction *button) override;
    void FocusControl(QObject *control) override;
    void LogMessage(const QString &text) override;
    bool SplashShowing() const override;
    void RepaintSplash() override;
    void MakeTransferWindow() override;
    void SetupFilterDialog(TDataSet *dataSet, const QString &caption) override;
    int ShowFilterDialog(bool modal, bool switchOffAfterwards) override;
    bool NavigateBrowser(const QString &url) override;
};
