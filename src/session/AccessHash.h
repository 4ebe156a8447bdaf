#pragma once

#include <QString>

// The access credential that admits a listener to a protected session: SHA-256
// over a salt followed by the secret (a meeting code, or a session password as
// typed), as 64 lower-case hex digits. The studio checks it with the same salt.
namespace AccessHash {

// Ten lower-case letters and a colon; the setting "accessSalt" replaces it.
inline const QString kDefaultSalt = QStringLiteral("corvintale:");
inline const QString kSaltSetting = QStringLiteral("accessSalt");

QString make(const QString& salt, const QString& secret);

}  // namespace AccessHash
