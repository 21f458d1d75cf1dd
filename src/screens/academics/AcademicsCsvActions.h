#pragma once

#include <QString>

#include <functional>

class AcademicsScreen;

// The Export and Import buttons of the classes, sections, subjects and class schedule pages
// ("classes", "sections", "subjects", "schedules"). Any other page gets empty actions, which hide
// its buttons.
namespace AcademicsCsvActions {
std::function<void()> exportAction(AcademicsScreen& screen, const QString& subpage);
std::function<void()> importAction(AcademicsScreen& screen, const QString& subpage);
} // namespace AcademicsCsvActions
