/*
 * Shows a generated report file in this text browser window: a non-empty page from TooLargePage is
 * shown as HTML in place of the file, the file already shown is reloaded, any other file becomes
 * the source, and then the window is raised.
 */
#include "qordesk/campaign/screens/ReportViewer.h"

#include "platform/ui/TCppWebBrowser.h"

#include <QFileInfo>
#include <QUrl>

ReportViewer::ReportViewer(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("reportViewer"));
    setOpenLinks(false);
    resize(760, 820);
}

void ReportViewer::ShowFile(const QString &path)
{
    setWindowTitle(QFileInfo(path).fileName());
    const QUrl file = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // The same file again is read anew: it was just generated.
    if (const QString tooLarge = TCppWebBrowser::TooLargePage(path); !tooLarge.isEmpty())
        setHtml(tooLarge);
    else if (source() == file)
        reload();
    else
        setSource(file);
    show();
    raise();
    activateWindow();
}
