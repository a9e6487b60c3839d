#pragma once

#include <QtCore/qglobal.h>

// Symbols of the windows of the program's creatures, characters and rule data that other libraries use.
#if defined(QORDESK_CREATURES_SCREENS_LIBRARY)
#define QORDESK_CREATURES_SCREENS_EXPORT Q_DECL_EXPORT
#else
#define QORDESK_CREATURES_SCREENS_EXPORT Q_DECL_IMPORT
#endif
