#include "platform/sys/MemoryStatus.h"

#include <QFile>
#include <QHash>
#include <QList>

MemoryStatus MemoryStatus::current()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromMeminfo(file.readAll());
}

MemoryStatus MemoryStatus::fromMeminfo(const QByteArray &meminfo)
{
    // Lines read "MemTotal:       16318480 kB".
    QHash<QByteArray, quint64> bytes;
    for (const QByteArray &line : meminfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QList<QByteArray> words = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const quint64 amount = words.value(0).toULongLong(&ok);
        if (!ok)
            continue;
        const bool inKilobytes = words.value(1) == "kB";
        bytes.insert(line.left(colon).trimmed(), inKilobytes ? amount * 1024 : amount);
    }
    MemoryStatus status;
    status.m_totalPhysical = bytes.value("MemTotal");
    // Kernels before 3.14 do not report MemAvailable; free memory plus the caches is the older estimate.
    status.m_availablePhysical = bytes.contains("MemAvailable")
        ? bytes.value("MemAvailable")
        : bytes.value("MemFree") + bytes.value("Buffers") + bytes.value("Cached");
    status.m_availablePhysical = qMin(status.m_availablePhysical, status.m_totalPhysical);
    status.m_totalSwap = bytes.value("SwapTotal");
    status.m_freeSwap = qMin(bytes.value("SwapFree"), status.m_totalSwap);
    if (status.m_totalPhysical == 0)
        return {};
    return status;
}

int MemoryStatus::memoryLoad() const
{
    if (m_totalPhysical == 0)
        return 0;
    return int((m_totalPhysical - m_availablePhysical) * 100 / m_totalPhysical);
}
