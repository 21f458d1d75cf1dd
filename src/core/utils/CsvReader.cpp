#include "core/utils/CsvReader.h"

#include "core/utils/CsvWriter.h"

#include <cmath>

Json CsvReader::Field::toJson() const {
    if (quoted)
        return text.toStdString();
    if (text.isEmpty())
        return nullptr;
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    if (CsvWriter::isNumber(text)) {
        Json number = Json::parse(text.toStdString(), nullptr, false);
        if (number.is_number() && !(number.is_number_float() && !std::isfinite(number.get<double>())))
            return number;
    }
    return text.toStdString();
}

std::vector<CsvReader::Row> CsvReader::read(const QString& csv) {
    enum class State { StartField, Unquoted, Quoted, AfterQuote };
    std::vector<Row> rows;
    Row row;
    Field field;
    State state = State::StartField;
    bool lineHasContent = false;

    const auto endField = [&] {
        row.push_back(std::move(field));
        field = Field();
        state = State::StartField;
    };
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
    for (; i < size; ++i) {
        const QChar c = csv.at(i);
        if (state == State::Quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < size && csv.at(i + 1) == QLatin1Char('"')) {
                    field.text += c;
                    ++i;
                } else {
                    state = State::AfterQuote;
                }
            } else {
                field.text += c;
            }
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < size && csv.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endLine();
            continue;
        }
        lineHasContent = true;
        if (c == QLatin1Char(',')) {
            endField();
        } else if (state == State::StartField && c == QLatin1Char('"')) {
            field.quoted = true;
            state = State::Quoted;
        } else {
            field.text += c;
            if (state == State::StartField)
                state = State::Unquoted;
        }
    }
    endLine();
    return rows;
}

std::vector<QStringList> CsvReader::readTexts(const QString& csv) {
    std::vector<QStringList> out;
    for (const Row& row : read(csv)) {
        QStringList texts;
        texts.reserve(qsizetype(row.size()));
        for (const Field& f : row)
            texts << f.text;
        out.push_back(std::move(texts));
    }
    return out;
}
