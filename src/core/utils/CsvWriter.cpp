/*
 * Builds a CSV document in one growing string, from the byte-order mark and header on. Rows of
 * each cell type go through addLine(), which leaves the form of a cell to field() or quote().
 * needsGuard() and isNumber() are shared with CsvReader, so both sides must keep agreeing on them
 * for exports to read back unchanged.
 */
#include "core/utils/CsvWriter.h"

#include "core/utils/NumberFormat.h"

#include <QRegularExpression>

#include <cmath>

CsvWriter::CsvWriter(const QStringList& header, Header style)
    : _text(QStringLiteral("\uFEFF")) {
    // Plain titles go out without quotes or guard, so a comma inside one would split it in two.
    if (style == Header::Plain)
        addFields(header);
    else
        addRow(header);
}

void CsvWriter::addFields(const QStringList& fields) {
    _text += fields.join(QLatin1Char(','));
    _text += QLatin1Char('\n');
}

template <typename Range> void CsvWriter::addLine(const Range& cells) {
    bool first = true;
    for (const auto& cell : cells) {
        if (!first)
            _text += QLatin1Char(',');
        first = false;
        // Plain texts skip field(), so "12" is quoted and reads back as text.
        if constexpr (std::is_same_v<std::decay_t<decltype(cell)>, QString>)
            _text += quote(cell);
        else
            _text += field(cell);
    }
    _text += QLatin1Char('\n');
}

void CsvWriter::addRow(const std::vector<Json>& cells) {
    addLine(cells);
}
void CsvWriter::addRow(const std::vector<Cell>& cells) {
    addLine(cells);
}
void CsvWriter::addRow(const QStringList& cells) {
    addLine(cells);
}

QString CsvWriter::field(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return quote(QString::fromStdString(value.get_ref<const std::string&>()));
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return NumberFormat::number(value);
    case Json::value_t::number_float:
        // NaN and infinity have no JSON number form; left empty, they read back as null.
        return std::isfinite(value.get<double>()) ? NumberFormat::real(value.get<double>()) : QString();
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::array:
    case Json::value_t::object:
        return quote(QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace)));
    default:
        return {};
    }
}

QString CsvWriter::field(const Cell& cell) {
    return (cell.number && isNumber(cell.text)) ? cell.text : quote(cell.text);
}

QString CsvWriter::quote(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    if (needsGuard(text))
        out.prepend(guard);
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool CsvWriter::needsGuard(QStringView text) {
    // Leading guards are passed over, so "'=A1" is written as "''=A1" and loses only the added one
    // when read.
    qsizetype at = 0;
    while (at < text.size() && text[at] == guard)
        ++at;
    if (at >= text.size())
        return false;
    const QChar first = text[at];
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return false;
    // "-5" is a number and stays unguarded; "+91 98450" is not and gets the guard.
    return !isNumber(text.mid(at).toString());
}

bool CsvWriter::isNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    return re.match(text).hasMatch();
}
