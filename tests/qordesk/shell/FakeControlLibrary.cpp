// The registration entry of the network control, doing nothing.
extern "C" int DllRegisterServer()
{
    return 0;
}
