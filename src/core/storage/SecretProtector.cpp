// Temporary stand-in; replaced by the libsodium implementation.
#include "core/storage/SecretProtector.h"

void SecretProtector::setKeyDirectory(const QString&) {}
QString SecretProtector::protect(const QString& plain) { return QString::fromLatin1(plain.toUtf8().toBase64()); }
std::optional<QString> SecretProtector::unprotect(const QString& t) { return QString::fromUtf8(QByteArray::fromBase64(t.toLatin1())); }
