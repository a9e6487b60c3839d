#include "qordesk/shell/ShellFrame.h"

#include "platform/sys/DialogRefusal.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/services/GameOptions.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformDbTrans.h"
#include "qordesk/shell/TformFilter.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformMsg.h"
#include "qordesk/shell/TformSplash.h"
#include "qordesk/shell/TfrmBrowser.h"

#include "qorparts/QORtoolbar.h"

#include <QAction>
#include <QWidget>

QObject *ShellFrame::ShowScreen(const QString &className, bool docked, bool show, const QString &scriptName)
{
    return ScreenService::ShowScreen(className, docked, show, scriptName);
}

void ShellFrame::ReleaseScreen(CloseAction &action, QObject *form)
{
    ScreenService::releaseScreen(action, qobject_cast<QWidget *>(form));
}

bool ShellFrame::ActivateScreen(const QString &className)
{
    return ScreenService::ActivateScreen(className);
}

QObject *ShellFrame::LiveScreen(const QString &className)
{
    return ScreenService::LiveScreen(className);
}

bool ShellFrame::ExecuteCommand(const QString &command)
{
    return formMain ? formMain->ExecuteCommand(command) : false;
}

QStringList ShellFrame::RebuildCoreActionMenu()
{
    return formMain ? formMain->RebuildCoreActionMenu() : QStringList();
}

void ShellFrame::ShowGameMode(bool inGame)
{
    if (formMain)
        formMain->setWindowTitle(GameOptions::ModeCaption(formMain->windowTitle(), inGame));
}

void ShellFrame::HandleToolbarButton(QAction *button)
{
    if (formMain && button)
        formMain->tbGenericButton(qobject_cast<QORtoolbar *>(button->parent()), button->text());
}

void ShellFrame::FocusControl(QObject *control)
{
    // Focus set on a widget of an inactive window is where that window's focus goes when it activates.
    if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setFocus(Qt::OtherFocusReason);
}

void ShellFrame::LogMessage(const QString &text)
{
    LogToWindow(text);
}

bool ShellFrame::SplashShowing() const
{
    return formSplash != nullptr;
}

void ShellFrame::MakeTransferWindow()
{
    TformDbTrans::Instance();
}

void ShellFrame::RepaintSplash()
{
    if (formSplash && formSplash->isVisible())
        formSplash->repaint();
}

void ShellFrame::SetupFilterDialog(TDataSet *dataSet, const QString &caption)
{
    // Letting go needs no dialog made for it.
    if (!dataSet && !TformFilter::Existing())
        return;
    // A script or a report has no field list to offer: the table's own filter fields hold.
    ::SetupFilterDialog(dataSet, caption, 1);
}

int ShellFrame::ShowFilterDialog(bool modal, bool switchOffAfterwards)
{
    return ::ShowFilterDialog(modal, switchOffAfterwards, nullptr);
}

bool ShellFrame::NavigateBrowser(const QString &url)
{
    if (DialogRefusal::refusesWindow(QStringLiteral("Browser"), url))
        return false;
    // A web address goes to the desktop's browser: the program's own window has nothing new to show.
    TfrmBrowser *browser = BrowserWindow();
    if (browser->StartNavigation(url))
        WindowKeeper::bringForward(*browser, true);
    return true;
}
