/*
 * Owns a TCP server and answers each accepted connection once. It reads whatever bytes have
 * already arrived and extracts the request path. It reports both through requestShown, writes
 * either the picture file or the fixed page, then disconnects. Each socket is made a child of the
 * listener and deletes itself once its disconnection completes.
 */
#include "qor/WebPageListener.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

WebPageListener::WebPageListener(QObject *parent)
    : QObject(parent)
    , m_listener(new QTcpServer(this))
{
    connect(m_listener, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting connections, so the loop drains
        // them until none is left.
        while (QTcpSocket *connection = m_listener->nextPendingConnection())
            ServeWebRequest(connection);
    });
}

bool WebPageListener::isActive() const
{
    return m_listener->isListening();
}

QByteArray WebPageListener::pageText()
{
    return QByteArrayLiteral("<html><head><title>QOR Web Server</title></head><body><hr><heading1>QOR Web "
                             "Server</Heading1><hr><br><img SRC=\"book.jpg\"></body></head></html>");
}

QString WebPageListener::requestLine(const QString &request)
{
    // Example: "GET /book.jpg HTTP/1.1\r\nHost: x" gives the first line "GET /book.jpg
    // HTTP/1.1\r". Cutting before "HTTP/" leaves "GET /book.jpg ", dropping "GET " leaves
    // "/book.jpg ", and trimming gives "/book.jpg".
    QString line = request.section(QLatin1Char('\n'), 0, 0);
    const qsizetype protocol = line.indexOf(QLatin1String("HTTP/"));
    if (protocol >= 0)
        line.truncate(protocol);
    if (line.startsWith(QLatin1String("GET ")))
        line = line.mid(4, 10000);
    qsizetype first = 0;
    qsizetype last = line.size();
    // Every character at or below a space is trimmed, including tabs and the carriage return left
    // by a CRLF line end.
    while (first < last && line[first] <= QLatin1Char(' '))
        ++first;
    while (last > first && line[last - 1] <= QLatin1Char(' '))
        --last;
    return line.mid(first, last - first);
}

bool WebPageListener::asksForPicture(const QString &line)
{
    return line.startsWith(QLatin1String("/book.jpg"));
}

void WebPageListener::ServeWebRequest(QTcpSocket *connection)
{
    connection->setParent(this);
    // readAll takes only what has already arrived; a request still in transit yields an empty or
    // partial text and thus the fixed page.
    const QString request = QString::fromUtf8(connection->readAll());
    const QString line = requestLine(request);
    emit requestShown(request, line);
    if (asksForPicture(line)) {
        QFile picture(m_pictureFile);
        // A picture that cannot be read closes the connection with nothing sent, rather than leaving it open.
        if (picture.open(QIODevice::ReadOnly))
            connection->write(picture.readAll());
    } else {
        connection->write(pageText());
    }
    // deleteLater on disconnected frees the socket only after the write and close have finished.
    connect(connection, &QAbstractSocket::disconnected, connection, &QObject::deleteLater);
    connection->disconnectFromHost();
}
