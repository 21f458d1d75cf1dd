#pragma once

#include <QString>

#include <optional>

// Keeps secrets (the sign-in token, passwords in queued changes) in protected form: a libsodium
// secret box under a random per-user key kept in a 0600 file in the user's private data folder.
class SecretProtector final {
public:
    SecretProtector() = delete;

    // Folder of the key file; tests point it at a temporary folder.
    static void setKeyDirectory(const QString& directory);

    // Base64 text of nonce + cipher text; empty on failure.
    static QString protect(const QString& plain);
    // The plain text, or nothing when the value was protected under another key or is damaged.
    static std::optional<QString> unprotect(const QString& protectedText);
    // Why the last protect() failed.
    static QString lastError();
    // Why an unusable key file was replaced by a new key since the last call; once.
    static std::optional<QString> takeKeyReplacement();
    // The key file's name inside the key folder.
    static QString keyFileName();
};
