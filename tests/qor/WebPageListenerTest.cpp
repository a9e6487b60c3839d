/*
 * Checks the small web listener: that it starts inactive on port 80, its fixed page text, how it
 * reads the path from a request and spots a picture request, and, over a loopback socket, that it
 * writes the picture or the page and then closes the connection.
 */
#include "NetworkTestSupport.h"

#include "qor/WebPageListener.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace NetworkTest;

namespace {

TEST(WebPageListener, IsCreatedInactiveOnPort80)
{
    WebPageListener listener;
    EXPECT_FALSE(listener.isActive());
    EXPECT_EQ(listener.port(), 80);
}

TEST(WebPageListener, ThePageIsTheFixedText)
{
    const QByteArray page = WebPageListener::pageText();
    // The page is 142 bytes, with a fixed beginning and end.
    EXPECT_EQ(page.size(), 142);
    EXPECT_TRUE(page.startsWith("<html><head><title>QOR Web Server</title></head><body><hr><heading1>"));
    EXPECT_TRUE(page.endsWith("<img SRC=\"book.jpg\"></body></head></html>"));
}

// As these cases expect, "GET " is stripped together with any blanks after it, and the path ends
// at the next whitespace. Text that does not start with an upper-case "GET " is not treated as a
// GET. A path that merely begins with "/book.jpg", such as "/book.jpgx", still counts as a picture
// request.
TEST(WebPageListener, ReadsThePathOfTheRequest)
{
    struct Case
    {
        const char *request;
        const char *line;
        bool picture;
    };
    for (const Case &c :
        { Case { "GET /book.jpg HTTP/1.0\r\nHost: x\r\n", "/book.jpg", true }, Case { "", "", false },
            Case { "POST /book.jpg HTTP/1.0", "POST /book.jpg", false },
            Case { "GET /other HTTP/1.1", "/other", false }, Case { "get /book.jpg", "get /book.jpg", false },
            Case { "GET  \t/book.jpgx \r\n", "/book.jpgx", true } }) {
        const QString line = WebPageListener::requestLine(QString::fromLatin1(c.request));
        EXPECT_EQ(line, QString::fromLatin1(c.line)) << c.request;
        EXPECT_EQ(WebPageListener::asksForPicture(line), c.picture) << c.request;
    }
}

// The picture is a temporary file with known bytes. The test's own server hands each accepted
// socket to ServeWebRequest on its first readyRead only. The bytes received must equal exactly the
// file or the page, so no HTTP header precedes them.
TEST(WebPageListener, AnswersAConnectionAndClosesIt)
{
    QTemporaryDir folder;
    QFile picture(folder.filePath(QStringLiteral("book.jpg")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("picture bytes");
    picture.close();

    WebPageListener listener;
    listener.setPictureFile(picture.fileName());
    QTcpServer loopback;
    ASSERT_TRUE(loopback.listen(QHostAddress::LocalHost));
    QObject::connect(&loopback, &QTcpServer::newConnection, [&] {
        QTcpSocket *connection = loopback.nextPendingConnection();
        // As the listener does not wait for the request, the test lets it arrive first.
        QObject::connect(
            connection, &QIODevice::readyRead, &listener,
            [&listener, connection] { listener.ServeWebRequest(connection); }, Qt::SingleShotConnection);
    });
    for (const auto &[request, expected] :
        { std::pair { QByteArray("GET /book.jpg HTTP/1.0\r\n\r\n"), QByteArray("picture bytes") },
            std::pair { QByteArray("GET / HTTP/1.0\r\n\r\n"), WebPageListener::pageText() } }) {
        // Each request uses a fresh socket, because the listener closes the connection once it has
        // answered.
        QTcpSocket browser;
        QByteArray received;
        QObject::connect(&browser, &QIODevice::readyRead, [&] { received.append(browser.readAll()); });
        browser.connectToHost(QHostAddress::LocalHost, loopback.serverPort());
        ASSERT_TRUE(waitUntil([&] { return browser.state() == QAbstractSocket::ConnectedState; }));
        browser.write(request);
        EXPECT_TRUE(waitUntil([&] { return browser.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(received, expected);
    }
}

} // namespace
