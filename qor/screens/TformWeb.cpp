/*
 * Builds a window of two tabs: a plain text editor for the game template, and a line edit above a
 * second text editor for web requests. The constructor sets up the layout only and connects no
 * signals; other code reaches the widgets through the public members.
 */
#include "qor/screens/TformWeb.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TformWeb::TformWeb(TformConfig *config)
    : configWindow(config)
{
    setObjectName(QStringLiteral("formWeb"));
    setWindowTitle(QStringLiteral("Web Page"));
    resize(696, 480);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tab pages are created without a parent; addTab gives them to the tab widget.
    auto *tabSheet1 = new QWidget;
    tabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    memo = new QPlainTextEdit(QStringLiteral("memo"), tabSheet1);
    memo->setObjectName(QStringLiteral("memo"));
    auto *first = new QVBoxLayout(tabSheet1);
    // Zero margins let each editor fill its whole tab.
    first->setContentsMargins(0, 0, 0, 0);
    first->addWidget(memo);
    auto *tabSheet2 = new QWidget;
    tabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    edWebReq = new QLineEdit(tabSheet2);
    edWebReq->setObjectName(QStringLiteral("edWebReq"));
    memoWebRequest = new QPlainTextEdit(QStringLiteral("memoWebRequest"), tabSheet2);
    memoWebRequest->setObjectName(QStringLiteral("memoWebRequest"));
    auto *second = new QVBoxLayout(tabSheet2);
    second->setContentsMargins(0, 0, 0, 0);
    second->addWidget(edWebReq);
    second->addWidget(memoWebRequest);
    // Tabs take the order of the addTab calls: index 0 is the game template, index 1 the web
    // requests.
    PageControl1->addTab(tabSheet1, QStringLiteral("Game Template"));
    PageControl1->addTab(tabSheet2, QStringLiteral("Web Requests"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
}
