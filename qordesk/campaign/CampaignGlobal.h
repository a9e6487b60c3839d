#pragma once

#include <QtCore/qglobal.h>

// Symbols of the campaign library that the program and the tests use across the library boundary.
#if defined(QORDESK_CAMPAIGN_LIBRARY)
#define QORDESK_CAMPAIGN_EXPORT Q_DECL_EXPORT
#else
#define QORDESK_CAMPAIGN_EXPORT Q_DECL_IMPORT
#endif
