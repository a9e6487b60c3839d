#pragma once

#include <QtCore/qglobal.h>

// Symbols of the component package that the program uses across the library boundary.
#if defined(QORPARTS_LIBRARY)
#define QORPARTS_EXPORT Q_DECL_EXPORT
#else
#define QORPARTS_EXPORT Q_DECL_IMPORT
#endif
