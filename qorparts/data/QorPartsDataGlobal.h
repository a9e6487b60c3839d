#pragma once

#include <QtCore/qglobal.h>

// Symbols of the component package's data components (no widgets) that other libraries use.
#if defined(QORPARTS_DATA_LIBRARY)
#define QORPARTS_DATA_EXPORT Q_DECL_EXPORT
#else
#define QORPARTS_DATA_EXPORT Q_DECL_IMPORT
#endif
