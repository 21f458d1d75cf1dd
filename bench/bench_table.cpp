// Prints how long AppErpTable takes to take a list of rows and to repaint, for growing row counts.
// Both should stay nearly flat: cells are made only for the rows on screen.
#include "theme/AppTheme.h"
#include "widgets/AppErpTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>

#include <cstdio>

namespace {

JsonPtr makeRows(int n) {
    auto list = std::make_shared<Json>(Json::array());
    auto& array = list->get_ref<Json::array_t&>();
    array.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        array.push_back(Json{{"id", i},
                             {"admission_number", "ADM-" + std::to_string(100000 + i)},
                             {"name", "Student " + std::to_string(i)},
                             {"class", "Class " + std::to_string(i % 12 + 1)},
                             {"mobile", "98" + std::to_string(10000000 + i)},
                             {"status", i % 7 == 0 ? "Inactive" : "Active"}});
    }
    return list;
}

std::vector<AppTableColumn> makeColumns() {
    auto text = [](const char* key) {
        return [key](const Json& r) { return QString::fromStdString(r.value(key, std::string())); };
    };
    std::vector<AppTableColumn> cols;
    cols.push_back(AppTableColumn(QStringLiteral("Admission No"), 140)
                       .withCell([](const Json& r, const AppTableRowInfo&) {
                           return AppTableCell::twoLine(
                               QString::fromStdString(r.value("admission_number", std::string())),
                               QStringLiteral("Roll: ") + QString::number(r.value("id", 0)));
                       }));
    cols.push_back(AppTableColumn(QStringLiteral("Student"), 220).withText(text("name")));
    cols.push_back(AppTableColumn(QStringLiteral("Class"), 140).withText(text("class")));
    cols.push_back(AppTableColumn(QStringLiteral("Mobile"), 130).withText(text("mobile")).narrowHidden());
    cols.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell::badge(QString::fromStdString(r.value("status", std::string())));
        }));
    cols.push_back(
        AppTableColumn(QStringLiteral("Actions"), 130).withCell([](const Json&, const AppTableRowInfo&) {
            return AppTableCell::actions(
                {AppCellItem::view(QStringLiteral("View")), AppCellItem::edit(), AppCellItem::remove()});
        }));
    return cols;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    AppTheme::apply(app);

    std::printf("%10s %14s %14s %14s %14s\n", "rows", "setRows ms", "first paint ms", "repaint ms",
                "scrolled ms");
    for (const int n : {1000, 10000, 50000}) {
        const JsonPtr rows = makeRows(n);
        AppErpTable table(QStringLiteral("Student Registry"), makeColumns());
        table.setFillHeight(true);
        table.resize(1280, 800);
        table.show();
        QApplication::processEvents();

        QElapsedTimer t;
        t.start();
        table.setRows(rows);
        QApplication::processEvents();
        const double setMs = static_cast<double>(t.nsecsElapsed()) / 1e6;

        QPixmap target(table.size());
        t.restart();
        table.render(&target);
        const double firstMs = static_cast<double>(t.nsecsElapsed()) / 1e6;

        constexpr int repeats = 20;
        t.restart();
        for (int i = 0; i < repeats; ++i) {
            table.render(&target);
        }
        const double repaintMs = static_cast<double>(t.nsecsElapsed()) / 1e6 / repeats;

        // Filtered view of every other record, scrolled to the middle.
        std::vector<int> half;
        for (int i = 0; i < n; i += 2) {
            half.push_back(i);
        }
        table.setRows(rows, half);
        table.findChild<QWidget*>(QStringLiteral("tableBody"))
            ->findChild<QScrollBar*>(QStringLiteral("tableVerticalBar"))
            ->setValue(n * 54 / 4);
        t.restart();
        for (int i = 0; i < repeats; ++i) {
            table.render(&target);
        }
        const double scrolledMs = static_cast<double>(t.nsecsElapsed()) / 1e6 / repeats;
        std::printf("%10d %14.2f %14.2f %14.2f %14.2f\n", n, setMs, firstMs, repaintMs, scrolledMs);
    }
    return 0;
}
