/*
 * Sends an item's name change and then its show event, and nothing without an item or active
 * accessibility.
 */
#include "design/AccessibleNews.h"

#include <QAccessible>

void AccessibleNews::shown(QQuickItem* item)
{
  if (!item || !QAccessible::isActive())
    return;
  QAccessibleEvent named(item, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  QAccessibleEvent show(item, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&show);
}
