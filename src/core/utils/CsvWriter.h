#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <vector>

// The one CSV writer of the client. Its output starts with a byte-order mark, has one header line
// and one line per row, every line ending in "\n". Text is always quoted (inner quotes doubled) and
// numbers are written bare. A text a spreadsheet would run as a formula (one beginning with "=",
// "+", "-", "@", a tab or a carriage return, and not a number) is guarded by a leading apostrophe,
// which CsvReader takes off again: every export reads back unchanged.
//
//   CsvWriter csv({"Name", "Phone", "Amount"});
//   csv.addRow({Json("Asha \"A\""), Json("+91 98450"), Json(1500.5)});
//   QString text = csv.text(); // "\uFEFF\"Name\",\"Phone\",\"Amount\"\n\"Asha \"\"A\"\"\",\"'+91
//   98450\",1500.5\n"
class CsvWriter final {
public:
    // A cell given as text. With `number` set, a text that is a number (JSON number form: "12",
    // "-0.5", "1e3"; not "007", "+91" or "1,000") is written bare; any other text is quoted.
    struct Cell {
        QString text;
        bool number = false;
    };

    // How the header line is written: quoted like text cells, or as the titles joined by commas
    // without quotes (for formats whose header line is fixed byte for byte).
    enum class Header { Quoted, Plain };

    explicit CsvWriter(const QStringList& header, Header style = Header::Quoted);

    // JSON cells: text quoted; integers bare; other numbers bare in their shortest form with
    // ".0" when whole ("5.0"); booleans bare true/false; null (and non-finite numbers) empty;
    // lists and objects quoted as compact JSON.
    void addRow(const std::vector<Json>& cells);
    void addRow(const std::vector<Cell>& cells);
    // Plain texts, all quoted.
    void addRow(const QStringList& cells);
    // Cells already written in their line form (field() or quote() output).
    void addFields(const QStringList& fields);

    // The whole document so far.
    const QString& text() const { return _text; }
    // The document as UTF-8 bytes, ready to be written to a file.
    QByteArray toUtf8() const { return _text.toUtf8(); }

    // One cell as it appears in a line.
    static QString field(const Json& value);
    static QString field(const Cell& cell);
    // The text quoted, with its formula guard when it needs one.
    static QString quote(const QString& text);
    // True when the text has the JSON number form.
    static bool isNumber(const QString& text);
    // True when a spreadsheet would take the text for a formula: it begins with "=", "+", "-", "@",
    // a tab or a carriage return and is not a number ("-5"). A text that begins with the guard
    // before such a text needs one too, so that taking one guard off gives the text back.
    static bool needsGuard(QStringView text);
    // The guard written before such a text.
    static constexpr QChar guard = u'\'';

private:
    template <typename Range> void addLine(const Range& cells);

    QString _text;
};
