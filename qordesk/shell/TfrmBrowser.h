#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class TCppWebBrowser;

// The program's browser window: help pages, generated reports and outside links. Links into the
// campaign's own notes are not followed here but handed to the manager, which opens their entry.
class QORDESK_SHELL_EXPORT TfrmBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmBrowser(QWidget *parent = nullptr);
    ~TfrmBrowser() override;

    // The window of the run, when one exists.
    static TfrmBrowser *Existing();

    void webBrowseBeforeNavigate2(const QString &url, bool &cancel);
    void webBrowseNavigateComplete2(QObject *frame, const QString &url);
    void webBrowseDocumentComplete(QObject *frame, const QString &url);
    void butEventCloseClick();
    void butPrevClick();
    void butNextClick();
    void butEventNewClick();
    void butSaveAsClick();

    bool Navigating() const { return m_navigating; }
    // False when the address was refused or handed on (a web address goes to the desktop's browser),
    // so the window has no new page to show.
    bool StartNavigation(const QString &url);

    QPushButton *butClose = nullptr;
    QPushButton *butNew = nullptr;
    QPushButton *butPrev = nullptr;
    QPushButton *butNext = nullptr;
    QPushButton *butSaveAs = nullptr;
    QLineEdit *edLink = nullptr;
    TCppWebBrowser *webBrowse = nullptr;

private:
    // The document of the navigation under way; none when idle.
    QPointer<QObject> m_frame;
    bool m_navigating = false;
};

// The browser window of the run, made anew when a modal window is up so that it shows above it.
QORDESK_SHELL_EXPORT TfrmBrowser *BrowserWindow();
// Opens the address (a file path or a URL) in the browser window, made anew when a modal window is up
// so that it shows above it. Showing the window is the caller's business.
QORDESK_SHELL_EXPORT TfrmBrowser *NavigateBrowser(const QString &url);
// Whether a link is one of the program's own notes, which the manager follows instead of the browser.
QORDESK_SHELL_EXPORT bool IsInternalLink(const QString &url);
// Whether a local page lies in the program's folder, the only one the browser shows files from; a web
// address always passes.
QORDESK_SHELL_EXPORT bool InProgramFolder(const QString &url);
// What every browser of the program does before it follows a link: the program's own notes go to the
// manager, pages outside the program's folder are refused with a message; both cancel the navigation.
QORDESK_SHELL_EXPORT void InterceptNavigation(const QString &url, bool &cancel);
