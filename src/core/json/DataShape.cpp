/*
 * Tests whether a JSON value has a described shape. A factory fixes the kind, the member names and
 * the row rule, rowsCarrying() can add marks to a copy, and accepts() then judges values by kind.
 * Lists of rows are judged by isRecordList(), which asks isRowOf() about single rows. A named
 * member holding null counts as missing.
 */
#include "core/json/DataShape.h"

#include "core/json/Record.h"

#include <algorithm>
#include <utility>

namespace {

// The members the stores' list reading looks for, in its order.
const char* const kListMembers[] = {"data",  "transactions", "items",           "records",       "issues",
                                    "books", "categories",   "payment_history", "fee_structures"};

bool readsAsRecords(const Json& value, DataShape::Rows rows, const QStringList& marks) {
    if (value.is_array())
        return DataShape::isRecordList(value, rows, marks);
    if (!value.is_object())
        return false;
    // The first list member the readers take holds the rows; without one (a paging object
    // without rows, a message) the object is no list.
    for (const char* name : kListMembers) {
        // The first member that is an array decides alone: with an empty "data" and a filled
        // "items", only "data" is judged. A "data" that is no array is passed over.
        const auto it = value.find(name);
        if (it != value.end() && it->is_array())
            return DataShape::isRecordList(*it, rows, marks);
    }
    return false;
}

bool carries(const Json& object, const QString& name) {
    const auto it = object.find(toStd(name));
    return it != object.end() && !it->is_null();
}

// An id of blanks addresses no record.
bool isRowOf(const Json& row, DataShape::Rows rows, const QStringList& marks) {
    // This comes first so that the id and mark tests below see only objects.
    if (!DataShape::isRecord(row))
        return false;
    if (rows == DataShape::Rows::withId && Record::idOf(row).trimmed().isEmpty())
        return false;
    // One carried mark is enough, and without marks any record passes.
    return marks.isEmpty() || std::any_of(marks.cbegin(), marks.cend(),
                                          [&row](const QString& name) { return carries(row, name); });
}

// A number as a page shows it: digit groups ("4,50,000.00"), a rupee sign before it or a percent
// sign after it allowed.
bool isFigureText(const std::string& text) {
    // "₹4,50,000.00" is read as "450000.00" and "12.5%" as "12.5". Commas go wherever they stand,
    // so the grouping itself is not checked. A lone "₹" leaves nothing and is refused.
    QString figure = toQString(text).trimmed();
    if (figure.startsWith(u'₹'))
        figure.remove(0, 1);
    if (figure.endsWith(u'%'))
        figure.chop(1);
    figure.remove(u',');
    return !figure.isEmpty() && Record::number(Json(toStd(figure))).has_value();
}

bool isFlag(const Json& value) {
    if (value.is_boolean())
        return true;
    // Numbers compare by value, so 1.0 passes and 2 does not.
    if (value.is_number())
        return value == 0 || value == 1;
    if (!value.is_string())
        return false;
    const QString text = toQString(value.get<std::string>()).trimmed().toLower();
    return text == u"0" || text == u"1" || text == u"true" || text == u"false";
}

} // namespace

DataShape::DataShape(Kind kind, QStringList members, Rows rows, QStringList required)
    : _kind(kind)
    , _members(std::move(members))
    , _required(std::move(required))
    , _rows(rows) {}

DataShape DataShape::records(Rows rows) {
    return DataShape(Kind::records, {}, rows);
}

DataShape DataShape::view(QStringList members, QStringList required, Rows rows) {
    return DataShape(Kind::view, std::move(members), rows, std::move(required));
}

DataShape DataShape::recordsOr(QStringList members, Rows rows, QStringList required) {
    return DataShape(Kind::either, std::move(members), rows, std::move(required));
}

DataShape DataShape::typedView(std::initializer_list<Member> members, Rows rows) {
    // The names also go into _members and _required, but accepts() judges a typed view by _typed
    // alone. With no members given, _typed stays empty and the untyped rules apply, which then
    // take only an empty object.
    DataShape shape(Kind::view, {}, rows);
    for (const Member& member : members) {
        const QString name = QString::fromLatin1(member.name);
        shape._members << name;
        if (member.need == Need::required)
            shape._required << name;
        shape._typed.emplace_back(name, member.type, member.need);
    }
    return shape;
}

DataShape DataShape::single(Type type) {
    DataShape shape(Kind::value, {});
    shape._valueType = type;
    return shape;
}

// Works on a copy, so a shared shape keeps its own marks; marks set earlier are replaced in the
// copy, not extended.
DataShape DataShape::rowsCarrying(QStringList marks) const {
    DataShape shape = *this;
    shape._rowMarks = std::move(marks);
    return shape;
}

// `rows` and `marks` matter only for Type::records. Type::record takes even an empty object, which
// isRecord() refuses, and Type::list takes an array whatever its rows are.
bool DataShape::hasType(const Json& value, Type type, Rows rows, const QStringList& marks) {
    switch (type) {
    case Type::any:
        return true;
    case Type::figure:
        return (value.is_number() && Record::number(value).has_value()) ||
               (value.is_string() && isFigureText(value.get<std::string>()));
    case Type::text:
        return value.is_string() || value.is_number();
    case Type::flag:
        return isFlag(value);
    case Type::record:
        return value.is_object();
    case Type::records:
        return isRecordList(value, rows, marks);
    case Type::list:
        return value.is_array();
    case Type::structured:
        return value.is_structured();
    }
    return false;
}

// Each carried member must have its type, and a missing required one refuses the object at once.
// Members marked oneOf are counted as a group, whose result is known only after the loop.
bool DataShape::_acceptsTyped(const Json& value) const {
    if (!value.is_object())
        return false;
    bool anyCarried = false;
    bool oneOfAsked = false;
    bool oneOfCarried = false;
    for (const auto& [name, type, need] : _typed) {
        const bool present = carries(value, name);
        if (need == Need::oneOf) {
            oneOfAsked = true;
            oneOfCarried = oneOfCarried || present;
        }
        if (!present) {
            if (need == Need::required)
                return false;
            // A missing optional or oneOf member has no value to test.
            continue;
        }
        anyCarried = true;
        if (!hasType(*value.find(toStd(name)), type, _rows, _rowMarks))
            return false;
    }
    // If any member is marked oneOf, at least one of that group must be carried, and other members
    // do not make up for it. Otherwise one carried member of any need is enough, so an empty
    // object is refused.
    return oneOfAsked ? oneOfCarried : anyCarried;
}

// Neither {} nor {"id": null} is a record, since neither holds a value.
bool DataShape::isRecord(const Json& value) {
    return value.is_object() &&
           std::any_of(value.begin(), value.end(), [](const Json& member) { return !member.is_null(); });
}

bool DataShape::isRecordList(const Json& value, Rows rows) {
    return isRecordList(value, rows, {});
}

// An empty list passes. Without an id rule or marks, [5, {"title": "A"}] passes through its second
// row, while [5] is refused.
bool DataShape::isRecordList(const Json& value, Rows rows, const QStringList& marks) {
    // Readers skip a stray row among records; a list with rows but no record is no list of records.
    return value.is_array() &&
           (value.empty() || std::any_of(value.begin(), value.end(), [rows, &marks](const Json& row) {
                return isRowOf(row, rows, marks);
            }));
}

// Call this before accepts(), which refuses an array for a view. Only an empty array is changed;
// one with rows stays and is refused.
void DataShape::settle(Json& value) const {
    if (_kind == Kind::view && value.is_array() && value.empty())
        value = Json::object();
}

bool DataShape::accepts(const Json& value) const {
    switch (_kind) {
    case Kind::records:
        return readsAsRecords(value, _rows, _rowMarks);
    case Kind::view:
        if (!_typed.empty())
            return _acceptsTyped(value);
        if (!value.is_object())
            return false;
        // Under the id rule, each named member that is an array must be a proper row list. Members
        // that are missing or no array are not judged here.
        if (_rows == Rows::withId &&
            std::any_of(_members.cbegin(), _members.cend(), [&value, this](const QString& name) {
                const auto it = value.find(toStd(name));
                return it != value.end() && it->is_array() && !_isRowList(*it);
            }))
            return false;
        // Required names replace the test below: all of them must be carried, and the other
        // members may be missing.
        if (!_required.isEmpty())
            return std::all_of(_required.cbegin(), _required.cend(), [&value](const QString& name) {
                const auto it = value.find(toStd(name));
                return it != value.end() && !it->is_null();
            });
        // An empty object passes as a view without content, but one that has members and carries
        // none of the named ones, such as a lone message, is refused.
        return value.empty() ||
               std::any_of(_members.cbegin(), _members.cend(), [&value](const QString& name) {
                   const auto it = value.find(toStd(name));
                   return it != value.end() && !it->is_null();
               });
    case Kind::value:
        // Null is ruled out first because Type::any would take it.
        return !value.is_null() && hasType(value, _valueType, _rows, _rowMarks);
    case Kind::either:
        break;
    }
    // Only Kind::either gets here. A bare array is judged as the row list itself, and required
    // names do not apply to it.
    if (value.is_array())
        return _isRowList(value);
    if (!value.is_object())
        return false;
    bool holds = false;
    for (const QString& name : _members) {
        const auto it = value.find(toStd(name));
        if (it == value.end() || it->is_null()) {
            if (_required.contains(name))
                return false;
            continue;
        }
        // One carried member that is no row list refuses the whole object, even if the others are
        // fine.
        if (!_isRowList(*it))
            return false;
        holds = true;
    }
    // Stays false when no named member was carried, so an unrelated object is not taken for an
    // empty result.
    return holds;
}
