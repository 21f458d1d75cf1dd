// The main layout may include every screen (and reaches the kit through Page.h).
#include "screens/attendance/Panel.h"
#include "screens/students/Page.h"
