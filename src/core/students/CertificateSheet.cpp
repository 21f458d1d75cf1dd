/*
 * Builds the certificate's wording from a log record as a list of text runs with bold and
 * underline flags, together with the heading fields around it. read does all the reading and
 * chooses between the transfer and the character wording; title and plainText then work on the
 * finished Sheet and need no record. sheetDate serves both the issue date in the heading and the
 * leaving date in the paragraph, so the two print alike.
 */
#include "core/students/CertificateSheet.h"

#include "core/json/Record.h"
#include "core/students/CertificateIssue.h"
#include "core/utils/AppDateUtils.h"

#include <QLocale>

namespace {} // namespace

QString CertificateSheet::sheetDate(const QString& stored) {
    const QString text = stored.trimmed();
    // A stored placeholder dash counts as blank and never reaches the parser.
    if (text.isEmpty() || text == QLatin1String("—"))
        return QStringLiteral("—");
    const auto parsed = AppDateUtils::parse(text);
    if (!parsed)
        return stored;
    // The English locale fixes the month names whatever the system language: "2026-03-05" becomes
    // "05 Mar 2026", without the comma CertificateIssue::displayDate puts in.
    return QLocale(QLocale::English).toString(parsed->date(), QStringLiteral("dd MMM yyyy"));
}

CertificateSheet::Sheet CertificateSheet::read(const Json& record, const Json& school) {
    Sheet s;
    s.schoolName = Record::text(school, "name", QString()).toUpper();
    QStringList place;
    // Empty parts are dropped before joining, so a school with just one of the two gets no stray
    // comma.
    for (const char* key : {"city", "state"})
        if (const QString part = Record::text(school, key, QString()); !part.isEmpty())
            place << part;
    s.schoolLine = place.join(QStringLiteral(", "));
    s.typeText = Record::text(record, {"certificate_type", "type"}, CertificateIssue::transferType());
    s.transfer = CertificateIssue::isTransfer(s.typeText);
    s.number = Record::text(record, {"certificate_number"});
    s.admissionNumber = Record::text(record, {"student_adm"});
    // Kept as stored because it is also the fallback for the leaving date below; sheetDate formats
    // each on its own.
    const QString issueStored = Record::text(record, "issue_date", QString());
    s.issueDate = sheetDate(issueStored);
    const QString leavingStored = Record::text(record, "leaving_date", issueStored);
    const QString conduct = Record::text(record, {"academic_conduct", "conduct_rating"});

    std::vector<Run>& p = s.paragraph;
    // Both helpers append to s.paragraph through the reference, so the order of the calls below is
    // the printed order.
    auto plain = [&p](const QString& text) { p.push_back({text, false, false}); };
    auto bold = [&p](const QString& text) { p.push_back({text, true, false}); };
    plain(QStringLiteral("This is to certify that "));
    p.push_back({Record::text(record, {"student_name"}), true, true});
    plain(QStringLiteral(", Son / Daughter of Shri "));
    bold(Record::text(record, {"father_name"}));
    plain(QStringLiteral(" and Smt. "));
    bold(Record::text(record, {"mother_name"}));
    plain(QStringLiteral(", was a bonafide student of this institution in "));
    bold(Record::text(record, {"class_section"}));
    plain(QStringLiteral(".\n\n"));
    plain(QStringLiteral("1. Date of Birth according to the Admission Register is "));
    bold(Record::text(record, {"dob_formatted"}));
    // Without the words the sentence closes with a plain full stop instead of empty brackets.
    const QString words = Record::text(record, "dob_in_words", QString());
    plain(words.isEmpty() ? QStringLiteral(".\n") : QStringLiteral(" (") + words + QStringLiteral(").\n"));
    // The numbering continues from item 1 above, so each branch starts at 2; an item added before
    // the branch means renumbering both.
    if (s.transfer) {
        plain(QStringLiteral("2. Date of leaving the school: "));
        bold(sheetDate(leavingStored));
        plain(QStringLiteral(" on account of "));
        bold(Record::text(record, {"reason_for_leaving"}));
        plain(QStringLiteral(".\n"));
        plain(QStringLiteral("3. Academic Promotion Status: "));
        bold(Record::text(record, {"promotion_status"}));
        plain(QStringLiteral(".\n"));
        plain(QStringLiteral("4. Institutional dues status up to leaving: "));
        bold(Record::text(record, {"dues_status"}));
        plain(QStringLiteral(".\n"));
        plain(QStringLiteral("5. General conduct and moral character: "));
        bold(conduct);
        plain(QStringLiteral(".\n"));
    } else {
        plain(QStringLiteral("2. General conduct and moral character during student tenure was: "));
        bold(conduct);
        plain(QStringLiteral(".\n"));
        plain(QStringLiteral("3. To the best of our knowledge, he/she bears an exemplary moral character and "
                             "pleasant disposition.\n"));
    }
    return s;
}

QString CertificateSheet::title(const Sheet& sheet) {
    return QStringLiteral("Official ") + sheet.typeText + QStringLiteral(" (") + sheet.number + u')';
}

const QStringList& CertificateSheet::signatures() {
    static const QStringList list{QStringLiteral("Class Teacher"), QStringLiteral("Administrative Registrar"),
                                  QStringLiteral("Principal (with Seal)")};
    return list;
}

QString CertificateSheet::plainText(const Sheet& sheet) {
    QString text;
    for (const Run& run : sheet.paragraph)
        text += run.text;
    return text;
}
