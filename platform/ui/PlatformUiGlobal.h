#pragma once

#include <QtCore/qglobal.h>

// Symbols of the interface layer that other libraries use.
#if defined(PLATFORM_UI_LIBRARY)
#define PLATFORM_UI_EXPORT Q_DECL_EXPORT
#else
#define PLATFORM_UI_EXPORT Q_DECL_IMPORT
#endif
