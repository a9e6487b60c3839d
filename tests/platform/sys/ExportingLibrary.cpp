/*
 * Builds a small library with one C-linkage export that returns 42, for the library-loading tests.
 */
#include <QtCore/qglobal.h>

extern "C" Q_DECL_EXPORT int SysTestExport()
{
    return 42;
}
