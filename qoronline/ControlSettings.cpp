/*
 * Writes and reads a network control's geometry and its component's properties in an INI group
 * named after the control. Saving clears the group first and writes only the values that differ
 * from the defaults listed in save, so a later load leaves untouched every property that has no
 * key. Loading gives up on a file holding a streamed value before QSettings parses it, and turns
 * the connection on only after every other property is set.
 */
#include "qoronline/ControlSettings.h"

#include "platform/sys/DamagedFile.h"
#include "qor/QORnetwork.h"
#include "qoronline/QORnetworkX.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

QString ControlSettings::defaultFilePath()
{
    // The file sits beside the executable, so each copy of the program keeps its own settings.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qoronline.ini"));
}

bool ControlSettings::save(const QORnetworkX &control, const QString &filePath)
{
    QSettings settings(filePath, QSettings::IniFormat);
    settings.beginGroup(control.objectName());
    // An empty key removes the whole current group, so a value that is back at its default leaves
    // no stale entry behind.
    settings.remove(QString());
    const QRect bounds = control.geometry();
    settings.setValue(QStringLiteral("Left"), bounds.x());
    settings.setValue(QStringLiteral("Top"), bounds.y());
    settings.setValue(QStringLiteral("Width"), bounds.width());
    settings.setValue(QStringLiteral("Height"), bounds.height());
    const QORnetwork *network = control.network();
    // A value equal to a fresh control's is skipped; for example, port 7777 writes no QORport key,
    // and a load then keeps the control's own port.
    const auto keep = [&settings](const char *key, const QVariant &value, const QVariant &fresh) {
        if (value != fresh)
            settings.setValue(QLatin1String(key), value);
    };
    keep("QORplayer", network->GetQORplayer(), QString());
    keep("QORserver", network->GetQORserver(), QStringLiteral("127.0.0.1"));
    keep("QORport", network->GetQORport(), 7777);
    keep("QORconnected", network->GetQORconnected(), false);
    keep("QORisServer", network->GetQORisServer(), false);
    keep("QORsyncMode", network->GetQORsyncMode(), false);
    keep("QORthisMachine", network->GetQORthisMachine(), QStringLiteral("127.0.0.1"));
    keep("QORpassphraseHash", network->GetQORpassphraseHash(), QString());
    settings.endGroup();
    settings.sync();
    // sync flushes to disk first, so the status covers this write; any error, such as a file that
    // cannot be written, gives false.
    return settings.status() == QSettings::NoError;
}

void ControlSettings::load(QORnetworkX &control, const QString &filePath)
{
    {
        // A hand-made streamed value could make the reader ask for gigabytes; the control starts fresh.
        QFile file(filePath);
        // The braces close the file before QSettings opens it; a file that cannot be opened, as on
        // a first run, passes on and simply yields no keys.
        if (file.open(QIODevice::ReadOnly) && DamagedFile::holdsStreamedValue(file.readAll()))
            return;
    }
    QSettings settings(filePath, QSettings::IniFormat);
    settings.beginGroup(control.objectName());
    // Geometry is applied only when Width was saved; save always writes all four values together.
    if (settings.contains(QStringLiteral("Width"))) {
        control.setGeometry(settings.value(QStringLiteral("Left")).toInt(),
            settings.value(QStringLiteral("Top")).toInt(), settings.value(QStringLiteral("Width")).toInt(),
            settings.value(QStringLiteral("Height")).toInt());
    }
    QORnetwork *network = control.network();
    if (settings.contains(QStringLiteral("QORplayer")))
        network->SetQORplayer(settings.value(QStringLiteral("QORplayer")).toString());
    if (settings.contains(QStringLiteral("QORserver")))
        network->SetQORserver(settings.value(QStringLiteral("QORserver")).toString());
    if (settings.contains(QStringLiteral("QORport")))
        network->SetQORport(settings.value(QStringLiteral("QORport")).toInt());
    if (settings.contains(QStringLiteral("QORisServer")))
        network->SetQORisServer(settings.value(QStringLiteral("QORisServer")).toBool());
    if (settings.contains(QStringLiteral("QORsyncMode")))
        network->SetQORsyncMode(settings.value(QStringLiteral("QORsyncMode")).toBool());
    if (settings.contains(QStringLiteral("QORthisMachine")))
        network->SetQORthisMachine(settings.value(QStringLiteral("QORthisMachine")).toString());
    if (settings.contains(QStringLiteral("QORpassphraseHash")))
        network->SetQORpassphraseHash(settings.value(QStringLiteral("QORpassphraseHash")).toString());
    // Only a true value connects, and only here at the end, once role, server, port and machine
    // are set; a missing key reads as false.
    if (settings.value(QStringLiteral("QORconnected")).toBool())
        network->SetQORconnected(true);
    settings.endGroup();
}
