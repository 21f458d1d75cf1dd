#pragma once

#include "widgets/Kit.h"
