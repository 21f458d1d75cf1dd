// Breaks the screens rule on the application: a screen is made of the kit, never of app/.
#include "app/Window.h"
