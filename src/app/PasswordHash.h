#pragma once

#include <QString>

// Passwords are kept as salted argon2id hashes (libsodium, interactive
// limits) of the text the login compares: trimmed of blanks and control
// characters at both ends, a–z folded to A–Z, every other character as typed.
class TPasswordHash
{
public:
    enum Result {
        Mismatch,
        Match,
        // A clear-text value from an older database matched: store its hash.
        MatchLegacy,
    };

    // The comparison form of a typed or legacy stored password.
    static QString Normalize(const QString &password);
    // A new hash (fresh salt) of the normalised password.
    static QString Hash(const QString &password);
    // True when the stored value is a hash we can verify, false for clear text.
    static bool IsHash(const QString &stored);
    // Compares a stored value (hash or legacy clear text; NULL counts as
    // empty) with a typed password.
    static Result Verify(const QString &stored, const QString &typed);
};
