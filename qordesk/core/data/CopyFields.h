#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

class TDataSet;

// Copies into the destination's record every data field that the source has too (names ignore case), in
// the destination's field order, except those named in the exclusion text: a run of names each framed
// by colons (":ID:Name:"), compared with regard to case.
QORDESK_CORE_EXPORT void CopyFields(TDataSet *destination, const TDataSet *source, const QString &exclusions);
