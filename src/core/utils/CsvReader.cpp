/*
 * Splits CSV text into rows of fields in one pass, and scans raw text for its separator and for
 * overlong lines. read() is a small state machine: a field starts, runs bare or quoted, and after
 * a closing quote goes on to the separator, while endField() and endLine() finish fields and rows.
 * Each field remembers whether it was quoted, which toJson() needs to tell the text "12" from the
 * number 12. The guard test and the number form come from CsvWriter, so a change there also
 * changes what is read here.
 */
#include "core/utils/CsvReader.h"

#include "core/utils/CsvWriter.h"

#include <cmath>

Json CsvReader::Field::toJson() const {
    if (quoted)
        return text.toStdString();
    // Only a bare empty field is null; a quoted one was returned above as an empty text, just as
    // the writer tells the two apart.
    if (text.isEmpty())
        return nullptr;
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    if (CsvWriter::isNumber(text)) {
        // The last argument makes a failed parse return a value that is no number instead of
        // throwing, so a number too large for a double stays text.
        Json number = Json::parse(text.toStdString(), nullptr, false);
        if (number.is_number() && !(number.is_number_float() && !std::isfinite(number.get<double>())))
            return number;
    }
    return text.toStdString();
}

std::vector<CsvReader::Row> CsvReader::read(const QString& csv) {
    return read(csv, QLatin1Char(','), nullptr);
}

std::vector<CsvReader::Row> CsvReader::read(const QString& csv, QChar separator,
                                            std::vector<int>* lineNumbers) {
    enum class State { StartField, Unquoted, Quoted, AfterQuote };
    std::vector<Row> rows;
    Row row;
    Field field;
    State state = State::StartField;
    bool lineHasContent = false;
    int line = 1;

    // One guard comes off, and only before a text that needs it: "'=A1" becomes "=A1", while
    // "'abc" and "'-5" keep their apostrophe.
    const auto endField = [&] {
        // The writer's formula guard comes off (also from a field a spreadsheet saved unquoted).
        if (field.text.startsWith(CsvWriter::guard) && CsvWriter::needsGuard(QStringView(field.text).mid(1)))
            field.text.remove(0, 1);
        row.push_back(std::move(field));
        field = Field();
        state = State::StartField;
    };
    // A row is added only when the line had a character, the same condition under which its number
    // is noted, so rows and line numbers stay in step. The last field has no separator after it
    // and is ended here: "a," gives two fields, the second empty.
    const auto endLine = [&] {
        if (lineHasContent) {
            endField();
            rows.push_back(std::move(row));
        }
        row = Row();
        field = Field();
        state = State::StartField;
        lineHasContent = false;
    };

    const qsizetype size = csv.size();
    qsizetype i = (size > 0 && csv.at(0) == QChar(0xFEFF)) ? 1 : 0;
    // Runs of plain characters are taken as one slice: a big text costs a few appends per field.
    const QStringView text(csv);
    for (; i < size; ++i) {
        const QChar c = text[i];
        if (state == State::Quoted) {
            // A "\r\n" inside quotes counts once, at its "\n"; both characters stay in the field.
            if (c == QLatin1Char('\n') ||
                (c == QLatin1Char('\r') && (i + 1 >= size || text[i + 1] != QLatin1Char('\n'))))
                ++line;
            if (c == QLatin1Char('"')) {
                if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
                    field.text += c;
                    ++i;
                } else {
                    state = State::AfterQuote;
                }
            } else {
                qsizetype end = i + 1;
                while (end < size && text[end] != QLatin1Char('"') && text[end] != QLatin1Char('\n') &&
                       text[end] != QLatin1Char('\r'))
                    ++end;
                field.text += text.sliced(i, end - i);
                i = end - 1;
            }
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < size && csv.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endLine();
            ++line;
            continue;
        }
        // Noted at the first character, so a row whose quoted field spans several lines gets the
        // line it starts on. Numbers are appended, so the caller passes an empty vector.
        if (!lineHasContent && lineNumbers)
            lineNumbers->push_back(line);
        lineHasContent = true;
        if (c == separator) {
            endField();
        } else if (state == State::StartField && c == QLatin1Char('"')) {
            field.quoted = true;
            state = State::Quoted;
        } else {
            // A quote in this slice is plain text, since one opens a field only as its first
            // character: 5"x stays as it is, and "a"b"c gives ab"c.
            qsizetype end = i + 1;
            while (end < size && text[end] != separator && text[end] != QLatin1Char('\n') &&
                   text[end] != QLatin1Char('\r'))
                ++end;
            field.text += text.sliced(i, end - i);
            i = end - 1;
            if (state == State::StartField)
                state = State::Unquoted;
        }
    }
    // Ends a last line that has no line break, and a field whose quote was never closed.
    endLine();
    return rows;
}

QChar CsvReader::separatorOf(QStringView csv) {
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    bool content = false;
    for (const QChar c : csv) {
        if (c == QLatin1Char('"')) {
            // A doubled quote flips this twice and so leaves it unchanged.
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            if (content)
                break;
        } else if (!quoted) {
            commas += c == QLatin1Char(',');
            semicolons += c == QLatin1Char(';');
            tabs += c == QLatin1Char('\t');
        }
        content = content || !c.isSpace() || c == QLatin1Char('\t');
    }
    // A tie with commas goes to the comma, and one between semicolons and tabs to the semicolon:
    // "a;b;c,d" has two against one and gives ";".
    if (semicolons > commas && semicolons >= tabs)
        return QLatin1Char(';');
    if (tabs > commas && tabs > semicolons)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

std::vector<QStringList> CsvReader::readTexts(const QString& csv, QChar separator) {
    std::vector<QStringList> out;
    for (Row& row : read(csv, separator, nullptr)) {
        QStringList texts;
        texts.reserve(qsizetype(row.size()));
        for (Field& f : row)
            texts << std::move(f.text);
        out.push_back(std::move(texts));
    }
    return out;
}

qsizetype CsvReader::firstLongLine(QStringView text, qsizetype max) {
    qsizetype line = 1;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        // Quotes are not looked at here, so a line break inside a quoted field also ends a line.
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        if (i - start > max)
            return line;
        if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
        ++line;
    }
    return size - start > max ? line : 0;
}

QString CsvReader::longLineText(qsizetype line, qsizetype max) {
    return QStringLiteral("Line %1 has more than %2 characters").arg(line).arg(max);
}

QString CsvReader::wrongHeaderText(const QStringList& header) {
    return QStringLiteral("The first line is not the expected header (%1). Nothing was imported.")
        .arg(header.join(QLatin1Char(',')));
}
