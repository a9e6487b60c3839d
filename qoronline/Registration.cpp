#include "qoronline/QorOnlineGlobal.h"

// The registration entries the main program calls by name. On this platform a program finds the control
// by loading the library, so there is nothing to write anywhere: registering succeeds as it is.
extern "C" QORONLINE_EXPORT int DllRegisterServer()
{
    return 0;
}

extern "C" QORONLINE_EXPORT int DllUnregisterServer()
{
    return 0;
}
