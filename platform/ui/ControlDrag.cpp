/*
 * Runs an in-program drag whose payload is only a marker mime type. The source widget sits in a
 * static QPointer from begin to end so targets can ask for it; the pointer turns null if that
 * widget is destroyed.
 */
#include "platform/ui/ControlDrag.h"

#include <QDrag>
#include <QMimeData>

QPointer<QWidget> ControlDrag::s_source;

QString ControlDrag::mimeType()
{
    return QStringLiteral("application/x-veldrakon-control-drag");
}

bool ControlDrag::execute(QWidget *source)
{
    begin(source);
    auto *drag = new QDrag(source);
    auto *mime = new QMimeData;
    mime->setData(mimeType(), QByteArray());
    drag->setMimeData(mime);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // Cleared on every outcome, dropped or not.
    end();
    return action != Qt::IgnoreAction;
}

QWidget *ControlDrag::source()
{
    return s_source;
}

void ControlDrag::begin(QWidget *source)
{
    s_source = source;
}

void ControlDrag::end()
{
    s_source = nullptr;
}

void ControlDrag::cancel()
{
    if (!s_source)
        return;
    QDrag::cancel();
    end();
}
