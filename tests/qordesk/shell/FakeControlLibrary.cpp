#ifndef REGISTRATION_RESULT
#define REGISTRATION_RESULT 0
#endif

// The registration entry of the network control, doing nothing but answer.
extern "C" int DllRegisterServer()
{
    return REGISTRATION_RESULT;
}
