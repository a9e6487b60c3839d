#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/sys/SysResult.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// Text files as the program reads and writes them: written as UTF-8; read as UTF-8, or as Windows-1252
// when the bytes are not valid UTF-8 (files made by older versions on Windows).
class PLATFORM_CORE_EXPORT TextFile
{
public:
    static QString decode(const QByteArray &bytes);
    // The character of one Windows-1252 byte.
    static QChar windows1252Char(unsigned char byte);

    static SysResult read(const QString &path, QString &text);
    // Replaces the file only once the whole text is written, so a failed write keeps the old file.
    static SysResult write(const QString &path, const QString &text);
};
