#pragma once

#include "core/json/Json.h"
#include "core/utils/CsvImportTable.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the academics CSV imports read: their templates, the texts of their dialogs and the rules
// that turn pasted CSV text into the rows sent to the server. Cells are taken by position; the
// text is read with the shared CSV reader, so the client's own exports import back unchanged.
class AcademicsCsvImportParser final {
public:
    AcademicsCsvImportParser() = delete;

    enum class Kind { Classes, Sections, Subjects, Schedules };

    struct Result {
        Json rows = Json::array(); // the import rows, in line order
        QString error;             // set when the text is refused as a whole; nothing is sent then
        std::vector<int> lines;    // the line of the text each row comes from
        std::vector<CsvImportTable::Skipped> skipped; // lines refused, with the reason
    };

    // Fixed texts of one import dialog.
    struct Texts {
        QString title;
        QString subtitle;
        QString confirm;
        QString templateHeading;
        QString templateText;
        QString areaLabel;
        QString updateText;
        QString guideHeading;
        QString fieldNote; // classes, sections, subjects only
        QString noRows;
        QString successEnding;
    };
    static Texts texts(Kind kind);

    // One row of a dialog's column guide.
    struct GuideRow {
        QString column;
        QString requirement;
        bool required = false;
        QString sample;
        QString notes;
    };
    static std::vector<GuideRow> guide(Kind kind);
    // The schedule guide's bullet lines joined by line feeds.
    static QString scheduleGuideText();

    // The template header cells.
    static QStringList header(Kind kind);
    // The template (classes, sections, subjects) or the sample (schedules), lines joined by
    // line feeds, without a line feed at the end.
    static QString templateText(Kind kind);
    // What "Sample CSV" puts on the clipboard: the template with a final line feed (the schedule
    // sample without one).
    static QString clipboardTemplate(Kind kind);

    // Trims white space and byte-order marks at both ends.
    static QString trimmed(const QString& text);

    // Reads the pasted text into import rows. A row lacking a required cell, with a sort order,
    // full or passing marks that are no number of 0 or more (full marks above 0, passing marks
    // not above them), a status other than Active or Inactive or a time that is no time of day
    // is refused with its line. Times are sent as "HH:mm". With `updateExisting` the members of
    // blank cells are not sent, so that the server keeps what it holds.
    static Result parse(Kind kind, const QString& text, bool updateExisting = false);

    // "Successfully imported N …!" with the server's count when it gave one, else the rows sent.
    static QString successText(Kind kind, int sent, std::optional<int> accepted);

    // Physical lines of the text split into CSV records (a quoted field may span lines); each
    // record with the 1-based number of the line it starts on. Blank records are left out.
    struct Line {
        int number = 0;
        QStringList cells;
    };
    static std::vector<Line> readLines(const QString& text, QChar separator = QLatin1Char(','));
};
