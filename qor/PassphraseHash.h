#pragma once

#include "qor/QorGlobal.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The game's passphrase as the server keeps it: a salted, slow PBKDF2-HMAC-SHA256 key, never the text.
// Its stored form is "pbkdf2-sha256$<iterations>$<salt in base64>$<key in base64>".
//
// Players prove the passphrase without sending it: the server sends a fresh nonce with the salt and the
// iteration count, the player derives the same key from the typed passphrase and answers with
// HMAC-SHA256(key, nonce ":" name); the server compares that in constant time.
class QOR_EXPORT PassphraseHash
{
public:
    static constexpr int defaultIterations = 100000;
    // A server may not make a player's machine work longer than this for one connection.
    static constexpr int maxIterations = 2000000;
    static constexpr int keyLength = 32;

    PassphraseHash() = default;
    static PassphraseHash create(const QString &passphrase, int iterations = defaultIterations);
    static std::optional<PassphraseHash> fromText(const QString &stored);

    bool isValid() const { return !m_key.isEmpty(); }
    QString toText() const;
    QByteArray salt() const { return m_salt; }
    int iterations() const { return m_iterations; }
    QByteArray key() const { return m_key; }

    bool matches(const QString &passphrase) const;
    // Whether proof is the right answer to the nonce for that player name.
    bool acceptsProof(const QByteArray &nonce, const QString &name, const QByteArray &proof) const;

    static QByteArray deriveKey(const QString &passphrase, const QByteArray &salt, int iterations);
    static QByteArray proof(const QByteArray &key, const QByteArray &nonce, const QString &name);
    static QByteArray randomBytes(int count);
    // Compares without stopping at the first difference, so the time taken tells nothing of the content.
    static bool constantTimeEquals(const QByteArray &left, const QByteArray &right);

private:
    QByteArray m_salt;
    int m_iterations = 0;
    QByteArray m_key;
};
