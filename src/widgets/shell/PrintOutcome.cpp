/*
 * Words the result of a print and shows it as a toast. tell() builds the sentence through text()
 * and stays silent when there is none, so a cancelled print needs no check by the caller.
 * printRegister() supplies the painting step and returns the Sent value that text() and tell()
 * take.
 */
#include "widgets/shell/PrintOutcome.h"

#include "widgets/shell/AppToast.h"

#include <QPagedPaintDevice>

namespace PrintOutcome {

QString text(const QString& title, const DocumentPrinter::Sent& sent, const QString& done) {
    using To = DocumentPrinter::Sent::To;
    if (sent.to == To::printer)
        return done.isEmpty() ? QStringLiteral("Sent ") + title + QStringLiteral(" to the printer.") : done;
    if (sent.to == To::file)
        return (done.isEmpty() ? title + QStringLiteral(" saved to ")
                               : done + QStringLiteral(" — saved to ")) +
               sent.fileName + u'.';
    return {};
}

void tell(QWidget* over, const QString& title, const DocumentPrinter::Sent& sent, const QString& done) {
    const QString told = text(title, sent, done);
    if (over && !told.isEmpty())
        AppToast::show(over, told);
}

DocumentPrinter::Sent printRegister(QWidget* context, const QString& title,
                                    const DocumentPrinter::Register& document) {
    // The callback holds `document` by reference, so the caller's object must live until the pages
    // are painted.
    return DocumentPrinter::printPagesTo(context, title, [&document](QPagedPaintDevice& device) {
        DocumentPrinter::printRegister(device, document);
    });
}

} // namespace PrintOutcome
