/*
 * Hosts one in-program browser window and guards what it may open. Every navigation passes
 * InterceptNavigation, which hands internal links to the manager and refuses local pages outside
 * the program's working folder. StartNavigation shows the address at once and restores the old one
 * when the control refuses it. The navigate-complete and document-complete callbacks then track
 * the first frame that finishes, so the address shows the final location. BrowserWindow keeps the
 * single window and remakes it under a modal window when one is active.
 */
#include "qordesk/shell/TfrmBrowser.h"

#include "platform/sys/Dialogs.h"
#include "platform/ui/TCppWebBrowser.h"
#include "qordesk/core/services/GameLink.h"
#include "qordesk/core/services/QORmanager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<TfrmBrowser> frmBrowser;

// The control takes addresses of at most this many characters.
constexpr int MaxAddress = 1999;

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

} // namespace

TfrmBrowser::TfrmBrowser(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("Browser"));
    resize(900, 680);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    butClose = button(this, "butClose", QStringLiteral("Close"));
    butNew = button(this, "butNew", QStringLiteral("Print"));
    butPrev = button(this, "butPrev", QStringLiteral("<"));
    butPrev->setToolTip(QStringLiteral("Back"));
    butNext = button(this, "butNext", QStringLiteral(">"));
    butNext->setToolTip(QStringLiteral("Forward"));
    butSaveAs = button(this, "butSaveAs", QStringLiteral("Save As"));
    edLink = new QLineEdit(this);
    edLink->setObjectName(QStringLiteral("edLink"));
    edLink->setReadOnly(true);
    for (QPushButton *each : { butClose, butNew, butPrev, butNext, butSaveAs })
        top->addWidget(each);
    top->addWidget(edLink, 1);
    layout->addLayout(top);
    webBrowse = new TCppWebBrowser(this);
    webBrowse->setObjectName(QStringLiteral("webBrowse"));
    layout->addWidget(webBrowse, 1);

    webBrowse->SetOnBeforeNavigate2(
        [this](const QString &url, bool &cancel) { webBrowseBeforeNavigate2(url, cancel); });
    webBrowse->SetOnNavigateComplete2(
        [this](QObject *frame, const QString &url) { webBrowseNavigateComplete2(frame, url); });
    webBrowse->SetOnDocumentComplete(
        [this](QObject *frame, const QString &url) { webBrowseDocumentComplete(frame, url); });
    connect(butClose, &QPushButton::clicked, this, &TfrmBrowser::butEventCloseClick);
    connect(butNew, &QPushButton::clicked, this, &TfrmBrowser::butEventNewClick);
    connect(butPrev, &QPushButton::clicked, this, &TfrmBrowser::butPrevClick);
    connect(butNext, &QPushButton::clicked, this, &TfrmBrowser::butNextClick);
    connect(butSaveAs, &QPushButton::clicked, this, &TfrmBrowser::butSaveAsClick);
}

TfrmBrowser::~TfrmBrowser() = default;

TfrmBrowser *TfrmBrowser::Existing()
{
    return frmBrowser;
}

bool IsInternalLink(const QString &url)
{
    // Only the url's first characters, as many as the prefix has, are lowercased and compared. A
    // capitalised scheme in the url still matches a lowercase prefix.
    return url.left(GameLink::InternalPrefix().size()).toLower() == GameLink::InternalPrefix();
}

bool InProgramFolder(const QString &url)
{
    const QUrl local = TCppWebBrowser::LocalUrlOf(url);
    // A url with no local file is not judged by folder and passes.
    if (local.isEmpty())
        return true;
    const QDir folder(manager ? manager->WorkingDir() : QDir::currentPath());
    const QFileInfo page(local.toLocalFile());
    // A page that does not exist is judged by where its path points; one that does, by where it lies.
    const QString path = page.exists() ? page.canonicalFilePath() : QDir::cleanPath(page.absoluteFilePath());
    // Appending a slash to the root keeps a sibling such as /work/game2 from passing as inside
    // /work/game.
    const auto inside
        = [&path](const QString &root) { return !root.isEmpty() && path.startsWith(root + u'/'); };
    // Both the cleaned and the resolved folder path are tried, so a folder reached through a
    // symbolic link still matches pages whose paths resolve through it.
    return inside(QDir::cleanPath(folder.absolutePath())) || inside(folder.canonicalPath());
}

void TfrmBrowser::webBrowseBeforeNavigate2(const QString &url, bool &cancel)
{
    InterceptNavigation(url, cancel);
}

void InterceptNavigation(const QString &url, bool &cancel)
{
    if (IsInternalLink(url)) {
        cancel = true;
        if (manager)
            manager->FollowLink(url);
        return;
    }
    // Cancelling keeps the control from loading the page, and the notice tells the user why
    // nothing opened.
    if (!InProgramFolder(url)) {
        cancel = true;
        Dialogs::notice(
            QStringLiteral("The page \"%1\" lies outside the program's folder and is not shown.").arg(url));
    }
}

bool TfrmBrowser::StartNavigation(const QString &url)
{
    // Addresses longer than 1999 characters are cut. The shown address is kept so a refused
    // navigation can put it back.
    const QString address = url.left(MaxAddress);
    const QString shown = edLink->text();
    edLink->setText(address);
    m_navigating = true;
    if (!webBrowse->Navigate(address)) {
        // Refused or handed to the desktop: the window keeps its page and its address.
        m_navigating = false;
        edLink->setText(shown);
        return false;
    }
    return true;
}

void TfrmBrowser::webBrowseNavigateComplete2(QObject *frame, const QString &)
{
    // Only the first frame to finish navigating is tracked. Later frames are ignored until that
    // frame's document completes.
    if (m_frame)
        return;
    m_frame = frame;
    edLink->setText(webBrowse->LocationURL());
}

void TfrmBrowser::webBrowseDocumentComplete(QObject *frame, const QString &)
{
    // Completion in another frame leaves the navigation open; m_navigating clears only when the
    // tracked frame's document is done.
    if (frame != m_frame)
        return;
    m_frame = nullptr;
    m_navigating = false;
}

void TfrmBrowser::butEventCloseClick()
{
    hide();
}

void TfrmBrowser::butPrevClick()
{
    webBrowse->GoBack();
    // The address field follows the control's location after the move, not the text shown before
    // it.
    edLink->setText(webBrowse->LocationURL());
}

void TfrmBrowser::butNextClick()
{
    webBrowse->GoForward();
    edLink->setText(webBrowse->LocationURL());
}

void TfrmBrowser::butEventNewClick()
{
    webBrowse->PrintPage();
}

void TfrmBrowser::butSaveAsClick()
{
    webBrowse->SaveAsPage();
}

TfrmBrowser *BrowserWindow()
{
    // A window made before the modal one would stay behind it, out of reach.
    if (frmBrowser && QApplication::activeModalWidget()) {
        // Deleted rather than reparented; the code below makes a new window under the active modal
        // widget.
        delete frmBrowser;
        frmBrowser = nullptr;
    }
    if (!frmBrowser) {
        // Above a modal window only its own windows take input: the browser becomes one of them.
        QWidget *modal = QApplication::activeModalWidget();
        frmBrowser = new TfrmBrowser(modal);
        // Without this flag a parented widget would be drawn inside the modal window. With it, the
        // browser is a separate window that still belongs to the modal one.
        if (modal)
            frmBrowser->setWindowFlag(Qt::Window);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, frmBrowser, &QObject::deleteLater);
    }
    return frmBrowser;
}

TfrmBrowser *NavigateBrowser(const QString &url)
{
    TfrmBrowser *browser = BrowserWindow();
    // The navigation result is dropped: the window is returned whether or not the address was
    // taken.
    browser->StartNavigation(url);
    return browser;
}
