#include "screens/staff/StaffCsv.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/CsvReader.h"
#include "core/utils/CsvWriter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "widgets/AppToast.h"
#include "widgets/CsvImportDialog.h"
#include "widgets/OutcomeToast.h"
#include "widgets/TextPreviewDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

using RecordFields::fieldText;

namespace StaffCsv {

namespace {

const QString kStaffImportFailed = QStringLiteral("Staff import failed");

QString cellAt(const QStringList& cells, int index) {
    return index < cells.size() ? cells[index].trimmed() : QString();
}

double salaryOf(const QString& cell) {
    QString digits = cell;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0.0;
}

QString orDefault(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

} // namespace

Json parseStaff(const QString& text) {
    Json records = Json::array();
    std::vector<QStringList> lines = CsvReader::readTexts(text);
    if (lines.empty())
        return records;
    std::size_t first = 0;
    const QString head = lines.front().join(QLatin1Char(',')).toLower();
    if (head.contains(QLatin1String("name")) || head.contains(QLatin1String("mobile")) ||
        head.contains(QLatin1String("designation")))
        first = 1;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const QStringList& cells = lines[i];
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return c.trimmed().isEmpty(); }))
            continue;
        Json r = Json::object();
        r["name"] = toStd(cellAt(cells, 0));
        r["father_husband_name"] = toStd(cellAt(cells, 1));
        r["mobile"] = toStd(cellAt(cells, 2));
        r["alternate_mobile"] = toStd(cellAt(cells, 3));
        r["email"] = toStd(cellAt(cells, 4));
        r["address"] = toStd(cellAt(cells, 5));
        r["designation"] = toStd(orDefault(cellAt(cells, 6), QStringLiteral("Teacher")));
        r["department"] = toStd(orDefault(cellAt(cells, 7), QStringLiteral("Academics")));
        r["joining_date"] = toStd(cellAt(cells, 8));
        r["salary"] = salaryOf(cellAt(cells, 9));
        r["qualification"] = toStd(cellAt(cells, 10));
        r["status"] = toStd(orDefault(cellAt(cells, 11), QStringLiteral("Active")));
        if (cellAt(cells, 0).isEmpty() || cellAt(cells, 2).isEmpty())
            continue;
        records.push_back(std::move(r));
    }
    return records;
}

QString staffSample() {
    return QStringLiteral(
        "Name,Father / Husband Name,Mobile,Alternate Mobile,Email,Address,Designation,Department,Joining "
        "Date "
        "(YYYY-MM-DD),Salary,Qualification,Status\n"
        "Hosvar Drusk,Tormik Drusk,9876543210,9876543211,hosvar.drusk@example.org,\"123 MG Road, "
        "Delhi\",Teacher,Academics,2024-04-01,35000,B.Ed,Active\n"
        "Nerys Varlo,Ulvan Varlo,9988776655,,nerys.varlo@example.org,\"45 Park Street, "
        "Mumbai\",Principal,Administration,2023-06-01,75000,\"M.A., B.Ed\",Active");
}

QString directoryCsv(const std::vector<Json>& rows) {
    CsvWriter csv({QStringLiteral("Employee ID"), QStringLiteral("Name"),
                   QStringLiteral("Father/Husband Name"), QStringLiteral("Mobile"),
                   QStringLiteral("Alternate Mobile"), QStringLiteral("Email"), QStringLiteral("Designation"),
                   QStringLiteral("Department"), QStringLiteral("Joining Date"),
                   QStringLiteral("Qualification"), QStringLiteral("Salary"), QStringLiteral("Address"),
                   QStringLiteral("Status")},
                  CsvWriter::Header::Plain);
    for (const Json& r : rows) {
        const auto text = [&r](std::initializer_list<std::string_view> keys) {
            return CsvWriter::quote(fieldText(r, keys, QString()));
        };
        const Json& date = Record::value(r, {"joining_date", "doj"});
        const QString joined = AppDateUtils::formatInputDate(date, QString()).trimmed();
        // A stored number is written bare as stored; a text bare only when it is a number.
        const Json& pay = Record::value(r, {"salary", "basic_salary"});
        const QString salary = pay.is_null() ? QString()
                               : pay.is_number()
                                   ? CsvWriter::field(pay)
                                   : CsvWriter::field(CsvWriter::Cell{Record::textOf(pay, QString()), true});
        csv.addFields({text({"employee_id"}), text({"name"}), text({"father_husband_name", "father_name"}),
                       text({"mobile", "phone"}), text({"alternate_mobile", "alt_mobile"}), text({"email"}),
                       text({"designation"}), text({"department"}), CsvWriter::quote(joined),
                       text({"qualification"}), salary, text({"address"}), text({"status"})});
    }
    return csv.text();
}

namespace {

QString& sampleFolder() {
    static QString folder;
    return folder;
}

} // namespace

void setSampleFolder(const QString& folder) {
    sampleFolder() = folder;
}

QString writeSample(const QString& fileName, const QString& text) {
    const QString folder = sampleFolder().isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                               : sampleFolder();
    if (folder.isEmpty())
        return QStringLiteral("It could not be saved: this computer has no Downloads folder.");
    const QString path = QDir(folder).filePath(fileName);
    if (!QDir(folder).exists())
        return QStringLiteral("It could not be saved to ") + path +
               QStringLiteral(": the folder does not exist.");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 ||
        !file.flush())
        return QStringLiteral("It could not be saved to ") + path + QStringLiteral(": ") +
               file.errorString() + u'.';
    return {};
}

void offerSample(QWidget* where, QPlainTextEdit* area, const QString& fileName, const QString& text,
                 const QString& label) {
    const QString failure = writeSample(fileName, text);
    QApplication::clipboard()->setText(text);
    area->setPlainText(text);
    if (!where)
        return;
    if (failure.isEmpty())
        AppToast::show(where, label + QStringLiteral(" downloaded & loaded into file chooser!"),
                       AppToast::Kind::Info);
    else
        AppToast::show(where, label + QStringLiteral(" loaded into the editor. ") + failure,
                       AppToast::Kind::Error);
}

AppModalDialog* exportDirectory(QWidget* context, const std::vector<Json>& rows) {
    const QString csv = directoryCsv(rows);
    TextPreviewDialog::Options o;
    o.context = context;
    o.name = QStringLiteral("exportStaffCsv");
    o.title = QStringLiteral("Export Staff Directory to CSV");
    o.subtitle =
        QString::number(rows.size()) + QStringLiteral(" staff records exported (1:1 website schema)");
    o.notice = QStringLiteral("Staff directory CSV has been generated and copied to clipboard!");
    o.caption = QStringLiteral("CSV Content Preview (13 Columns):");
    o.text = csv;
    o.shown = csv.left(1500);
    o.copyOnOpen = true;
    o.closeOnConfirm = false;
    o.copiedNotice = QStringLiteral("Staff directory CSV copied to clipboard!");
    o.maxWidth = 540;
    return TextPreviewDialog::show(o);
}

AppModalDialog* showStaffImport(QWidget* context, SchoolDataProvider& store) {
    SchoolDataProvider* s = &store;
    QPointer<QWidget> where(context);
    CsvImportDialog::Options o;
    o.context = context;
    o.title = QStringLiteral("Import Staff via CSV");
    o.confirmText = QStringLiteral("Upload & Import");
    o.maxWidth = 540;
    o.templateHeading = QStringLiteral("Need a sample CSV template?");
    o.templateText = QStringLiteral(
        "Upload a CSV file containing staff records. Unique mobile and email are required for each member.");
    o.onSample = [where](QPlainTextEdit* area) {
        offerSample(where, area, QStringLiteral("staff_import_sample.csv"), staffSample(),
                    QStringLiteral("Sample CSV template"));
    };
    o.placeholder = QStringLiteral("Paste or edit staff CSV rows here...");
    o.fieldNote = QStringLiteral("Supported format: .csv. Ensure columns match the sample template.");
    o.updateText = QStringLiteral(
        "Update existing staff record if a member with matching mobile or email already exists.");
    o.hasRows = [](const QString& text) { return !parseStaff(text).empty(); };
    o.onImport = [s, where](QString text, bool update) {
        if (!where)
            return;
        Json records = parseStaff(text);
        const int count = static_cast<int>(records.size());
        QCoro::connect(s->staff().importStaff(std::move(records), update), where.data(),
                       [where, count](const StoreResult& result) {
                           if (!where)
                               return;
                           if (result.isRefused()) {
                               OutcomeToast::show(where, result, {{}, {}, kStaffImportFailed});
                               return;
                           }
                           AppToast::show(where, QStringLiteral("Successfully imported ") +
                                                     QString::number(count) +
                                                     QStringLiteral(" staff records!"));
                       });
    };
    return CsvImportDialog::show(o);
}

} // namespace StaffCsv
