#pragma once

#include <QtCore/qglobal.h>

// Symbols of the program's creatures, characters and rule data (headless) that other libraries use.
#if defined(QORDESK_CREATURES_LIBRARY)
#define QORDESK_CREATURES_EXPORT Q_DECL_EXPORT
#else
#define QORDESK_CREATURES_EXPORT Q_DECL_IMPORT
#endif
