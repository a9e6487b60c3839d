#pragma once

#include <QtCore/qglobal.h>

// Symbols of the tile-map editor's windows that the main program and the tests use.
#if defined(TILEMAP_SCREENS_LIBRARY)
#define TILEMAP_SCREENS_EXPORT Q_DECL_EXPORT
#else
#define TILEMAP_SCREENS_EXPORT Q_DECL_IMPORT
#endif
