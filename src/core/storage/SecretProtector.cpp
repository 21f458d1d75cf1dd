/*
 * Seals short texts with libsodium's secret box and opens them again, under one key that is kept
 * in a file and cached in memory. protect() and unprotect() both go through loadKey() first, which
 * reads the key file once and then answers from the shared KeyState. Only protect() lets a missing
 * key be created; a key file of the wrong size is replaced on either path, and the reason waits in
 * KeyState until takeKeyReplacement() collects it. Helpers that fail record their reason through
 * fail(), which lastError() reads back.
 */
#include "core/storage/SecretProtector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The process-wide state behind the static methods. `key` holds a usable key only while `loaded`
// is true; an empty `directory` means the platform's application data folder.
struct KeyState {
    QString directory;
    bool loaded = false;
    Key key{};
    QString lastError;
    QString replacedReason;
};

KeyState& keyState() {
    static KeyState s;
    return s;
}

// Always answers false, so that a failing step can record its reason and return in one statement.
bool fail(const QString& reason) {
    keyState().lastError = reason;
    return false;
}

QString keyPath() {
    QString directory = keyState().directory;
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return directory.isEmpty() ? QString() : QDir(directory).filePath(SecretProtector::keyFileName());
}

// Answers false with `unusable` set when the file is there but cannot be a key (wrong size).
bool readKey(const QString& path, Key& key, bool* unusable = nullptr) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(
            QStringLiteral("cannot read the key file: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    unsigned char extra = 0;
    const ssize_t n = ::read(fd, key.data(), key.size());
    // One byte is read past the key to catch a file that is too long: with a 32-byte key, a
    // 33-byte file fills the key and still yields `more` = 1, so it is refused.
    const ssize_t more = n == ssize_t(key.size()) ? ::read(fd, &extra, 1) : 0;
    ::close(fd);
    if (n != ssize_t(key.size()) || more != 0) {
        sodium_memzero(key.data(), key.size());
        // Only a wrong length marks the file unusable. A read error gives -1 and leaves the flag
        // alone, so that loadKey() does not replace a key that may still be good.
        if (unusable && n >= 0 && more >= 0)
            *unusable = true;
        return fail(QStringLiteral("the key file has the wrong size"));
    }
    return true;
}

// O_EXCL makes creation fail when the file exists, so a key already in use is never overwritten.
// If another process created the file first, its key is read and used instead.
bool createKey(const QString& path, Key& key) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot create the key folder"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? readKey(path, key)
                               : fail(QStringLiteral("cannot create the key file: %1")
                                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
    randombytes_buf(key.data(), key.size());
    // The key must be on disk before anything is sealed with it; text sealed under a key lost in a
    // power cut could not be opened again.
    const bool ok = ::write(fd, key.data(), key.size()) == ssize_t(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        // A partly written file left here would be found at the next load as a key of the wrong
        // size.
        QFile::remove(path);
        sodium_memzero(key.data(), key.size());
        return fail(QStringLiteral("cannot write the key file"));
    }
    return true;
}

// Puts a new key in place of an unusable key file: written whole beside it, then renamed over it.
bool replaceKey(const QString& path, Key& key) {
    const QString fresh = path + QStringLiteral(".new");
    // A file left by an interrupted replacement would make the exclusive create in createKey()
    // fall back to reading that old file.
    QFile::remove(fresh);
    if (!createKey(fresh, key))
        return false;
    // The rename within one folder is atomic, so the path holds either the old file or the
    // complete new key.
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(fresh);
        sodium_memzero(key.data(), key.size());
        return fail(QStringLiteral("cannot replace the key file: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    return true;
}

// Loads the per-user key, making a new one only when asked to and none exists yet. A key file
// that cannot hold a key is replaced: what it protected is lost either way.
bool loadKey(bool create) {
    auto& s = keyState();
    if (s.loaded)
        return true;
    // sodium_init() answers 1 when the library is already initialised, so only a negative result
    // is a failure.
    if (sodium_init() < 0)
        return fail(QStringLiteral("the cryptography library cannot start"));
    const QString path = keyPath();
    if (path.isEmpty())
        return fail(QStringLiteral("no private data folder for the key file"));
    const bool exists = QFile::exists(path);
    // unprotect() stops here when there is no key: a newly made one could not open text sealed
    // earlier.
    if (!exists && !create)
        return fail(QStringLiteral("no key file"));
    if (exists) {
        bool unusable = false;
        if (!readKey(path, s.key, &unusable)) {
            if (!unusable)
                return false;
            const QString reason = s.lastError;
            if (!replaceKey(path, s.key))
                return false;
            // Set only after the replacement succeeded, so a failed attempt is not reported as a
            // new key.
            s.replacedReason = reason;
        }
    } else if (!createKey(path, s.key)) {
        return false;
    }
    s.loaded = true;
    return true;
}

} // namespace

// Wipes the cached key so that the next call loads from the new folder. A replacement reason not
// yet taken is dropped as well.
void SecretProtector::setKeyDirectory(const QString& directory) {
    auto& s = keyState();
    s.directory = directory;
    sodium_memzero(s.key.data(), s.key.size());
    s.loaded = false;
    s.replacedReason.clear();
}

QString SecretProtector::keyFileName() {
    return QStringLiteral("secret.key");
}

QString SecretProtector::lastError() {
    return keyState().lastError;
}

std::optional<QString> SecretProtector::takeKeyReplacement() {
    auto& s = keyState();
    if (s.replacedReason.isEmpty())
        return std::nullopt;
    return std::exchange(s.replacedReason, QString());
}

// The result is nonce, then authentication tag, then cipher text. "abc" takes 24 + 16 + 3 = 43
// bytes, which is 60 Base64 characters. Even an empty text gives 40 bytes, so an empty result can
// only mean failure.
QString SecretProtector::protect(const QString& plain) {
    if (!loadKey(true))
        return {};
    const QByteArray message = plain.toUtf8();
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                      '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under the same key. It also makes equal texts seal differently, so
    // sealed values cannot be compared to find equal secrets.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, keyState().key.data());
    return QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> SecretProtector::unprotect(const QString& protectedText) {
    if (!loadKey(false))
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(protectedText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray& sealed = *decoded;
    constexpr auto overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Anything shorter than nonce plus tag would give `plain` a negative size below.
    if (sealed.size() < overhead)
        return std::nullopt;
    QByteArray plain(sealed.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    // The tag is verified before the text is released, so a wrong key or a changed byte ends here
    // rather than in garbled text.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
            keyState().key.data()) != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}
