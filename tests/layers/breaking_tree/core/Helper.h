#pragma once

#include "core/Other.h"
#include "providers/Store.h"
