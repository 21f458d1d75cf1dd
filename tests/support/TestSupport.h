#pragma once

// Test support in one include: the fake school server, the fake connectivity source and the
// per-test environment. See each header for its use.
#include "support/FakeConnectivitySource.h"
#include "support/FakeSchoolServer.h"
#include "support/TestEnvironment.h"
