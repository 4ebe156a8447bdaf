/*
 * Any value other than exactly "phone", or none, selects the desktop form.
 */
#include "platform/Form.h"

#include <QByteArray>
#include <QtGlobal>

bool isMac()
{
  static const bool mac = qgetenv("CORVINTALE_FORM") != "phone";
  return mac;
}
