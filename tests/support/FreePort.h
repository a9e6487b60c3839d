#pragma once

#include <QHostAddress>
#include <QTcpServer>

// A local port that nothing listens on at the moment of the call, for tests that start a server: the
// program refuses port 0, so the system's choice is asked for here and handed over as a real port.
inline quint16 FreeTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
