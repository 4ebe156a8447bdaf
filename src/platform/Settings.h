#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The listener's settings between runs, under the app's logical keys ("name",
// "mono", "lastLink", …). QSettings reads "/" and "\" in a key as group
// separators, and some keys hold a URL, so every key is percent-encoded on its
// way in: the logical key comes back exactly as written.
class Settings final {
public:
  // The standard store of the desktop user (~/.config/Corvintale/corvintale.conf).
  Settings();
  // A store in the given INI file (tests).
  explicit Settings(const QString& file);

  bool contains(const QString& key) const;
  QString string(const QString& key, const QString& absent = {}) const;
  bool boolean(const QString& key, bool absent = false) const;
  void setString(const QString& key, const QString& value);
  void setBool(const QString& key, bool value);
  void remove(const QString& key);

  // The QSettings key that stores a logical key.
  static QString storedKey(const QString& key);

private:
  std::unique_ptr<QSettings> s;
};
