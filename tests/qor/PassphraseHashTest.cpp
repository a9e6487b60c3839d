/*
 * Checks the passphrase hash: its stored text form, the salting of each new hash, reading back and
 * refusing stored forms, proofs bound to a nonce and a name, the known PBKDF2 output, and the
 * whole-value comparison.
 */
#include "qor/PassphraseHash.h"

#include <gtest/gtest.h>

namespace {

// A low iteration count keeps key derivation fast, and the stored text then carries 1000 in its
// iteration field.
constexpr int fewIterations = 1000;

TEST(PassphraseHash, StoresNoTextAndMatchesOnlyThePassphrase)
{
    // The stored form begins with the scheme and the iteration count, each followed by '$', and it
    // never holds the passphrase. Matching is exact, so a single changed letter case fails, and so
    // does an empty passphrase.
    const PassphraseHash hash = PassphraseHash::create(QStringLiteral("dragon's hoard"), fewIterations);
    const QString stored = hash.toText();
    EXPECT_TRUE(stored.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(QLatin1String("dragon")));
    EXPECT_TRUE(hash.matches(QStringLiteral("dragon's hoard")));
    EXPECT_FALSE(hash.matches(QStringLiteral("dragon's hoarD")));
    EXPECT_FALSE(hash.matches(QString()));
}

// The same passphrase hashed twice gets different salts, and therefore different keys.
TEST(PassphraseHash, EachHashHasItsOwnSalt)
{
    const PassphraseHash first = PassphraseHash::create(QStringLiteral("same"), fewIterations);
    const PassphraseHash second = PassphraseHash::create(QStringLiteral("same"), fewIterations);
    EXPECT_NE(first.salt(), second.salt());
    EXPECT_NE(first.key(), second.key());
}

// Reading the text back keeps both the matching key and the iteration count.
TEST(PassphraseHash, ReadsBackItsStoredForm)
{
    const PassphraseHash hash = PassphraseHash::create(QStringLiteral("moon"), fewIterations);
    const std::optional<PassphraseHash> read = PassphraseHash::fromText(hash.toText());
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->matches(QStringLiteral("moon")));
    EXPECT_EQ(read->iterations(), fewIterations);
}

// Each text here differs from a valid form in only one respect: it is empty, has no fields, uses
// another scheme, has a zero or a huge iteration count, has an empty salt, has a key too short to
// be 32 bytes, or has a salt that is not base64.
TEST(PassphraseHash, RefusesStoredFormsThatAreNotOne)
{
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    for (const QString &text : { QString(), QStringLiteral("moon"), QStringLiteral("md5$1$c2FsdA==$") + key,
             QStringLiteral("pbkdf2-sha256$0$c2FsdA==$") + key,
             QStringLiteral("pbkdf2-sha256$99999999$c2FsdA==$") + key,
             QStringLiteral("pbkdf2-sha256$10$$") + key, QStringLiteral("pbkdf2-sha256$10$c2FsdA==$c2hvcnQ="),
             QStringLiteral("pbkdf2-sha256$10$!!$") + key })
        EXPECT_FALSE(PassphraseHash::fromText(text).has_value()) << text.toStdString();
}

// The proof is computed with the key derived from the right passphrase. Changing the name, the
// nonce or the passphrase, or sending an empty proof, must each make it fail.
TEST(PassphraseHash, AProofHoldsForItsNonceAndNameOnly)
{
    const PassphraseHash hash = PassphraseHash::create(QStringLiteral("moon"), fewIterations);
    const QByteArray nonce = PassphraseHash::randomBytes(16);
    const QByteArray key = PassphraseHash::deriveKey(QStringLiteral("moon"), hash.salt(), hash.iterations());
    const QByteArray proof = PassphraseHash::proof(key, nonce, QStringLiteral("Aria"));
    EXPECT_TRUE(hash.acceptsProof(nonce, QStringLiteral("Aria"), proof));
    EXPECT_FALSE(hash.acceptsProof(nonce, QStringLiteral("Bram"), proof));
    EXPECT_FALSE(hash.acceptsProof(PassphraseHash::randomBytes(16), QStringLiteral("Aria"), proof));
    const QByteArray wrongKey
        = PassphraseHash::deriveKey(QStringLiteral("sun"), hash.salt(), hash.iterations());
    EXPECT_FALSE(hash.acceptsProof(
        nonce, QStringLiteral("Aria"), PassphraseHash::proof(wrongKey, nonce, QStringLiteral("Aria"))));
    EXPECT_FALSE(hash.acceptsProof(nonce, QStringLiteral("Aria"), QByteArray()));
}

TEST(PassphraseHash, DerivesTheKnownPbkdf2Value)
{
    // RFC 7914's PBKDF2-HMAC-SHA256 vector: "passwd", salt "salt", one iteration.
    const QByteArray key = PassphraseHash::deriveKey(QStringLiteral("passwd"), "salt", 1);
    // Only the first 16 bytes of the key, that is 32 hex digits, are compared with the vector.
    EXPECT_EQ(key.toHex().left(32), "55ac046e56e3089fec1691c22544b605");
}

TEST(PassphraseHash, ComparesWholeValues)
{
    EXPECT_TRUE(PassphraseHash::constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(PassphraseHash::constantTimeEquals("abc", "abd"));
    // Values of different lengths are unequal even when one is a prefix of the other.
    EXPECT_FALSE(PassphraseHash::constantTimeEquals("abc", "ab"));
}

} // namespace
