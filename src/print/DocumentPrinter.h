#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

// Prints a small document (a title, a subtitle and label/value lines, all plain text) through the
// system's print dialog. Answers true when it was sent to a printer (false: the user cancelled).
// Lives in its own library (school_print) so that only it is built against Qt Print Support.
namespace DocumentPrinter {

struct Document {
    QString title;
    QString subtitle;
    std::vector<std::pair<QString, QString>> lines;
};

bool print(QWidget* context, const Document& document);

// Tests replace the print dialog: the hook gets the document and answers as the dialog would.
using Hook = std::function<bool(const Document&)>;
void setHook(Hook hook);

} // namespace DocumentPrinter
