/*
 * Turns doubles into text by working on decimal digit strings instead of binary arithmetic.
 * shortest() takes the fewest digits that read back as the same double, plain() lays them out
 * around the point, and roundedAbs() cuts, rounds and groups them for money() and decimal().
 * real() lays the same digits out itself, with an exponent for very large or very small values.
 * These helpers see magnitudes only, so their callers put the sign back.
 */
#include "core/utils/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// |value| in plain decimal digits, from its shortest round-trip form.
struct PlainDecimal {
    std::string integer;  // at least one digit
    std::string fraction; // no trailing zeros
};

// The value is 0.digits times 10^pointPos: 1234.5 is "12345" with pointPos 4, and 0.00015 is "15"
// with pointPos -3.
struct Shortest {
    std::string digits; // significant digits, no leading zeros (or "0")
    int pointPos = 1;   // digits before the decimal point (may be <= 0 or > digits.size())
};

Shortest shortest(double absValue) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, absValue, std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const auto ePos = text.find('e');
    Shortest s;
    for (std::size_t i = 0; i < ePos; ++i) {
        if (text[i] != '.')
            s.digits.push_back(text[i]);
    }
    // The scientific form has one digit before its point, hence the + 1: "1.5e-07" gives -6.
    s.pointPos = std::stoi(text.substr(ePos + 1)) + 1;
    // One digit stays, so that zero remains "0", the text plain() and real() compare with.
    while (s.digits.size() > 1 && s.digits.back() == '0')
        s.digits.pop_back();
    return s;
}

PlainDecimal plain(double absValue) {
    const Shortest s = shortest(absValue);
    PlainDecimal p;
    const int len = int(s.digits.size());
    if (s.digits == "0") {
        p.integer = "0";
    } else if (s.pointPos <= 0) {
        p.integer = "0";
        // For 0.00015, pointPos -3 puts three zeros before "15": the fraction is "00015".
        p.fraction = std::string(std::size_t(-s.pointPos), '0') + s.digits;
    } else if (s.pointPos >= len) {
        // 1500 is "15" with pointPos 4, so two zeros are appended and the fraction stays empty.
        p.integer = s.digits + std::string(std::size_t(s.pointPos - len), '0');
    } else {
        p.integer = s.digits.substr(0, std::size_t(s.pointPos));
        p.fraction = s.digits.substr(std::size_t(s.pointPos));
    }
    return p;
}

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
    // Each 9 becomes 0 and carries to the left; when no other digit stops the carry, a 1 goes in
    // front: "999" becomes "1000".
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string groupIndian(const std::string& integer) {
    if (integer.size() <= 3)
        return integer;
    std::string head = integer.substr(0, integer.size() - 3);
    const std::string tail = integer.substr(integer.size() - 3);
    std::string out;
    // An odd head starts with a single digit so that the rest splits into pairs: "1234567" has the
    // head "1234" and gives "12,34,567", "123456" has "123" and gives "1,23,456".
    const std::size_t first = head.size() % 2 == 0 ? 2 : 1;
    out += head.substr(0, first);
    for (std::size_t i = first; i < head.size(); i += 2)
        out += ',' + head.substr(i, 2);
    return out + ',' + tail;
}

// Rounds |value| to `decimals` places, half away from zero; answers the digits and whether the
// result is zero.
std::string roundedAbs(double value, int decimals, NumberFormat::Grouping grouping, bool& isZero) {
    PlainDecimal p = plain(std::fabs(value));
    const auto places = std::size_t(std::max(decimals, 0));
    // The digits are joined without the point so that a carry can run from the fraction into the
    // integer: 9.995 at two places is "999", becomes "1000" and is split again as "10.00".
    std::string kept = p.integer + p.fraction.substr(0, std::min(places, p.fraction.size()));
    // Pads short fractions: the split below counts on exactly `places` digits at the end.
    kept += std::string(places - std::min(places, p.fraction.size()), '0');
    if (p.fraction.size() > places && p.fraction[places] >= '5')
        increment(kept);
    std::string integer = kept.substr(0, kept.size() - places);
    const std::string fraction = kept.substr(kept.size() - places);
    // Asked after rounding, so that -0.001 at two places counts as zero and loses its minus.
    isZero = kept.find_first_not_of('0') == std::string::npos;
    if (grouping == NumberFormat::Grouping::Indian)
        integer = groupIndian(integer);
    return places == 0 ? integer : integer + '.' + fraction;
}

} // namespace

QString NumberFormat::money(double amount, Grouping grouping, int decimals) {
    if (!std::isfinite(amount))
        return QStringLiteral("—");
    bool isZero = false;
    const std::string digits = roundedAbs(amount, decimals, grouping, isZero);
    const QString sign = (amount < 0 && !isZero) ? QStringLiteral("-") : QString();
    return sign + QStringLiteral("₹") + QString::fromStdString(digits);
}

QString NumberFormat::moneyReal(double amount) {
    if (!std::isfinite(amount))
        return QStringLiteral("—");
    if (amount < 0)
        return money(amount);
    return QStringLiteral("₹") + wholeOrReal(amount == 0 ? 0.0 : amount); // no "-0"
}

QString NumberFormat::moneyText(const QString& text) {
    const QString trimmed = text.trimmed();
    const std::string s = trimmed.toStdString();
    std::string_view digits(s);
    // from_chars() takes no leading plus, so one is removed; "+-5" and "++5" keep theirs and do
    // not read as numbers.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-' && digits[1] != '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be read: "4,500.00" stops at the comma and is shown as it was sent.
    const bool whole = !digits.empty() && res.ptr == digits.data() + digits.size();
    if (whole &&
        (res.ec == std::errc::result_out_of_range || (res.ec == std::errc() && !std::isfinite(value))))
        return QStringLiteral("—");
    // signbit() also catches "-0", which money() then shows as "₹0.00".
    if (whole && res.ec == std::errc() && std::signbit(value))
        return money(value);
    if (trimmed.startsWith(u'-'))
        return QStringLiteral("-₹") + trimmed.mid(1);
    return QStringLiteral("₹") + text;
}

QString NumberFormat::decimal(double value, int decimals, Grouping grouping) {
    if (!std::isfinite(value))
        return QStringLiteral("—");
    bool isZero = false;
    const std::string digits = roundedAbs(value, decimals, grouping, isZero);
    return ((value < 0 && !isZero) ? QStringLiteral("-") : QString()) + QString::fromStdString(digits);
}

QString NumberFormat::real(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const Shortest s = shortest(std::fabs(value));
    const int k = int(s.digits.size());
    // The point's position chooses the layout: 1e20 has n = 21 and is written out, 1e21 has n = 22
    // and takes an exponent; 1e-6 has n = -5 and is written out, 1e-7 has n = -6 and takes one.
    const int n = s.pointPos;
    std::string out;
    if (s.digits == "0") {
        out = "0.0";
    } else if (k <= n && n <= 21) {
        out = s.digits + std::string(std::size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out = s.digits.substr(0, std::size_t(n)) + '.' + s.digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        out = "0." + std::string(std::size_t(-n), '0') + s.digits;
    } else {
        const int e = n - 1;
        out = s.digits.substr(0, 1);
        if (k > 1)
            out += '.' + s.digits.substr(1);
        out += 'e';
        out += e < 0 ? '-' : '+';
        out += std::to_string(std::abs(e));
    }
    // Unlike `value < 0`, signbit() keeps the minus of negative zero: "-0.0".
    return (std::signbit(value) ? QStringLiteral("-") : QString()) + QString::fromStdString(out);
}

QString NumberFormat::number(const Json& value) {
    // Unsigned values are asked for first, so that those above the signed 64-bit range keep their
    // digits.
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Whole values within a double's exact integers in digits; others (and 1e21) as real().
        return std::fabs(d) < 9e15 ? wholeOrReal(d) : real(d);
    }
    return {};
}

QString NumberFormat::wholeOrReal(double value) {
    if (!std::isfinite(value) || std::floor(value) != value)
        return real(value);
    const std::string integer = plain(std::fabs(value)).integer;
    // Negative zero is not below 0, so it reads "0" here.
    return ((value < 0) ? QStringLiteral("-") : QString()) + QString::fromStdString(integer);
}
