#pragma once

#include <QtCore/qglobal.h>

// Symbols of the program's shell (start-up, main window, dispatcher) that screens and tests use.
#if defined(QORDESK_SHELL_LIBRARY)
#define QORDESK_SHELL_EXPORT Q_DECL_EXPORT
#else
#define QORDESK_SHELL_EXPORT Q_DECL_IMPORT
#endif
