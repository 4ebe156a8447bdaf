/*
 * Hashes salt and UTF-8 secret together into the credential listeners present.
 */
#include "AccessCheck.h"

#include <QCryptographicHash>

QString AccessCheck::hash(const QByteArray& salt, const QString& secret) {
  return QString::fromLatin1(QCryptographicHash::hash(salt + secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}
