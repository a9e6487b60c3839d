/*
 * Runs a cached screen as an application-modal window in a local event loop, unless the dialog
 * hook answers for it first.
 */
#include "qordesk/creatures/screens/ModalScreen.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

std::optional<DialogResult> ModalScreen::Run(QWidget &screen, const QString &className)
{
    const DialogRequest request { DialogKind::Window, screen.windowTitle(), className, QString() };
    if (const std::optional<DialogAnswer> answer = DialogHook::intercept(request))
        return answer->result;
    QPointer<QWidget> self = &screen;
    QEventLoop loop;
    QObject::connect(&screen, &QObject::destroyed, &loop, &QEventLoop::quit);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.show();
    screen.raise();
    // Waits until the screen is hidden or freed; once it is freed the QPointer turns null, which
    // ends the loop.
    while (self && self->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (self)
        self->setWindowModality(Qt::NonModal);
    return std::nullopt;
}
