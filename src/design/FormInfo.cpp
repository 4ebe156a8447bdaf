/*
 * Forwards to the global isMac(); the leading :: keeps it from calling itself.
 */
#include "design/FormInfo.h"

#include "platform/Form.h"

bool FormInfo::isMac() const { return ::isMac(); }
