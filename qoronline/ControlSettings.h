#pragma once

#include "qoronline/QorOnlineGlobal.h"

#include <QString>

class QORnetworkX;

// The control's stored settings: its place and size and the component's properties that differ from a new
// control's, in an INI file in the program's folder ("qoronline.ini"), one group per control name. The
// passphrase is stored only as its hash. Loading applies the on-line switch last, after the role, the
// address and the port it depends on.
class QORONLINE_EXPORT ControlSettings
{
public:
    static QString defaultFilePath();

    static bool save(const QORnetworkX &control, const QString &filePath = defaultFilePath());
    static void load(QORnetworkX &control, const QString &filePath = defaultFilePath());
};
