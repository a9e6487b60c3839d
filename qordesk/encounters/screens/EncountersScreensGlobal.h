#pragma once

#include <QtCore/qglobal.h>

// Symbols of the windows of the program's encounters, initiative, actions, damage, expiry, dice and the
// battle map that other libraries use.
#if defined(QORDESK_ENCOUNTERS_SCREENS_LIBRARY)
#define QORDESK_ENCOUNTERS_SCREENS_EXPORT Q_DECL_EXPORT
#else
#define QORDESK_ENCOUNTERS_SCREENS_EXPORT Q_DECL_IMPORT
#endif
