// gio before any Qt header: Qt's `signals` macro clashes with a gio struct field.
#include <gio/gio.h>

#include "platform/TextScale.h"

#include <QString>
#include <QtGlobal>
#include <cmath>

namespace {

constexpr const char* kSchema = "org.gnome.desktop.interface";
constexpr const char* kKey = "text-scaling-factor";

double gnomeTextScale()
{
  // g_settings_new aborts on a missing schema, so look it up first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source)
    return 1.0;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
  if (!schema)
    return 1.0;
  const bool hasKey = g_settings_schema_has_key(schema, kKey);
  g_settings_schema_unref(schema);
  if (!hasKey)
    return 1.0;
  GSettings* settings = g_settings_new(kSchema);
  const double factor = g_settings_get_double(settings, kKey);
  g_object_unref(settings);
  return factor;
}

double readTextScale()
{
  bool ok = false;
  const double forced = qEnvironmentVariable("CORVINTALE_TEXT_SCALE").toDouble(&ok);
  const double factor = ok ? forced : gnomeTextScale();
  return std::isfinite(factor) && factor > 0 ? factor : 1.0;
}

} // namespace

double desktopTextScale()
{
  static const double factor = readTextScale();
  return factor;
}
