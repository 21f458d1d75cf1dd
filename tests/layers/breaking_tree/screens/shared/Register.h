#pragma once
// Every screen may include the shared screen parts; they include no screen folder's file.
#include "screens/students/Card.h"
