/*
 * Moves one page of a tab widget into a floating window and puts it back again; the window deletes
 * itself when closed. UndockTabSheet takes the page out of its tab widget and into the window's
 * own tabs. giveBack returns it, with a visible tab on Re-Dock and a hidden tab when the window is
 * simply closed. If the original tab widget is gone, giveBack deletes the page instead.
 */
#include "qordesk/shell/TformDockExternal.h"

#include "platform/ui/WindowKeeper.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TformDockExternal::TformDockExternal(QTabWidget *source, QWidget *sheet, const QString &caption)
    : m_source(source)
    , m_sheet(sheet)
    , m_caption(caption)
{
    setObjectName(QStringLiteral("formDockExternal"));
    // Deleted when closed; closeEvent gives the page back first, so the page is not destroyed
    // along with the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    butClose = new QPushButton(QStringLiteral("Close"), this);
    butClose->setObjectName(QStringLiteral("butClose"));
    butUndock = new QPushButton(QStringLiteral("Re-Dock"), this);
    butUndock->setObjectName(QStringLiteral("butUndock"));
    chkStayOnTop = new QCheckBox(QStringLiteral("Stay On Top"), this);
    chkStayOnTop->setObjectName(QStringLiteral("chkStayOnTop"));
    bar->addWidget(butClose);
    bar->addWidget(butUndock);
    bar->addWidget(chkStayOnTop);
    bar->addStretch();
    layout->addLayout(bar);
    pan = new QTabWidget(this);
    pan->setObjectName(QStringLiteral("pan"));
    layout->addWidget(pan, 1);
    connect(butClose, &QPushButton::clicked, this, &TformDockExternal::butCloseClick);
    connect(butUndock, &QPushButton::clicked, this, &TformDockExternal::butUndockClick);
    WindowKeeper::bindStaysOnTopBox(*this, *chkStayOnTop);
}

void TformDockExternal::butUndockClick()
{
    // The page goes back with a visible tab; the close that follows finds m_sheet cleared and
    // gives nothing back a second time.
    giveBack(true);
    close();
}

void TformDockExternal::butCloseClick()
{
    close();
}

void TformDockExternal::closeEvent(QCloseEvent *event)
{
    // The screen goes back to the main window, its tab hidden until it is shown again.
    giveBack(false);
    QWidget::closeEvent(event);
}

void TformDockExternal::giveBack(bool tabVisible)
{
    if (!m_sheet)
        return;
    QWidget *sheet = m_sheet;
    // Cleared before anything else, so a second call returns at once.
    m_sheet = nullptr;
    pan->removeTab(pan->indexOf(sheet));
    // The original tab widget has been destroyed, so the page has nowhere to go and is deleted
    // later.
    if (!m_source) {
        sheet->setParent(nullptr);
        sheet->deleteLater();
        return;
    }
    const int index = m_source->addTab(sheet, m_caption);
    m_source->setTabVisible(index, tabVisible);
    if (tabVisible)
        m_source->setCurrentIndex(index);
}

TformDockExternal *UndockTabSheet(QTabWidget *pages, QWidget *sheet, const QString &caption)
{
    // A page whose tab is hidden (its floating window was closed) is not shown: it stays where it is.
    if (!pages || !sheet || pages->indexOf(sheet) < 0 || !pages->isTabVisible(pages->indexOf(sheet)))
        return nullptr;
    const QSize size = sheet->size();
    auto *window = new TformDockExternal(pages, sheet, caption);
    pages->removeTab(pages->indexOf(sheet));
    window->pan->addTab(sheet, caption);
    // The page keeps its size in its new window.
    window->resize(window->sizeHint().expandedTo(size + QSize(24, 80)));
    window->show();
    return window;
}
