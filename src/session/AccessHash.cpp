/*
 * Hashes the UTF-8 bytes of salt and secret joined directly, with no separator added between them.
 */
#include "session/AccessHash.h"

#include <QCryptographicHash>

namespace AccessHash {

QString make(const QString& salt, const QString& secret) {
  const QByteArray digest = QCryptographicHash::hash((salt + secret).toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.toHex());
}

}  // namespace AccessHash
