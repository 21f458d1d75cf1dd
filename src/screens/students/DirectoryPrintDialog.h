#pragma once

#include "core/json/Json.h"

#include <QString>

#include <cstddef>

#include <vector>

class AppModalDialog;
class QWidget;
class SchoolDataProvider;

// The printable student directory of the rows the registry shows: a preview with "Print / Save
// as PDF" (the print dialog), "Copy Table" (tab-separated text on the clipboard) and "Open in
// Browser" (the kit's printable page: a private temporary file opened with the system's browser,
// which offers its own print dialog). Dialog name ("dialogName"): "printDirectory".
class DirectoryPrintDialog final {
public:
    DirectoryPrintDialog() = delete;

    // The preview shows at most this many rows (a note says so).
    static constexpr std::size_t previewRows = 300;

    static AppModalDialog* show(QWidget* context, SchoolDataProvider& store, std::vector<Json> rows);
};
