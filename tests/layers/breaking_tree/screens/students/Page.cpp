// Breaks the screen rule twice: once by path from the root, once by a path beside the file.
#include "Page.h"
#include "../attendance/Panel.h"
#include "screens/attendance/Panel.h"
#include "widgets/Kit.h"
