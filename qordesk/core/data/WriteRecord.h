#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <functional>

class TDataSet;

// Runs `write` on the data set's current record. A browsing record is put into edit state first and
// posted after the write; when the write or the post fails, that edit is cancelled, so the record is
// never left half written, and the error goes on to the caller. An edit or insert already under way is
// only written into.
QORDESK_CORE_EXPORT void WriteRecord(TDataSet &dataSet, const std::function<void()> &write);
