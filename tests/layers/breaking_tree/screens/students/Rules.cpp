// Breaks the screens rule: nothing here reaches a widget or Gui header, so it belongs in core/.
#include "core/Helper.h"

#include <QString>
