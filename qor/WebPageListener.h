#pragma once

#include "qor/QorGlobal.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// The small web page listener: created inactive, and nothing in the component opens it. An accepted
// connection gets, without waiting for its request, either the picture file (when the request's path
// starts with "/book.jpg") or the fixed page, and is closed.
class QOR_EXPORT WebPageListener : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 defaultPort = 80;

    explicit WebPageListener(QObject *parent = nullptr);

    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    QString pictureFile() const { return m_pictureFile; }
    void setPictureFile(const QString &path) { m_pictureFile = path; }
    bool isActive() const;

    // The fixed page, byte for byte.
    static QByteArray pageText();
    // The path asked for by a request: its first line before "HTTP/", without a leading "GET ", at most
    // 10000 characters, trimmed.
    static QString requestLine(const QString &request);
    static bool asksForPicture(const QString &line);

    // Answers one connection and closes it.
    void ServeWebRequest(QTcpSocket *connection);

signals:
    void requestShown(const QString &request, const QString &line);

private:
    QTcpServer *m_listener;
    quint16 m_port = defaultPort;
    QString m_pictureFile = QStringLiteral("book.jpg"); // in the working directory, the program's folder
};
