/*
 * Turns QTextBrowser into a view in which every address goes through Navigate, whether it was
 * given by the owner or clicked. The owner's before-navigate handler may cancel the address.
 * LocalUrlOf then sends web addresses to the desktop browser and turns the rest into file URLs,
 * and show loads the file, or a page of its own in its place, before it raises the
 * navigate-complete and document-complete handlers. A click on an anchor in the same page only
 * scrolls. loadResource shows local XML files as escaped text.
 */
#include "platform/ui/TCppWebBrowser.h"

#include "platform/sys/Dialogs.h"
#include "platform/sys/TextFile.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

// 8 × 1024 × 1024 bytes. It is static, so all views share one bound.
qint64 TCppWebBrowser::maxPageBytes = qint64(8) * 1024 * 1024;

TCppWebBrowser::TCppWebBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    // Every link passes through Navigate, so the owner's interception sees it.
    setOpenLinks(false);
    // With openLinks off, anchorClicked still fires, and linkClicked decides what happens.
    connect(this, &QTextBrowser::anchorClicked, this, &TCppWebBrowser::linkClicked);
}

QUrl TCppWebBrowser::LocalUrlOf(const QString &url)
{
    // A "file:" URL passes as it is. A longer scheme such as "http" or "mailto" gives an empty
    // URL, which Navigate takes to be a web address.
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return parsed;
    // A drive-letter or plain path has no scheme of more than one letter.
    if (scheme.size() > 1)
        return QUrl();
    QString path = url;
    QString anchor;
    const qsizetype hash = path.lastIndexOf(u'#');
    // The string is split at its last '#' only when the whole string is not an existing file, so a
    // file name holding '#' stays whole; e.g. "docs/page.htm#top" gives the path "docs/page.htm"
    // and the fragment "top". A leading '#' is never split.
    if (hash > 0 && !QFileInfo::exists(path)) {
        anchor = path.mid(hash + 1);
        path.truncate(hash);
    }
    QUrl local = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        local.setFragment(anchor);
    return local;
}

bool TCppWebBrowser::Navigate(const QString &url)
{
    bool cancel = false;
    // cancel starts false, and the handler may set it to stop the navigation.
    if (m_beforeNavigate)
        m_beforeNavigate(url, cancel);
    if (cancel)
        return false;
    const QUrl local = LocalUrlOf(url);
    // An empty URL means a web address: it opens outside and no navigation events fire.
    if (local.isEmpty()) {
        QDesktopServices::openUrl(QUrl(url));
        return false;
    }
    // The address is passed unchanged, so LocationURL and the events report it in the form the
    // caller used.
    show(local, url);
    return true;
}

QString TCppWebBrowser::TooLargePage(const QString &path)
{
    // QFileInfo gives size 0 for a missing file, so a missing page yields an empty string here and
    // show reports it as not found. For example, a 12,582,912-byte file reads "12.0 MB" against "8
    // MB".
    const qint64 size = QFileInfo(path).size();
    if (size <= maxPageBytes)
        return {};
    return QStringLiteral("<p>The page <b>%1</b> has %2 MB, more than this view shows (%3 MB at most). Open "
                          "it in another browser.</p>")
        .arg(path.toHtmlEscaped())
        .arg(double(size) / (1024 * 1024), 0, 'f', 1)
        .arg(maxPageBytes / (1024 * 1024));
}

void TCppWebBrowser::show(const QUrl &url, const QString &address)
{
    if (const QString tooLarge = TooLargePage(url.toLocalFile()); !tooLarge.isEmpty()) {
        // Stays a page of its own, as a missing one does.
        setHtml(tooLarge);
    } else if (QFileInfo::exists(url.toLocalFile())) {
        // The same page again is read again: a report generated anew keeps its file name.
        if (url.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment)
            && url.fragment().isEmpty())
            reload();
        else
            setSource(url);
    } else {
        // Stays a page of its own, so back still returns to the one before.
        setHtml(QStringLiteral("<p>The page <b>%1</b> cannot be found.</p>").arg(address.toHtmlEscaped()));
    }
    m_location = address;
    if (m_navigateComplete)
        m_navigateComplete(this, address);
    if (m_documentComplete)
        m_documentComplete(this, address);
}

QVariant TCppWebBrowser::loadResource(int type, const QUrl &name)
{
    // Only page loads are affected; images and other resources go to the default loader, as does
    // an XML file that cannot be read.
    const bool page = type == QTextDocument::HtmlResource || type == QTextDocument::UnknownResource;
    if (page && name.isLocalFile()
        && QFileInfo(name.toLocalFile()).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        QString text;
        if (TextFile::read(name.toLocalFile(), text))
            return QStringLiteral("<html><body><pre>%1</pre></body></html>").arg(text.toHtmlEscaped());
    }
    return QTextBrowser::loadResource(type, name);
}

void TCppWebBrowser::linkClicked(const QUrl &link)
{
    // A relative link resolves against the page shown.
    const QUrl target = link.isRelative() ? source().resolved(link) : link;
    const bool samePage = target.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment);
    // A link to the same file with an anchor only scrolls and raises no events; the same file
    // without an anchor goes through Navigate and is read again.
    if (samePage && !target.fragment().isEmpty()) {
        scrollToAnchor(target.fragment());
        return;
    }
    Navigate(target.toString());
}

void TCppWebBrowser::GoBack()
{
    backward();
    // The location becomes the browser's source URL, which may be a "file:" URL rather than the
    // form first given to Navigate.
    m_location = source().toString();
}

void TCppWebBrowser::GoForward()
{
    forward();
    m_location = source().toString();
}

void TCppWebBrowser::PrintPage()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        document()->print(&printer);
}

void TCppWebBrowser::SaveAsPage()
{
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save As"), QString(), QStringLiteral("Web page (*.htm *.html)"));
    if (fileName.isEmpty())
        return;
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(document()->toHtml().toUtf8()) < 0 || !file.commit())
        Dialogs::error(
            QStringLiteral("Cannot save the page as \"%1\": %2").arg(fileName, file.errorString()));
}
