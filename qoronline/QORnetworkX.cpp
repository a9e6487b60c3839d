/*
 * A push button that wraps a QORnetwork component, re-emitting its signals without the sender and
 * exposing its properties as get/put pairs. Every put goes through put: each advised sink may veto
 * the change, the change runs under call, and the sinks are then told. Commands run under call
 * alone, which turns a thrown std::exception into Result::Failed and keeps its text. A click goes
 * to the component, and an Escape shortcut, enabled only by the cancel property, clicks the
 * button.
 */
#include "qoronline/QORnetworkX.h"

#include "qor/QORnetwork.h"
#include "qor/screens/TformConfig.h"
#include "qoronline/PropertyChangeSink.h"

#include <QKeyEvent>
#include <QShortcut>

#include <exception>

QORnetworkX::QORnetworkX(QWidget *parent)
    : QPushButton(QStringLiteral("qor"), parent)
    , m_network(new QORnetwork(this))
    , m_config(new TformConfig(m_network))
    , m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), this))
{
    setObjectName(QStringLiteral("qor"));
    // WindowShortcut lets Escape act anywhere in the button's window, not only when the button has
    // focus; the shortcut stays off until putCancel(true).
    m_escape->setContext(Qt::WindowShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, [this] {
        // A hidden or disabled button must not fire through the shortcut, since it could not be
        // clicked by hand either.
        if (isEnabled() && isVisible())
            click();
    });
    connect(this, &QPushButton::clicked, m_network, &QORnetwork::Click);
    connect(m_network, &QORnetwork::OnClick, this, &QORnetworkX::OnClick);
    connect(m_network, &QORnetwork::OnRecieveCommand, this,
        [this](QObject *, const QString &mess, int id) { emit OnRecieveCommand(mess, id); });
    connect(m_network, &QORnetwork::OnCommandDone, this,
        [this](QObject *, const QString &mess, int id) { emit OnCommandDone(mess, id); });
    connect(m_network, &QORnetwork::OnServerRecieveCommand, this,
        [this](QObject *, const QString &mess, int id) { emit OnServerRecieveCommand(mess, id); });
    connect(m_network, &QORnetwork::OnServerCommandDone, this,
        [this](QObject *, const QString &mess, int id) { emit OnServerCommandDone(mess, id); });
}

QORnetworkX::~QORnetworkX()
{
    // m_config is deleted here explicitly, while m_network, created with this as its parent, goes
    // with the button.
    delete m_config;
}

void QORnetworkX::Advise(PropertyChangeSink *sink)
{
    // Null and duplicate sinks are ignored, so each sink is asked and told once per change.
    if (sink && !m_sinks.contains(sink))
        m_sinks.append(sink);
}

void QORnetworkX::Unadvise(PropertyChangeSink *sink)
{
    m_sinks.removeAll(sink);
}

template<typename Apply> QORnetworkX::Result QORnetworkX::put(int dispId, Apply apply)
{
    // The loop runs over a copy, so a sink that advises or unadvises during its callback does not
    // disturb it; the first refusal stops the change before anything is applied, and later sinks
    // are not asked.
    for (PropertyChangeSink *sink : QList<PropertyChangeSink *>(m_sinks)) {
        if (!sink->OnRequestEdit(dispId))
            return Result::Refused;
    }
    const Result applied = call(apply);
    // A failed change notifies no sink; its text stays in m_errorDescription for the host to read.
    if (applied != Result::Ok)
        return applied;
    for (PropertyChangeSink *sink : QList<PropertyChangeSink *>(m_sinks))
        sink->OnChanged(dispId);
    return Result::Ok;
}

template<typename Call> QORnetworkX::Result QORnetworkX::call(Call function)
{
    // Cleared first, so the description after an Ok result is empty; only std::exception is
    // caught, and any other throw leaves this function.
    m_errorDescription.clear();
    try {
        function();
    } catch (const std::exception &error) {
        m_errorDescription = QString::fromLocal8Bit(error.what());
        return Result::Failed;
    }
    return Result::Ok;
}

QString QORnetworkX::QORplayer() const
{
    return m_network->GetQORplayer();
}

QORnetworkX::Result QORnetworkX::putQORplayer(const QString &player)
{
    return put(DispQORplayer, [&] { m_network->SetQORplayer(player); });
}

QString QORnetworkX::QORserver() const
{
    return m_network->GetQORserver();
}

QORnetworkX::Result QORnetworkX::putQORserver(const QString &server)
{
    return put(DispQORserver, [&] { m_network->SetQORserver(server); });
}

int QORnetworkX::QORport() const
{
    return m_network->GetQORport();
}

QORnetworkX::Result QORnetworkX::putQORport(int port)
{
    return put(DispQORport, [&] { m_network->SetQORport(port); });
}

bool QORnetworkX::QORconnected() const
{
    return m_network->GetQORconnected();
}

QORnetworkX::Result QORnetworkX::putQORconnected(bool connected)
{
    return put(DispQORconnected, [&] { m_network->SetQORconnected(connected); });
}

bool QORnetworkX::QORisServer() const
{
    return m_network->GetQORisServer();
}

QORnetworkX::Result QORnetworkX::putQORisServer(bool isServer)
{
    return put(DispQORisServer, [&] { m_network->SetQORisServer(isServer); });
}

bool QORnetworkX::QORsyncMode() const
{
    return m_network->GetQORsyncMode();
}

QORnetworkX::Result QORnetworkX::putQORsyncMode(bool on)
{
    return put(DispQORsyncMode, [&] { m_network->SetQORsyncMode(on); });
}

QORnetworkX::Result QORnetworkX::putCaption(const QString &caption)
{
    return put(DispCaption, [&] { setText(caption); });
}

QORnetworkX::Result QORnetworkX::putCancel(bool cancel)
{
    return put(DispCancel, [&] {
        m_cancel = cancel;
        // The cancel flag and the Escape shortcut change together, so Escape clicks the button
        // only while cancel is on.
        m_escape->setEnabled(cancel);
    });
}

QORnetworkX::Result QORnetworkX::putDefault(bool isDefault)
{
    return put(DispDefault, [&] { setDefault(isDefault); });
}

QORnetworkX::Result QORnetworkX::putEnabled(bool enabled)
{
    return put(DispEnabled, [&] { QPushButton::setEnabled(enabled); });
}

QORnetworkX::Result QORnetworkX::putVisible(bool visible)
{
    return put(DispVisible, [&] { QPushButton::setVisible(visible); });
}

QORnetworkX::Result QORnetworkX::putFont(const QFont &font)
{
    return put(DispFont, [&] { QPushButton::setFont(font); });
}

namespace {

// A cursor number a host sends, kept to the shapes Qt has.
Qt::CursorShape cursorShapeOf(int shape)
{
    // Out-of-range numbers are clamped: -5 becomes 0 (ArrowCursor), and 999 becomes LastCursor.
    return Qt::CursorShape(qBound(0, shape, int(Qt::LastCursor)));
}

} // namespace

QORnetworkX::Result QORnetworkX::putCursor(int shape)
{
    return put(DispCursor, [&] { QPushButton::setCursor(QCursor(cursorShapeOf(shape))); });
}

QORnetworkX::Result QORnetworkX::putDragCursor(int shape)
{
    return put(DispDragCursor, [&] { m_dragCursor = int(cursorShapeOf(shape)); });
}

QORnetworkX::Result QORnetworkX::putDragMode(TxDragMode mode)
{
    // Any mode other than dmAutomatic is stored as dmManual.
    return put(DispDragMode, [&] { m_dragMode = mode == dmAutomatic ? dmAutomatic : dmManual; });
}

QORnetworkX::Result QORnetworkX::putDoubleBuffered(bool on)
{
    return put(DispDoubleBuffered, [&] { m_doubleBuffered = on; });
}

QORnetworkX::Result QORnetworkX::SendCommand(const QString &command, QString &value)
{
    return call([&] { value = m_network->SendCommand(command); });
}

QORnetworkX::Result QORnetworkX::SendMsg(const QString &to, const QString &message)
{
    return call([&] { m_network->SendMsg(to, message); });
}

QORnetworkX::Result QORnetworkX::SendCommandResponse(const QString &response, int id)
{
    return call([&] { m_network->SendCommandResponse(response, id); });
}

QORnetworkX::Result QORnetworkX::ShowDialog()
{
    return call([&] { m_network->ShowDialog(); });
}

namespace {

// The key code a typed character stands for.
int keyCodeOf(QChar typed)
{
    // Control characters map to their Qt keys; any other character maps to its upper-case code,
    // which matches Qt's key codes for letters, so 'a' gives Qt::Key_A.
    switch (typed.unicode()) {
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    default:
        return typed.toUpper().unicode();
    }
}

} // namespace

void QORnetworkX::keyPressEvent(QKeyEvent *event)
{
    // Keys that type no text, such as arrows or function keys, are not offered to the host.
    if (event->text().isEmpty()) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // Only the first character of the typed text is offered, even when the event carries more.
    const ushort typed = event->text().at(0).unicode();
    ushort key = typed;
    emit OnKeyPress(key);
    // The key the client leaves is the key: 0 swallows it, another character stands in for it.
    if (key == typed) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // The original event is accepted whether it is swallowed or replaced, so it does not travel on
    // to the parent.
    event->accept();
    if (key == 0)
        return;
    QKeyEvent instead(event->type(), keyCodeOf(QChar(key)), event->modifiers(), QString(QChar(key)),
        event->isAutoRepeat(), ushort(event->count()));
    QPushButton::keyPressEvent(&instead);
}
