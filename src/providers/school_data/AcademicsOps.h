#pragma once

#include "core/utils/RecordOps.h"

class SchoolDataProvider;

// The store's academics lists and operations, as the kit's record dialogs and columns take them.
namespace AcademicsOps {
RecordOps sessions(SchoolDataProvider& store);
RecordOps classes(SchoolDataProvider& store);
RecordOps sections(SchoolDataProvider& store);
RecordOps subjects(SchoolDataProvider& store);
} // namespace AcademicsOps
