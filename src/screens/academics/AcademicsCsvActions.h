#pragma once

#include <QString>

#include <functional>

class AcademicsScreen;

// The Export and Import buttons of the classes, sections and subjects pages ("classes",
// "sections", "subjects"). An empty action hides its button.
namespace AcademicsCsvActions {
std::function<void()> exportAction(AcademicsScreen& screen, const QString& subpage);
std::function<void()> importAction(AcademicsScreen& screen, const QString& subpage);
} // namespace AcademicsCsvActions
