#pragma once

#include <QtCore/qglobal.h>

// The control's programming interface, used by programs that host it.
#if defined(QORONLINE_LIBRARY)
#define QORONLINE_EXPORT Q_DECL_EXPORT
#else
#define QORONLINE_EXPORT Q_DECL_IMPORT
#endif
