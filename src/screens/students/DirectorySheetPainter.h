#pragma once

#include "core/json/Json.h"
#include "core/students/StudentDirectoryPrint.h"

#include <vector>

class QPagedPaintDevice;

// Paints the student directory on pages (A4 portrait as the device gives it): the heading on the
// first page, the column header on every page, a student's texts wrapped within their cells (the
// row as tall as its longest cell, whole on one page) and the page number in the footer. Painted
// directly, so that a directory of thousands of students prints in moments.
class DirectorySheetPainter final {
public:
    DirectorySheetPainter() = delete;

    // Answers the number of pages painted.
    static int paint(QPagedPaintDevice& device, const std::vector<const Json*>& rows,
                     const StudentDirectoryPrint::Page& page);
};
