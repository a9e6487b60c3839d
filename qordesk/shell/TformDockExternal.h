#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QTabWidget;

// A floating window holding one page of the main window's page control, so a screen can be seen beside
// another. Re-docking or closing gives the page back (closing with its tab hidden).
class QORDESK_SHELL_EXPORT TformDockExternal : public QWidget
{
    Q_OBJECT
public:
    TformDockExternal(QTabWidget *source, QWidget *sheet, const QString &caption);

    QWidget *Sheet() const { return m_sheet; }

    void butUndockClick();
    void butCloseClick();

    QPushButton *butClose = nullptr;
    QPushButton *butUndock = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
    QTabWidget *pan = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Puts the page back where it came from; a hidden tab when the window is closing.
    void giveBack(bool tabVisible);

    QPointer<QTabWidget> m_source;
    QPointer<QWidget> m_sheet;
    QString m_caption;
};

// Moves the page into a floating window of its own, keeping the page's size; none for no page.
QORDESK_SHELL_EXPORT TformDockExternal *UndockTabSheet(
    QTabWidget *pages, QWidget *sheet, const QString &caption);
