/*
 * Creates, reads, prints and checks passphrase hashes: create salts and derives a PBKDF2-SHA256
 * key, fromText and toText convert to and from the four-part text form, and matches and
 * acceptsProof compare a freshly derived value with the stored key.
 */
#include "qor/PassphraseHash.h"

#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int saltLength = 16;

} // namespace

PassphraseHash PassphraseHash::create(const QString &passphrase, int iterations)
{
    PassphraseHash hash;
    hash.m_salt = randomBytes(saltLength);
    // The count is clamped, so 0 becomes 1 and 3000000 becomes maxIterations.
    hash.m_iterations = qBound(1, iterations, maxIterations);
    hash.m_key = deriveKey(passphrase, hash.m_salt, hash.m_iterations);
    return hash;
}

std::optional<PassphraseHash> PassphraseHash::fromText(const QString &stored)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    // Exactly four '$'-separated parts are required, so an extra '$' or a missing field is
    // rejected.
    if (parts.size() != 4 || parts[0] != scheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > maxIterations)
        return std::nullopt;
    const auto salt
        = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key
        = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Strict decoding gives no value on a bad character; an empty salt, or a key whose length is
    // not keyLength, is refused too.
    if (!salt || !key || (*salt).isEmpty() || (*key).size() != keyLength)
        return std::nullopt;
    PassphraseHash hash;
    hash.m_salt = *salt;
    hash.m_iterations = iterations;
    hash.m_key = *key;
    return hash;
}

QString PassphraseHash::toText() const
{
    // A default-constructed hash has no key and prints as empty text, which fromText rejects.
    if (!isValid())
        return {};
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(m_iterations)
        .arg(QString::fromLatin1(m_salt.toBase64()), QString::fromLatin1(m_key.toBase64()));
}

bool PassphraseHash::matches(const QString &passphrase) const
{
    // A hash without a key matches nothing.
    return isValid() && constantTimeEquals(deriveKey(passphrase, m_salt, m_iterations), m_key);
}

bool PassphraseHash::acceptsProof(const QByteArray &nonce, const QString &name, const QByteArray &given) const
{
    return isValid() && constantTimeEquals(proof(m_key, nonce, name), given);
}

QByteArray PassphraseHash::deriveKey(const QString &passphrase, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, passphrase.toUtf8(), salt, iterations, keyLength);
}

QByteArray PassphraseHash::proof(const QByteArray &key, const QByteArray &nonce, const QString &name)
{
    QByteArray message = nonce;
    // The name is part of the signed message, so a proof made for one name fails for another even
    // with the same nonce.
    message.append(':').append(name.toUtf8());
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QByteArray PassphraseHash::randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // Whole 32-bit words fill count/4*4 bytes; for 18 that is 16 bytes from four words, and the
    // loop below fills bytes 16 and 17 one at a time.
    QRandomGenerator::system()->generate(
        reinterpret_cast<quint32 *>(bytes.data()), reinterpret_cast<quint32 *>(bytes.data()) + count / 4);
    for (int i = count / 4 * 4; i < count; ++i)
        bytes[i] = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

bool PassphraseHash::constantTimeEquals(const QByteArray &left, const QByteArray &right)
{
    // Different lengths return at once; equal lengths always scan every byte, ORing each pair's
    // XOR so any difference leaves a nonzero result.
    if (left.size() != right.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < left.size(); ++i)
        difference |= static_cast<unsigned char>(left[i] ^ right[i]);
    return difference == 0;
}
