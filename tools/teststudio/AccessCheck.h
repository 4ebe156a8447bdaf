#pragma once

#include <QByteArray>
#include <QString>

// The access credential a listener presents as "pk": 64 lower-case hex digits of
// SHA-256 over the salt followed by the secret (a meeting code or a password).
namespace AccessCheck {
// Ten lower-case letters and a colon; the listener must use the same.
inline constexpr char kDefaultSalt[] = "corvintale:";

QString hash(const QByteArray& salt, const QString& secret);
}  // namespace AccessCheck
