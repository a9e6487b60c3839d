#pragma once

#include <QtCore/qglobal.h>

// Symbols of the program's notes, encyclopaedia, reports, generators, maps, the planner and data exchange
// (headless) that other libraries use.
#if defined(QORDESK_CAMPAIGN_LIBRARY)
#define QORDESK_CAMPAIGN_EXPORT Q_DECL_EXPORT
#else
#define QORDESK_CAMPAIGN_EXPORT Q_DECL_IMPORT
#endif
