#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QtGlobal>

// The peak resident memory of this process since the last reset, from the kernel; 0 when unknown.
inline quint64 PeakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toULongLong() * 1024;
    return 0;
}

// Makes the peak the resident memory now; false when the kernel cannot.
inline bool ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
