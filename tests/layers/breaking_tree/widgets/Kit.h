#pragma once

#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
