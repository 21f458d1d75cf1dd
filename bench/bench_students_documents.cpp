// The students screen's documents over a school of 50,000 students: the printable directory page
// and the "Copy Table" text of every student, the issuing page's search and the bulk ID cards'
// class choice over the whole list, and the painting of one screenful of ID card pairs. Each
// figure is the min and median of several runs and its ratio to a baseline measured in the same
// run: one plain pass over the list reading each record's "id".
#include "BenchText.h"
#include "BenchTiming.h"
#include "core/json/Record.h"
#include "core/students/CertificateIssue.h"
#include "core/students/StudentDirectoryPrint.h"
#include "core/students/StudentIdCard.h"
#include "screens/students/DirectorySheetPainter.h"
#include "screens/students/IdCardGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kStudents = 50000;
constexpr int kClasses = 12;
constexpr int kRuns = 7;

using bench::text;

// Unlike a list with mixed shapes, each record here has the same flat fields, derived from i
// alone.
Json student(int i) {
    Json s = Json::object();
    s["id"] = i + 1;
    s["admission_number"] = "ADM-" + std::to_string(100000 + i);
    s["name"] = "Student " + text(12, i);
    s["father_name"] = "Father " + text(14, i + 1);
    s["roll_number"] = 1 + i % 60;
    // The LL suffix keeps the sum in 64 bits; the value is too large for a 32-bit int.
    s["phone"] = 9800000000LL + i;
    s["class_id"] = 1 + i % kClasses;
    s["class_name"] = "Class " + std::to_string(1 + i % kClasses);
    s["section_name"] = std::string(1, char('A' + i % 4));
    s["status"] = i % 10 == 0 ? "Inactive" : "Active";
    // The day runs from 10 to 27 (i = 17 gives 27, i = 18 gives 10 again), so it has two digits
    // without padding and exists in the month.
    s["dob"] = "2012-05-" + std::to_string(10 + i % 18);
    return s;
}

bench::Figures measure(const std::function<void()>& run) {
    return bench::measureCalls(kRuns, run);
}

void report(const char* what, const bench::Figures& f, const bench::Figures& baseline) {
    bench::printFigure(what, f, &baseline);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Json list = Json::array();
    for (int i = 0; i < kStudents; ++i)
        list.push_back(student(i));
    // These pointers lead into the list's own storage, so the list must not grow or shrink from
    // here on.
    std::vector<const Json*> rows;
    for (const Json& s : list)
        rows.push_back(&s);

    // Collects a part of most results and is printed at the end, so that the compiler cannot drop
    // the measured work as unused.
    std::size_t sink = 0;
    const bench::Figures baseline = measure([&] {
        for (const Json& s : list)
            sink += static_cast<std::size_t>(Record::idOf(s).size());
    });
    report("baseline: one pass reading each id", baseline, baseline);

    // The time is taken once, so every run and every document carries the same one.
    const StudentDirectoryPrint::Page page{"Morvesk Academy", "2025-2026", QDateTime::currentDateTime(),
                                           "https://example.org/school/students", QString()};
    report("directory page (HTML) of every student",
           measure([&] { sink += static_cast<std::size_t>(StudentDirectoryPrint::html(rows, page).size()); }),
           baseline);
    report("directory \"Copy Table\" of every student", measure([&] {
               sink += static_cast<std::size_t>(StudentDirectoryPrint::copyText(rows, page).size());
           }),
           baseline);
    // The text is in lower case while the records hold "ADM-" in capitals. Apart from case it
    // occurs in the numbers ADM-123400 to ADM-123499, which are 100 of the students.
    report("issuing search \"adm-1234\" over the list", measure([&] {
               for (const Json& s : list)
                   sink += CertificateIssue::listed(s, Json(), Json(), QStringLiteral("adm-1234")) ? 1 : 0;
           }),
           baseline);
    // Class 5 belongs to the records with i % 12 == 4, which are 4,167 of the 50,000.
    report("bulk ID cards: students of one class", measure([&] {
               for (const Json& s : list)
                   sink += StudentIdCard::listed(s, Json(5), Json()) ? 1 : 0;
           }),
           baseline);

    std::vector<const Json*> first(rows.begin(), rows.begin() + 300);
    report("directory preview of 300 rows (laid out)", measure([&] {
               QTextDocument document;
               // Only 300 rows are passed in, together with the size of the whole list as the
               // total.
               document.setHtml(StudentDirectoryPrint::html(first, page, kStudents));
               document.setTextWidth(820);
               // QTextDocument lays itself out when its size is needed, so asking for the height
               // brings the layout into the measured time. The document is new in each run, so no
               // earlier layout is reused.
               sink += static_cast<std::size_t>(document.size().height());
           }),
           baseline);
    std::vector<const Json*> thousands(rows.begin(), rows.begin() + 2000);
    report("directory of 2,000 rows printed to PDF", measure([&] {
               // The PDF goes to memory, which keeps the disk out of the figure. The buffer is
               // declared before the writer and so outlives it.
               QBuffer buffer;
               QPdfWriter writer(&buffer);
               sink += static_cast<std::size_t>(DirectorySheetPainter::paint(writer, thousands, page));
           }),
           baseline);

    std::vector<Json> cards;
    for (const Json& s : list)
        if (StudentIdCard::listed(s, Json(5), Json()))
            cards.push_back(s);
    // Taking the smaller of the two sizes means that resize can only cut the list; a shorter class
    // would otherwise be filled up with null records.
    cards.resize(std::min<std::size_t>(cards.size(), 60));
    IdCardGrid grid;
    grid.resize(880, 900);
    grid.setCards(cards, Json{{"name", "Morvesk Academy"}, {"city", "Pune"}}, QDateTime::currentDateTime());
    // The image has the size of the grid and is created once, as is the grid with its cards, so
    // the runs measure the painting and not the setting up.
    QImage image(880, 900, QImage::Format_ARGB32_Premultiplied);
    report("ID card sheet: one screen of a class of 60", measure([&] {
               QPainter painter(&image);
               grid.render(&painter);
           }),
           baseline);
    std::printf("(checksum %zu)\n", sink);
    return 0;
}
