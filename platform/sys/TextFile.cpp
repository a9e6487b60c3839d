/*
 * Converts between text and file bytes. Reading decodes the whole file as UTF-8; if any sequence
 * is invalid, it decodes every byte again through a Windows-1252 mapping. Writing always encodes
 * as UTF-8 through a QSaveFile, which replaces the target only on commit. Errors come back as
 * SysResult messages that name the path.
 */
#include "platform/sys/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unassigned codes keep their C1 values.
constexpr char16_t windows1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

} // namespace

QChar TextFile::windows1252Char(unsigned char byte)
{
    // Only bytes 0x80..0x9F go through the table; every other byte maps to the code point of equal
    // value, as Latin-1 does, so 0x41 gives 'A'.
    return (byte >= 0x80 && byte <= 0x9F) ? QChar(windows1252High[byte - 0x80]) : QChar(byte);
}

QString TextFile::decode(const QByteArray &bytes)
{
    // Stateless, so that a sequence cut off at the end counts as invalid instead of being held back.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // The fallback gives one character per byte, so the string is sized to the byte count and
    // every position is overwritten; the partial UTF-8 result is dropped.
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = windows1252Char(static_cast<unsigned char>(bytes[i]));
    return text;
}

SysResult TextFile::read(const QString &path, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SysResult::failure(
            QStringLiteral("Cannot read the file \"%1\": %2").arg(path, file.errorString()));
    text = decode(file.readAll());
    return SysResult::success();
}

SysResult TextFile::write(const QString &path, const QString &text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return SysResult::failure(
            QStringLiteral("Cannot write the file \"%1\": %2").arg(path, file.errorString()));
    return SysResult::success();
}
