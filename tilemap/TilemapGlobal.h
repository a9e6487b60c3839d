#pragma once

#include <QtCore/qglobal.h>

// Symbols of the tile-map library that the editor's windows and the tests use across the library boundary.
#if defined(TILEMAP_LIBRARY)
#define TILEMAP_EXPORT Q_DECL_EXPORT
#else
#define TILEMAP_EXPORT Q_DECL_IMPORT
#endif
