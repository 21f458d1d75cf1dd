/*
 * Turns a student record, a school record and a given moment into the texts of an identity card,
 * and picks the students of a class for a bulk sheet. The front builds the header name first,
 * because the tile letter and watermark are cut from it, and takes its expiry from the validity
 * calculation. The back shares the same header name. Apart from the fixed instruction list nothing
 * is stored, so the result depends only on the arguments.
 */
#include "core/students/StudentIdCard.h"

#include "core/json/Record.h"
#include "core/students/StudentInitials.h"
#include "core/students/StudentPlacement.h"
#include "core/students/StudentRecord.h"
#include "core/utils/AppDateUtils.h"

#include <QLocale>

using SR = StudentRecord;

namespace {

QString dashIfEmpty(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QString schoolText(const Json& school, Record::Keys keys) {
    return SR::text(school, keys).trimmed();
}

// Same month and day `years` on; a day the month lacks rolls over into the next month.
QDate yearsOn(const QDate& date, int years) {
    // Counting from the first of the month keeps the starting date valid: 29 February 2024 one
    // year on is 1 February 2025 plus 28 days, which is 1 March 2025.
    const QDate first(date.year() + years, date.month(), 1);
    return first.addDays(date.day() - 1);
}

// A student still at the school: "Active" (also when the record has no status) or "Promoted".
bool isContinuing(const Json& student) {
    const QString status = SR::status(student).trimmed();
    return status.compare(QLatin1String("Active"), Qt::CaseInsensitive) == 0 ||
           status.compare(QLatin1String("Promoted"), Qt::CaseInsensitive) == 0;
}

// A record's "id" when it is a record, else the student's own key, as text.
} // namespace

QString StudentIdCard::Validity::text() const {
    if (expired)
        return QStringLiteral("⚠ EXPIRED");
    return QStringLiteral("Valid till: ") +
           QLocale(QLocale::English).toString(until.date(), QStringLiteral("dd MMM yyyy"));
}

QString StudentIdCard::headerName(const Json& school) {
    // Only a null name takes the default. A present but empty name stays empty, which is why the
    // front has its own letter for an empty header.
    const Json& name = Record::value(school, "name");
    return (name.is_null() ? QStringLiteral("School MorveskERP") : SR::textOf(name)).toUpper();
}

QString StudentIdCard::headerSubline(const Json& school) {
    QStringList parts;
    for (const char* key : {"city", "state"})
        if (const QString part = schoolText(school, {key}); !part.isEmpty())
            parts << part;
    return parts.isEmpty() ? QStringLiteral("AFFILIATED TO CBSE")
                           : parts.join(QStringLiteral(", ")).toUpper();
}

QString StudentIdCard::classSection(const Json& student) {
    const QString className = SR::className(student);
    const QString section = SR::sectionName(student);
    const QString shown = className.isEmpty() ? QStringLiteral("Class") : className;
    return section.isEmpty() ? shown : shown + QStringLiteral(" – ") + section;
}

StudentIdCard::Validity StudentIdCard::validity(const Json& student, const QDateTime& now) {
    Validity v;
    // The first key that is not null wins, so an empty "admission_date" hides "created_at" and
    // leads to the 365-day branch.
    const QString start = SR::text(student, {"admission_date", "created_at"});
    const auto parsed = start.isEmpty() ? std::nullopt : AppDateUtils::parse(start.trimmed());
    if (parsed) {
        // A time that is not local is moved to UTC before its day is taken, so the machine's time
        // zone does not shift the admission day.
        const QDate day = parsed->timeSpec() == Qt::LocalTime ? parsed->date() : parsed->toUTC().date();
        // Admitted 10 April 2022 and seen on 1 June 2025, a continuing student starts at 3 years
        // (10 April 2025), which has passed, so the loop below moves on to 10 April 2026. A
        // student who is not continuing stays at 1 year and expires after 10 April 2023.
        int years = 1;
        // A continuing student's card runs a year at a time from the admission day: it is valid
        // till the next anniversary.
        if (isContinuing(student) && now.date().isValid() && now.date().year() > day.year())
            years = now.date().year() - day.year();
        v.until = QDateTime(yearsOn(day, years), QTime(0, 0));
        while (isContinuing(student) && now > v.until)
            v.until = QDateTime(yearsOn(day, ++years), QTime(0, 0));
    } else {
        v.until = now.addSecs(365LL * 24 * 60 * 60);
    }
    // The comparison is strict, so the card still holds at the exact moment of "until". The loop
    // above uses the same test and must keep doing so, or a continuing student could show as
    // expired.
    v.expired = now > v.until;
    return v;
}

StudentIdCard::Front StudentIdCard::front(const Json& student, const Json& school, const QDateTime& now) {
    Front f;
    f.headerName = headerName(school);
    f.headerSubline = headerSubline(school);
    f.tileLetter = f.headerName.isEmpty() ? QStringLiteral("S") : f.headerName.left(1);
    f.watermark = f.headerName.section(u' ', 0, 0);
    f.name = SR::displayName(student);
    f.initials = StudentInitials::of(f.name, StudentInitials::Style::OneWordTwoLetters);
    f.fatherName = dashIfEmpty(SR::fatherOrGuardianName(student));
    f.rollNumber = dashIfEmpty(SR::rollNumber(student));
    f.classSection = classSection(student);
    const QString blood = SR::text(student, {"blood_group"});
    // A missing blood group reads "N/A", while a present empty text is shown as it is.
    f.bloodGroup = SR::has(student, {"blood_group"}) ? blood : QStringLiteral("N/A");
    f.mobile = dashIfEmpty(SR::mobile(student));
    f.admissionLine = u'*' + dashIfEmpty(SR::admissionNumber(student)) + u'*';
    f.validity = validity(student, now);
    return f;
}

StudentIdCard::Back StudentIdCard::back(const Json& school) {
    Back b;
    b.headerName = headerName(school);
    b.phone = schoolText(school, {"mobile_number", "phone"});
    b.website = schoolText(school, {"website"});
    QStringList parts;
    for (const char* key : {"address", "city", "state"})
        if (const QString part = schoolText(school, {key}); !part.isEmpty())
            parts << part;
    b.addressBlock = parts.join(QStringLiteral(",\n"));
    return b;
}

const QStringList& StudentIdCard::instructions() {
    static const QStringList lines{
        QStringLiteral("1. This card must be carried at all times within school premises."),
        QStringLiteral("2. If found, please return to the school office."),
        QStringLiteral("3. Loss of card must be reported immediately."),
        QStringLiteral("4. This card is non-transferable."),
        QStringLiteral("5. Misuse of this card will lead to disciplinary action."),
    };
    return lines;
}

bool StudentIdCard::listed(const Json& student, const Json& classId, const Json& sectionId) {
    return listed(StudentPlacement::of(student), Record::id(classId), Record::id(sectionId));
}

bool StudentIdCard::listed(const StudentPlacement& student, const QString& classText,
                           const QString& sectionText) {
    // Without a chosen class nobody is listed, not even students who have no class themselves. An
    // empty section text, checked next, means the whole class.
    if (!student.isRecord || classText.isEmpty() || student.classId != classText)
        return false;
    if (!sectionText.isEmpty() && student.sectionId != sectionText)
        return false;
    // The lower-case literals rely on StudentPlacement::of, which lower-cases the status and fills
    // in "active" when it is missing.
    return student.status == QLatin1String("active") || student.status == QLatin1String("promoted");
}

QString StudentIdCard::sheetTitle(const QString& classLabel, const QString& sectionLabel) {
    QString title = QStringLiteral("BULK STUDENT ID CARDS — ") + classLabel.toUpper();
    if (!sectionLabel.isEmpty())
        title += QStringLiteral(" — ") + sectionLabel.toUpper();
    return title;
}
