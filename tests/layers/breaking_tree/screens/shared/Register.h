#pragma once
#include "screens/students/Card.h"
#include <QtWidgets/QWidget>
