#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QString>
#include <QTextBrowser>

#include <functional>

// The embedded web view: local HTML pages and pictures with their links, back and forward, print and
// save. A page of the web cannot be shown inside the program; it goes to the desktop's own browser.
// The three navigation events tell the owner before a navigation (which it may cancel) and after it.
class PLATFORM_UI_EXPORT TCppWebBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    using BeforeNavigateEvent = std::function<void(const QString &url, bool &cancel)>;
    // The frame is the document object that completed: this view, which shows no frames of its own.
    using NavigateEvent = std::function<void(QObject *frame, const QString &url)>;

    explicit TCppWebBrowser(QWidget *parent = nullptr);

    // A file path (with an optional "#anchor"), a "file:" URL or a web address; false when the owner
    // cancelled it or it went to the desktop's browser.
    bool Navigate(const QString &url);
    void GoBack();
    void GoForward();
    // The address of the page shown; empty before the first.
    QString LocationURL() const { return m_location; }

    // The printer dialog, then the page on the chosen printer.
    void PrintPage();
    // A file dialog, then the page as HTML in the chosen file.
    void SaveAsPage();

    void SetOnBeforeNavigate2(BeforeNavigateEvent handler) { m_beforeNavigate = std::move(handler); }
    void SetOnNavigateComplete2(NavigateEvent handler) { m_navigateComplete = std::move(handler); }
    void SetOnDocumentComplete(NavigateEvent handler) { m_documentComplete = std::move(handler); }

    // The local file and anchor an address stands for; an empty path for a web address.
    static QUrl LocalUrlOf(const QString &url);

    // The largest page file the view reads: a text document takes many times a page's size in memory, so
    // a larger one is not loaded and a page of the view's own says so (another browser can open it).
    static qint64 maxPageBytes; // 8 MB
    // That page for a file over the bound; empty for a file the view may read.
    static QString TooLargePage(const QString &path);
protected:
    // A local XML file is read as its text: as HTML, a file of elements with attributes shows nothing.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void show(const QUrl &url, const QString &address);
    void linkClicked(const QUrl &link);

    QString m_location;
    BeforeNavigateEvent m_beforeNavigate;
    NavigateEvent m_navigateComplete;
    NavigateEvent m_documentComplete;
};
