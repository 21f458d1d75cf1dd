// The main layout may include every screen.
#include "screens/attendance/Panel.h"
#include "screens/students/Page.h"
