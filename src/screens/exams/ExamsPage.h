#pragma once

#include "widgets/frame/ModulePage.h"

class ExamsScreen;

// A page of the examinations screen: it reaches the screen, the school data
// (`store().exams()`, `store().marksheets()`) and the screen's state (ExamsScreenState).
using ExamsPage = ModulePage<ExamsScreen>;
