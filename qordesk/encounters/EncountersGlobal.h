#pragma once

#include <QtCore/qglobal.h>

// Symbols of the program's encounters, initiative, actions, damage, expiry, dice and the battle map
// (headless) that other libraries use.
#if defined(QORDESK_ENCOUNTERS_LIBRARY)
#define QORDESK_ENCOUNTERS_EXPORT Q_DECL_EXPORT
#else
#define QORDESK_ENCOUNTERS_EXPORT Q_DECL_IMPORT
#endif
