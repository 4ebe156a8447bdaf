/*
 * Wraps one QSettings; each access goes through storedKey(), so reads, writes and removals meet at
 * the same stored name.
 */
#include "platform/Settings.h"

#include <QUrl>

Settings::Settings()
    : s(std::make_unique<QSettings>(QStringLiteral("Corvintale"), QStringLiteral("corvintale"))) {}

Settings::Settings(const QString& file) : s(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

// "a/b:c" becomes "a%2Fb:c", one flat key with no group.
QString Settings::storedKey(const QString& key) {
  // ':' stays readable; everything QSettings could reinterpret is encoded.
  return QString::fromLatin1(QUrl::toPercentEncoding(key, ":"));
}

bool Settings::contains(const QString& key) const { return s->contains(storedKey(key)); }

QString Settings::string(const QString& key, const QString& absent) const {
  const QVariant v = s->value(storedKey(key));
  // Only a missing key gives `absent`; a stored empty string comes back empty.
  return v.isValid() ? v.toString() : absent;
}

bool Settings::boolean(const QString& key, bool absent) const {
  const QVariant v = s->value(storedKey(key));
  // Text from an INI file converts here too: "false", "0" and the empty string are false.
  return v.isValid() ? v.toBool() : absent;
}

void Settings::setString(const QString& key, const QString& value) { s->setValue(storedKey(key), value); }

void Settings::setBool(const QString& key, bool value) { s->setValue(storedKey(key), value); }

void Settings::remove(const QString& key) { s->remove(storedKey(key)); }
