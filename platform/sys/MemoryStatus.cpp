/*
 * Parses the kernel's "name: value" text into a byte count per name with figuresOf, then picks the
 * physical and swap figures from it. current() and programResident() only read the live files and
 * hand their text to fromMeminfo and residentOf, so those two can be fed any text.
 */
#include "platform/sys/MemoryStatus.h"

#include <QFile>
#include <QHash>
#include <QList>

MemoryStatus MemoryStatus::current()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    // An unreadable file gives the zeroed status, which isValid() reports as false.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromMeminfo(file.readAll());
}

namespace {

// Lines of the kernel's status files read "MemTotal:       16318480 kB"; the figures in bytes by name.
QHash<QByteArray, quint64> figuresOf(const QByteArray &text)
{
    QHash<QByteArray, quint64> bytes;
    for (const QByteArray &line : text.split('\n')) {
        const int colon = line.indexOf(':');
        // Skips lines without a colon or with nothing before it.
        if (colon <= 0)
            continue;
        const QList<QByteArray> words = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const quint64 amount = words.value(0).toULongLong(&ok);
        if (!ok)
            continue;
        // A figure without the kB unit, such as a page count, is stored as it stands; with the
        // unit, 16318480 kB becomes 16710123520 bytes.
        const bool inKilobytes = words.value(1) == "kB";
        bytes.insert(line.left(colon).trimmed(), inKilobytes ? amount * 1024 : amount);
    }
    return bytes;
}

} // namespace

MemoryStatus MemoryStatus::fromMeminfo(const QByteArray &meminfo)
{
    const QHash<QByteArray, quint64> bytes = figuresOf(meminfo);
    MemoryStatus status;
    status.m_totalPhysical = bytes.value("MemTotal");
    // Kernels before 3.14 do not report MemAvailable; free memory plus the caches is the older estimate.
    status.m_availablePhysical = bytes.contains("MemAvailable")
        ? bytes.value("MemAvailable")
        : bytes.value("MemFree") + bytes.value("Buffers") + bytes.value("Cached");
    // Clamped so that the total minus available in memoryLoad can never fall below zero.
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

quint64 MemoryStatus::programResident()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return residentOf(file.readAll());
}

quint64 MemoryStatus::residentOf(const QByteArray &processStatus)
{
    return figuresOf(processStatus).value("VmRSS");
}
