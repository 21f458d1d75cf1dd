/*
 * Turns JSON lists of classes, sections, subjects and schedules into CSV text plus a row count.
 * Each export opens a Document with the import's header for its kind, walks the list, skips
 * entries that are not objects or fall outside the class filter, and adds one line of cells per
 * remaining record. Cells are passed as references into the source records, with a shared null
 * standing for what is missing. The cell order in each export is matched to the import header by
 * hand, so the two have to change together.
 */
#include "core/academics/AcademicsCsvExportBuilder.h"

#include "core/academics/AcademicsCsvImportParser.h"
#include "core/academics/ScheduleFields.h"
#include "core/json/Record.h"
#include "core/utils/CsvWriter.h"

#include <QStringList>

#include <initializer_list>
#include <vector>

using F = ScheduleFields;
using Kind = AcademicsCsvImportParser::Kind;

namespace {

// One static null lets the lookups below return a reference even when nothing is found; a local
// value would dangle.
const Json& nullValue() {
    static const Json none;
    return none;
}

// `Record::value` of the record under `key` when it is a record.
const Json& subValueOf(const Json& record, const char* key, Record::Keys keys) {
    const Json* sub = F::sub(record, key);
    return sub ? Record::value(*sub, keys) : nullValue();
}

// The result refers to one of the values passed in, not to the list, so it stays valid as long as
// the source record does. Null alone is passed over: an empty string counts as a value and ends
// the search.
const Json& firstOf(std::initializer_list<std::reference_wrapper<const Json>> values) {
    for (const Json& value : values)
        if (!value.is_null())
            return value;
    return nullValue();
}

// A value as a quoted cell: texts as they are, numbers and booleans in their bare form; a missing
// value stays an empty cell.
QString quotedField(const Json& value) {
    // Null gives a cell without quotes, while an empty string goes through quote() like other
    // texts.
    if (value.is_null())
        return {};
    if (value.is_string())
        return CsvWriter::quote(toQString(value.get<std::string>()));
    // A list or object is written as its JSON text, so that it still fills exactly one cell.
    if (value.is_structured())
        return CsvWriter::quote(toQString(value.dump()));
    return CsvWriter::quote(CsvWriter::field(value));
}

// An export in the import's column order, its header line written as the import's template.
struct Document {
    // The header comes straight from the import parser, which keeps both sides on the same column
    // names.
    explicit Document(Kind kind)
        : csv(AcademicsCsvImportParser::header(kind), CsvWriter::Header::Plain) {}

    // Texts quoted, numbers bare, nothing empty.
    void add(std::initializer_list<std::reference_wrapper<const Json>> cells) {
        // The raw values go to the writer, which decides the quoting per type; addQuoted() below
        // settles it beforehand and hands over finished fields.
        csv.addRow(std::vector<Json>(cells.begin(), cells.end()));
        ++rows;
    }
    // Every value quoted, numbers included.
    void addQuoted(std::initializer_list<std::reference_wrapper<const Json>> cells) {
        QStringList fields;
        for (const Json& cell : cells)
            fields << quotedField(cell);
        csv.addFields(fields);
        ++rows;
    }

    // The count covers record lines only, not the header, so an empty list gives the header text
    // and 0.
    AcademicsCsvExportBuilder::Csv done() { return {csv.text(), rows}; }

    CsvWriter csv;
    int rows = 0;
};

bool inClass(const Json& record, const Json& classFilter) {
    if (classFilter.is_null())
        return true;
    // Once a filter is set, a record without a "class_id" is left out. Ids are compared in their
    // text form, so a difference in JSON type alone need not separate them.
    return F::has(record, "class_id") && F::idText(record["class_id"]) == F::idText(classFilter);
}

// The class name of a section or subject: the class record with the same id (as text), else the
// row's own "school_class" record's "class_name", else its "class_name".
const Json& className(const Json& record, const Json& classes) {
    if (F::has(record, "class_id") && classes.is_array()) {
        const QString id = F::idText(record["class_id"]);
        // The first class with the id settles the name, even if that record holds none: the row's
        // own fields are tried only when no class matches.
        for (const Json& cls : classes)
            if (cls.is_object() && F::has(cls, "id") && F::idText(cls["id"]) == id)
                return Record::value(cls, {"class_name", "name"});
    }
    return firstOf(
        {subValueOf(record, "school_class", {"class_name"}), Record::value(record, {"class_name"})});
}

} // namespace

// A value that is not an array is treated like an empty list: the result is the header with no
// rows.
AcademicsCsvExportBuilder::Csv AcademicsCsvExportBuilder::classes(const Json& classes) {
    Document doc(Kind::Classes);
    if (classes.is_array())
        for (const Json& cls : classes) {
            if (!cls.is_object())
                continue;
            // Four cells in the order of the Classes header; alternative key names are listed by
            // preference.
            doc.add({Record::value(cls, {"class_name", "name"}), Record::value(cls, {"class_code", "code"}),
                     Record::value(cls, {"sort_order"}), Record::value(cls, {"status"})});
        }
    return doc.done();
}

AcademicsCsvExportBuilder::Csv AcademicsCsvExportBuilder::sections(const Json& sections, const Json& classes,
                                                                   const Json& classFilter) {
    Document doc(Kind::Sections);
    if (sections.is_array())
        for (const Json& section : sections) {
            if (!section.is_object() || !inClass(section, classFilter))
                continue;
            // The class is written by name, because the import reads a class text and not an id.
            doc.add({className(section, classes), Record::value(section, {"section_name", "name"}),
                     Record::value(section, {"status"})});
        }
    return doc.done();
}

AcademicsCsvExportBuilder::Csv AcademicsCsvExportBuilder::subjects(const Json& subjects, const Json& classes,
                                                                   const Json& classFilter) {
    Document doc(Kind::Subjects);
    if (subjects.is_array())
        for (const Json& subject : subjects) {
            if (!subject.is_object() || !inClass(subject, classFilter))
                continue;
            // A "teacher" record decides the name on its own, even when it has none; the flat
            // "teacher_name" is read only when no such record exists.
            const Json& teacher = F::sub(subject, "teacher") ? subValueOf(subject, "teacher", {"name"})
                                                             : Record::value(subject, {"teacher_name"});
            // Nine cells in the order of the Subjects header, with the teacher in the eighth
            // place.
            doc.add({className(subject, classes), Record::value(subject, {"type", "category"}),
                     Record::value(subject, {"format", "subject_format"}),
                     Record::value(subject, {"subject_name", "name"}),
                     Record::value(subject, {"subject_code", "code"}), Record::value(subject, {"full_marks"}),
                     Record::value(subject, {"passing_marks"}), teacher, Record::value(subject, {"status"})});
        }
    return doc.done();
}

AcademicsCsvExportBuilder::Csv AcademicsCsvExportBuilder::schedules(const Json& schedules) {
    Document doc(Kind::Schedules);
    if (schedules.is_array())
        for (const Json& entry : schedules) {
            if (!entry.is_object())
                continue;
            // Here the flat names come first and the nested records are the fallback, the reverse
            // of the teacher in subjects(). Every present value is quoted, as in the sample lines
            // of the schedule template.
            doc.addQuoted(
                {firstOf({Record::value(entry, {"class_name"}),
                          subValueOf(entry, "school_class", {"class_name", "name"})}),
                 firstOf({Record::value(entry, {"section_name"}),
                          subValueOf(entry, "section", {"section_name", "name"})}),
                 Record::value(entry, {"day_of_week"}), Record::value(entry, {"period_name", "period"}),
                 firstOf({Record::value(entry, {"subject_name"}),
                          subValueOf(entry, "subject", {"subject_name", "name"})}),
                 firstOf({Record::value(entry, {"teacher_name"}), subValueOf(entry, "teacher", {"name"})}),
                 Record::value(entry, {"start_time"}), Record::value(entry, {"end_time"}),
                 Record::value(entry, {"room_no"}), Record::value(entry, {"status"}),
                 Record::value(entry, {"notes"})});
        }
    return doc.done();
}
