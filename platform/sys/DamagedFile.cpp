/*
 * Checks settings file bytes for signs of damage, renames a damaged file out of the way and words
 * the message about it. The three checks are independent of each other, and message expects
 * setAside's result.
 */
#include "platform/sys/DamagedFile.h"

#include <QFile>
#include <QStringDecoder>

bool DamagedFile::holdsBinary(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 and above pass, so UTF-8 text is not counted as binary; only the other C0
        // control bytes are. An empty array gives false.
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f')
            return true;
    }
    return false;
}

bool DamagedFile::badUtf8(const QByteArray &bytes)
{
    // Decoding the whole array statelessly means a multi-byte sequence cut off at the end also
    // counts as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError();
}

bool DamagedFile::holdsStreamedValue(const QByteArray &bytes)
{
    for (const char *tag : { "@Variant(", "@DateTime(" }) {
        for (qsizetype at = bytes.indexOf(tag); at >= 0; at = bytes.indexOf(tag, at + 1)) {
            // A tag preceded by '@' is the escaped "@@Variant(" form and is skipped. The search
            // restarts one byte later, so every occurrence is checked.
            if (at == 0 || bytes.at(at - 1) != '@')
                return true;
        }
    }
    return false;
}

QString DamagedFile::setAside(const QString &path)
{
    QString keptAs = path + QStringLiteral(".damaged");
    // Suffixes up to "-999" are tried. If all are taken, the last name is kept, and QFile::rename
    // then fails because the target exists, giving empty.
    for (int n = 2; QFile::exists(keptAs) && n < 1000; ++n)
        keptAs = path + QStringLiteral(".damaged-%1").arg(n);
    return QFile::rename(path, keptAs) ? keptAs : QString();
}

QString DamagedFile::message(const QString &path, const QString &keptAs)
{
    if (keptAs.isEmpty())
        return QStringLiteral(
            "\"%1\" is damaged and could not be set aside; it is left as it is, the program "
            "starts from defaults and saves nothing to it.")
            .arg(path);
    return QStringLiteral("\"%1\" is damaged; it was kept as \"%2\" and the program starts from defaults.")
        .arg(path, keptAs);
}
