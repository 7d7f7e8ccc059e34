/*
 * Hashes and checks login passwords with libsodium. Hash() and Verify() both pass text through
 * Normalize() first, so changing that function would stop stored hashes from matching. Verify()
 * lets IsHash() choose between the hash check and a plain comparison for older clear-text values.
 */
#include "app/PasswordHash.h"

#include "fmt/TextRules.h"

#include <sodium.h>

#include <stdexcept>

namespace {

// The static runs sodium_init() once; a negative result makes this and every later call throw.
void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

bool startsWithArgon2(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) ||
           stored.startsWith(QLatin1String("$argon2i$"));
}

} // namespace

QString TPasswordHash::Normalize(const QString &password)
{
    QString out = fmt::trimControl(password);
    // Only the ASCII letters: "ı"/"I" and "i"/"İ" must stay apart.
    for (QChar &c : out) {
        // For 'b': 98 - 97 + 65 = 66, which is 'B'.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return out;
}

QString TPasswordHash::Hash(const QString &password)
{
    ensureSodium();
    const QByteArray plain = Normalize(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), quint64(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QString::fromLatin1(out);
}

bool TPasswordHash::IsHash(const QString &stored)
{
    // The cheap prefix test settles ordinary clear text before libsodium is needed.
    if (!startsWithArgon2(stored))
        return false;
    ensureSodium();
    // A hash made with other limits gives 1, not -1, and so still counts as a hash.
    const QByteArray s = stored.toLatin1();
    // -1: not a string libsodium can parse.
    return crypto_pwhash_str_needs_rehash(s.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

TPasswordHash::Result TPasswordHash::Verify(const QString &stored, const QString &typed)
{
    if (IsHash(stored)) {
        const QByteArray s = stored.toLatin1();
        const QByteArray plain = Normalize(typed).toUtf8();
        return crypto_pwhash_str_verify(s.constData(), plain.constData(), quint64(plain.size())) ==
                       0
                   ? Match
                   : Mismatch;
    }
    // The stored text is normalised too, since older values were not necessarily saved in the
    // folded form.
    return Normalize(stored) == Normalize(typed) ? MatchLegacy : Mismatch;
}
