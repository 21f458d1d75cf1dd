#pragma once

#include "app/Window.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "screens/attendance/Panel.h"
