#pragma once

#include "widgets/frame/ModulePage.h"

class LibraryScreen;

// A page of the library screen: header and body, with the screen's state and store.
using LibraryPage = ModulePage<LibraryScreen>;
