#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The machine's memory figures for the resource monitor, read from /proc/meminfo.
//
// "Virtual" memory is what the system can still hand out: physical memory and swap together.
class PLATFORM_CORE_EXPORT MemoryStatus
{
public:
    enum class ResourceKind { System, Gdi, User };

    static MemoryStatus current();
    static MemoryStatus fromMeminfo(const QByteArray &meminfo);

    // False when the figures could not be read; they are all 0 then.
    bool isValid() const { return m_totalPhysical > 0; }

    quint64 totalPhysical() const { return m_totalPhysical; }
    quint64 availablePhysical() const { return m_availablePhysical; }
    quint64 totalVirtual() const { return m_totalPhysical + m_totalSwap; }
    quint64 availableVirtual() const { return m_availablePhysical + m_freeSwap; }
    // Percent of physical memory in use.
    int memoryLoad() const;

    // The physical memory this program holds (its resident set), 0 when unknown.
    static quint64 programResident();
    static quint64 residentOf(const QByteArray &processStatus);

    // The free system, GDI and user resource percentages exist only on an old Windows family; Linux has
    // no such figures, so they are never available.
    static std::optional<int> freeResources(ResourceKind) { return std::nullopt; }

private:
    quint64 m_totalPhysical = 0;
    quint64 m_availablePhysical = 0;
    quint64 m_totalSwap = 0;
    quint64 m_freeSwap = 0;
};
