#ifndef REGISTRATION_RESULT
#define REGISTRATION_RESULT 0
#endif

#ifndef NO_REGISTRATION_ENTRY
// The registration entry of the network control, doing nothing but answer.
extern "C" int DllRegisterServer()
{
    return REGISTRATION_RESULT;
}
#else
// A library of the control's name without the registration entry.
extern "C" int DllUnregisterServer()
{
    return 0;
}
#endif
