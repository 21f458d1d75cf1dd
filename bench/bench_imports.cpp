// Hostile input in the shared import dialog and in notices, dialogs and tooltips: the longest time
// the window is held by one input (goal <= 100 ms), as min and median of several runs and as a ratio
// to opening a five-row CSV file in the same dialog, measured in the same run. Each figure covers the
// action, the events it posts until its work is done, and a repaint of the window and the dialog.
#include "BenchTiming.h"
#include "BlockMeter.h"
#include "core/fees/FeesCsvImport.h"
#include "core/utils/CsvReader.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/CsvImportDialog.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/ErpTableBody.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRuns = 5;
constexpr double kGoalMs = 100;

// The QFile closes when the function returns, so the written bytes have left its buffer before the
// dialog opens the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A fee types CSV of `total` bytes whose rows are `lineLength` bytes long.
QByteArray rowsOf(qsizetype lineLength, qsizetype total) {
    QByteArray out = "Fee Type Name,Fee Code,Description,Status\n";
    // The fixed parts take 4 + 11 bytes without the newline, hence the 15: for a `lineLength` of
    // 50 the name is "Fee " and 35 x's, and the row is 51 bytes with its newline. `lineLength`
    // must be at least 15.
    const QByteArray line = "Fee " + QByteArray(lineLength - 15, 'x') + ",FX,,Active\n";
    // A row is added only if it fits whole, so a file built to a cap ends at or just below it and
    // never goes over.
    while (out.size() + line.size() <= total)
        out += line;
    return out;
}

// Keeps one window for all cases and tracks at most one import dialog. A case is a pair: `prepare`
// brings the dialog to a known state untimed, then held() times `action`. It owns a widget, so it
// must be created after the QApplication and destroyed before it.
class Bench final {
public:
    Bench() {
        _window = std::make_unique<QWidget>();
        _window->resize(1280, 800);
        _window->show();
        // The window's first show is handled here, so that its cost does not fall into the first
        // measured run.
        QApplication::processEvents();
    }

    QWidget* window() const { return _window.get(); }

    AppModalDialog* openDialog() {
        // Each run gets a new dialog; text left from the run before would change what the next one
        // measures.
        closeDialog();
        CsvImportDialog::Options o;
        o.context = _window.get();
        o.title = QStringLiteral("Import Fee Types from CSV");
        o.confirmText = QStringLiteral("Import Types");
        o.sampleRows = QStringLiteral("Fee Type Name,Fee Code\nTuition Fee,TF\n");
        // The check every fee types import runs on confirm.
        o.onImport = [this](QString text, bool) {
            _checked = FeesCsvImport::read(FeesCsvImport::Kind::FeeTypes, text).records.size();
        };
        _dialog = CsvImportDialog::show(o);
        QApplication::processEvents();
        return _dialog;
    }
    // Does nothing to the dialog if there is none. If reject() has already destroyed it, the
    // QPointer is null and the delete has no effect. Afterwards `_dialog` is null, which held()
    // takes as nothing to wait for.
    void closeDialog() {
        if (_dialog)
            _dialog->reject();
        delete _dialog.data();
        QApplication::processEvents();
    }
    AppModalDialog* dialog() const { return _dialog; }
    // Needs an open dialog; the area is found by its object name, which must match the one
    // CsvImportDialog sets.
    QPlainTextEdit* area() const {
        return _dialog->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"));
    }

    // The longest time the window is held from `action` until what it started is done (a file
    // taken into the area in pieces) and what is shown is repainted.
    double held(const std::function<void()>& action) {
        bench::BlockMeter meter;
        meter.start();
        action();
        // Handles what the action posted while the meter still runs, so work put off to the event
        // loop counts too.
        QApplication::processEvents();
        // Holds at once when no import dialog is open, as in the notice and tooltip cases.
        bench::waitUntil([this] { return !_dialog || !_dialog->isBusy(); });
        // repaint() paints before it returns, where update() would only post a request that could
        // fall after the meter stops.
        _window->repaint();
        if (_dialog)
            _dialog->repaint();
        return meter.stopMs();
    }

    bench::Figures measure(const std::function<void()>& prepare, const std::function<void()>& action) {
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            prepare();
            // Drains the events `prepare` left behind, so they are not charged to the action.
            QApplication::processEvents();
            ms.push_back(held(action));
        }
        return bench::figuresOf(std::move(ms));
    }

    void openFile(const QString& path) {
        // Answers the file question with `path` instead of asking a user. The chooser is in place
        // only during the click, so the dialog must ask for the file while click() runs.
        CsvImportDialog::setFileChooser([path](QWidget*) { return path; });
        _dialog->findChild<QPushButton*>(QStringLiteral("csvOpenFileButton"))->click();
        CsvImportDialog::setFileChooser({});
    }

private:
    std::unique_ptr<QWidget> _window;
    // Turns null by itself when the dialog is destroyed, so held() can test it even if the action
    // closed the dialog.
    QPointer<AppModalDialog> _dialog;
    std::size_t _checked = 0;
};

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin when constructed. A value
    // already set is kept, so the bench can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    Bench b;

    const QString small =
        writeFile(dir, QStringLiteral("small.csv"),
                  "Fee Type Name,Fee Code,Description,Status\nTuition Fee,TF,Monthly,Active\n"
                  "Transport Fee,TRF,Bus,Active\nExamination Fee,EXF,Term,Active\n"
                  "Laboratory Fee,LAB,Lab,Active\nLibrary Fee,LIB,Books,Active\n");
    // The long line has no newline after it: 1 << 20 is 1,048,576 x's, and 256 << 10 below is
    // 262,144.
    const QString line1m = writeFile(dir, QStringLiteral("line1m.csv"), "Name\n" + QByteArray(1 << 20, 'x'));
    const QString line256k =
        writeFile(dir, QStringLiteral("line256k.csv"), "Name\n" + QByteArray(256 << 10, 'x'));
    // The sizes here come from the constants, but the case labels further down spell them out as
    // text, so a changed limit needs its label changed too.
    const QString longRows = writeFile(dir, QStringLiteral("long_rows.csv"),
                                       rowsOf(CsvReader::maxLineLength, CsvImportDialog::maxTextLength));
    const QString shortRows =
        writeFile(dir, QStringLiteral("short_rows.csv"), rowsOf(50, CsvImportDialog::maxTextLength));

    const QString overCap = writeFile(dir, QStringLiteral("over_cap.csv"), rowsOf(50, 2 * 1024 * 1024));

    std::printf("window held by one input, %d runs each (goal < %.0f ms)\n", kRuns, kGoalMs);
    const auto openDialog = [&b] { b.openDialog(); };
    // Goes through the same prepare and openFile() as the file cases, so the ratios differ only by
    // the file's content.
    const bench::Figures base = b.measure(openDialog, [&] { b.openFile(small); });
    bench::printFigure("baseline: open a 5-row CSV file", base);

    // One input to measure: only `action` is timed, so whatever it needs must be built in
    // `prepare`.
    struct Case {
        const char* label;
        std::function<void()> prepare;
        std::function<void()> action;
    };
    const QString pasted1m = QString(1 << 20, QLatin1Char('x'));
    const QString text1m = QString::fromLatin1(rowsOf(50, CsvImportDialog::maxTextLength));
    const QString message10m = QStringLiteral("Error: ") + QString(10 * 1024 * 1024, QLatin1Char('x'));
    // "overdue " is 8 characters, so 128 * 1024 repeats make 1,048,576.
    const QString subtitle1m = QStringLiteral("overdue ").repeated(128 * 1024);
    // Captured by reference, so the tooltip case's `prepare` can replace the table and its
    // `action` finds the new one.
    AppErpTable* table = nullptr;
    const std::vector<Case> cases = {
        {"open a file with one 1 MB line", openDialog, [&] { b.openFile(line1m); }},
        {"open a file with one 256 kB line", openDialog, [&] { b.openFile(line256k); }},
        {"open a 1 MB file of 10000-character lines", openDialog, [&] { b.openFile(longRows); }},
        {"open a 1 MB file of 50-character lines", openDialog, [&] { b.openFile(shortRows); }},
        {"open a 2 MB file (over the cap)", openDialog, [&] { b.openFile(overCap); }},
        {"paste one 1 MB line",
         [&] {
             b.openDialog();
             QApplication::clipboard()->setText(pasted1m);
         },
         [&] { b.area()->paste(); }},
        {"confirm a 1 MB text",
         [&] {
             // The text is put in untimed, so the figure covers the confirm click and not the
             // filling of the area.
             b.openDialog();
             b.area()->setPlainText(text1m);
         },
         [&] { b.dialog()->confirmButton()->click(); }},
        {"notice with a 10 MB server message", [&] { b.closeDialog(); },
         [&] { AppToast::show(b.window(), message10m, AppToast::Kind::Error); }},
        {"dialog with a 1 MB subtitle", [&] { b.closeDialog(); },
         [&] {
             AppModalDialogOptions o;
             o.context = b.window();
             o.title = QStringLiteral("Delete");
             o.subtitle = subtitle1m;
             o.icon = QStringLiteral("info");
             o.content = new QLabel(QStringLiteral("Body"));
             o.confirmText = QStringLiteral("Close");
             o.onConfirm = [](AppModalDialog& d) { d.closeWith(); };
             // Bench does not track this dialog, so it is set to delete itself when closed.
             AppModalDialog::show(o)->setAttribute(Qt::WA_DeleteOnClose);
         }},
        {"tooltip of a 100 kB cell",
         [&] {
             b.closeDialog();
             // Null on the first run, which delete accepts. The last table is a child of the
             // window and goes with it.
             delete table;
             table = new AppErpTable(
                 QStringLiteral("Notes"),
                 {AppTableColumn(QStringLiteral("Note"), 220).withKey(QStringLiteral("note"))}, b.window());
             table->resize(600, 300);
             table->show();
             table->setRows(std::vector<Json>{Json{{"note", subtitle1m.left(100 * 1024).toStdString()}}});
             // A tip still shown from the previous run would spare this one the work of showing
             // it.
             QToolTip::hideText();
         },
         [&] {
             QWidget* pane = table->paneForColumn(0);
             const QPoint at = table->cellRect(0, 0).center();
             // The event carries the cell's centre both in the pane's coordinates and on the
             // screen, as a real hover would. sendEvent() delivers it at once, without the hover
             // delay.
             QHelpEvent help(QEvent::ToolTip, at, pane->mapToGlobal(at));
             QApplication::sendEvent(pane, &help);
         }},
    };
    // The parts of the check on confirm, without the window.
    const bench::Figures read = bench::measureCalls(kRuns, [&] { (void)CsvReader::readTexts(text1m); });
    bench::printFigure("  of which: read 1 MB of CSV", read, &base);
    const bench::Figures check =
        bench::measureCalls(kRuns, [&] { (void)FeesCsvImport::read(FeesCsvImport::Kind::FeeTypes, text1m); });
    bench::printFigure("  of which: check 1 MB of fee types", check, &base);
    bool allMet = true;
    for (const Case& c : cases) {
        const bench::Figures f = b.measure(c.prepare, c.action);
        bench::printFigure(c.label, f, &base, kGoalMs);
        // The median decides, and it must be strictly below the goal. A miss shows in the printed
        // text only; the exit code stays 0.
        allMet = allMet && f.median < kGoalMs;
    }
    std::printf("%s\n", allMet ? "every input within the goal" : "some input over the goal");
    return 0;
}
