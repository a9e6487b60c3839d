#pragma once

#include <QtCore/qglobal.h>

// Symbols of the network library that programs and the other libraries use across its boundary.
#if defined(QOR_LIBRARY)
#define QOR_EXPORT Q_DECL_EXPORT
#else
#define QOR_EXPORT Q_DECL_IMPORT
#endif
