#pragma once

#include <QtCore/qglobal.h>

// Symbols of the program's headless core that the shell, the feature folders and the tests use.
#if defined(QORDESK_CORE_LIBRARY)
#define QORDESK_CORE_EXPORT Q_DECL_EXPORT
#else
#define QORDESK_CORE_EXPORT Q_DECL_IMPORT
#endif
