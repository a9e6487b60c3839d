#pragma once

#include <QtCore/qglobal.h>

// Windows of the network component that programs create.
#if defined(QOR_SCREENS_LIBRARY)
#define QOR_SCREENS_EXPORT Q_DECL_EXPORT
#else
#define QOR_SCREENS_EXPORT Q_DECL_IMPORT
#endif
