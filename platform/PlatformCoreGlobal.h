#pragma once

#include <QtCore/qglobal.h>

// Symbols of the data-set layer, the script engine and the system services that other libraries use.
#if defined(PLATFORM_CORE_LIBRARY)
#define PLATFORM_CORE_EXPORT Q_DECL_EXPORT
#else
#define PLATFORM_CORE_EXPORT Q_DECL_IMPORT
#endif
