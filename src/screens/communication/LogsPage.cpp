/*
 * Lists sent messages with their delivery results, and offers filters, a detail dialog and a CSV
 * export. The three filter boxes work twice: load() passes their values to the store, and
 * _filter() applies them again to the list already held, so a changed box acts at once without a
 * request. A loaded list goes through _show() to the search, which owns the current list, and
 * _filter() then leaves in _rows the indices that the table shows and the export writes. List and
 * _rows belong together, so a new list must be followed by _filter().
 */
#include "screens/communication/LogsPage.h"

#include "core/communication/CommunicationRules.h"
#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/CommunicationStore.h"
#include "screens/communication/CommunicationScreen.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/DetailParts.h"
#include "widgets/page/FilterCard.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace CommunicationRules;

namespace {

// "Internal" is the stored value and "Portal Message" its wording on screen. The detail dialog
// takes its text from this pill, so both places read the same.
AppCellItem logTypePill(const QString& type) {
    if (type == QLatin1String("Internal"))
        return StatusPill::solidCell(QStringLiteral("Portal Message"), Tone::Indigo);
    if (type == QLatin1String("Email"))
        return StatusPill::solidCell(type, Tone::Sky);
    if (type == QLatin1String("WhatsApp"))
        return StatusPill::solidCell(type, Tone::Green);
    if (type == QLatin1String("SMS"))
        return StatusPill::solidCell(type, Tone::Grey);
    return StatusPill::cell(type, Tone::Neutral);
}

AppCellItem logStatusPill(const QString& status) {
    const Tone tone = status == QLatin1String("Completed")    ? Tone::Green
                      : status == QLatin1String("Processing") ? Tone::Amber
                      : status == QLatin1String("Failed")     ? Tone::Red
                                                              : Tone::Grey;
    return StatusPill::cell(status, tone);
}

// The "all" entry comes first and has an empty value. _filter() reads that value as "no
// condition", and resetFilters() relies on it being at index 0.
JsonComboBox* filterBox(QWidget* parent, const QString& name, const QString& all,
                        const std::vector<std::pair<QString, QString>>& entries) {
    auto* box = new JsonComboBox(parent);
    box->setObjectName(name);
    box->setStyleSheet(FormField::controlStyle());
    box->addEntry(all, "");
    for (const auto& [label, value] : entries)
        box->addEntry(label, toStd(value));
    return box;
}

// One list for the whole run, so each call returns the same pointer and an empty state costs no
// new allocation.
JsonPtr emptyList() {
    static const JsonPtr empty = std::make_shared<const Json>(Json::array());
    return empty;
}

} // namespace

LogsPage::LogsPage(CommunicationScreen& screen)
    : ModulePage(screen, QStringLiteral("logs"), QStringLiteral("Communication Logs"),
                 QStringLiteral("Track delivery history and status of all outbound school messages."), 16)
    , _search(
          [](const Json& r) {
              return QStringList{Record::text(r, "subject", {}), Record::text(r, "message", {}),
                                 Record::text(r, "category", {}), Record::text(r, "type", {}),
                                 Record::text(r, "sent_by", {})}
                  .join(u'\n');
          },
          false, RowFilter::Policy::swapWhenReady) {
    // Draws the table when the keys of a new list are finished after _show() has returned.
    _search.setOnReady([this] { _filter(); });
    _search.releaseWhileHidden(this);
    using PageParts::ButtonLook;
    auto* exportButton = PageParts::button(QStringLiteral("commLogsExport"), QStringLiteral("Export CSV"),
                                           QStringLiteral("download"), ButtonLook::Outlined, {});
    connect(exportButton, &QPushButton::clicked, this, [this] { exportCsv(); });
    auto* send = PageParts::button(QStringLiteral("commLogsSend"), QStringLiteral("Send New Message"),
                                   QStringLiteral("send"), ButtonLook::Filled, {});
    // this-> is needed here, since the plain name would mean the constructor's parameter.
    connect(send, &QPushButton::clicked, this,
            [this] { this->screen().showSubpage(QStringLiteral("send")); });
    header()->setExtraActions({exportButton, send});

    // Built top-down, each part in its place before it is filled.
    auto* body = new QWidget(this);
    setBody(body);
    auto* column = new QVBoxLayout(body);
    _column = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    _failure = new LoadFailureBanner(QStringLiteral("commLogsLoadFailure"),
                                     [this] { QCoro::connect(load(), this, [] {}); });
    column->addWidget(_failure);

    auto* filters = new FilterCard(QStringLiteral("commLogsFilters"), 750, body);
    column->addWidget(filters);
    _type = filterBox(filters, QStringLiteral("commLogsType"), QStringLiteral("All Types"),
                      {{QStringLiteral("Internal / Portal"), QStringLiteral("Internal")},
                       {QStringLiteral("Email"), QStringLiteral("Email")},
                       {QStringLiteral("SMS"), QStringLiteral("SMS")},
                       {QStringLiteral("WhatsApp"), QStringLiteral("WhatsApp")}});
    std::vector<std::pair<QString, QString>> categoryEntries;
    // Label and value are the same text, so a chosen category is compared with the records exactly
    // as it is shown.
    for (const QString& c : categories())
        categoryEntries.push_back({c, c});
    _category = filterBox(filters, QStringLiteral("commLogsCategory"), QStringLiteral("All Categories"),
                          categoryEntries);
    _status = filterBox(filters, QStringLiteral("commLogsStatus"), QStringLiteral("All Status"),
                        {{QStringLiteral("Pending"), QStringLiteral("Pending")},
                         {QStringLiteral("Processing"), QStringLiteral("Processing")},
                         {QStringLiteral("Completed"), QStringLiteral("Completed")},
                         {QStringLiteral("Failed"), QStringLiteral("Failed")}});
    for (JsonComboBox* box : {_type, _category, _status}) {
        // Connected only after filterBox() has added the entries. The first entry added to an
        // empty combo box moves its index from -1 to 0 and emits this signal, and _filter() needs
        // all three boxes and the table, which do not exist at that point.
        connect(box, &QComboBox::currentIndexChanged, this, [this] { _filter(); });
        filters->addField(box, {}, 1);
    }
    // The Filter button asks the store again with the chosen values, while a change in a box only
    // narrows the list at hand. Reset clears the boxes and the search text, then loads too.
    filters->setButtons({QStringLiteral("commLogsFilter"), QStringLiteral("Filter"),
                         QStringLiteral("filter_list"), [this] { QCoro::connect(load(), this, [] {}); }},
                        {QStringLiteral("commLogsReset"), QStringLiteral("Reset"), QStringLiteral("refresh"),
                         [this] { resetFilters(); }});

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Date & Time"), 130)
            .withCell([](const Json& r, const AppTableRowInfo&) {
                const QString time = Record::text(r, "time_formatted", {});
                AppCellItem date =
                    AppCellItem::label(Record::textOf(Record::value(r, "date_formatted"))).bold();
                // Without a time the cell has one line, so no blank second line is left under the
                // date.
                if (time.isEmpty())
                    return AppTableCell(date);
                return AppTableCell::twoLine(
                    date, AppCellItem::label(time).withSize(11).withColor(QColor(AppColors::slate500)));
            }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Type"), 140).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                logTypePill(Record::textOf(Record::value(r, "type"), QStringLiteral("Internal"))));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Category"), 140).narrowHidden().withText([](const Json& r) {
            return Record::textOf(Record::value(r, "category"), QStringLiteral("General"));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Subject/Message"), 220)
            .withCell([](const Json& r, const AppTableRowInfo&) {
                const QString subject = Record::text(r, "subject", {});
                AppCellItem message = AppCellItem::label(messagePreview(Record::text(r, "message", {}), 50))
                                          .withColor(QColor(AppColors::slate500));
                // The subject is the bold first line, cut with a limit of 30, above the message
                // with a limit of 50. Without a subject the message stands alone.
                if (subject.isEmpty())
                    return AppTableCell(message);
                return AppTableCell::twoLine(AppCellItem::label(messagePreview(subject, 30)).bold(), message);
            }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Recipients"), 100)
                          .mediumHidden()
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(
                                  Record::text(r, "total_recipients", QStringLiteral("0")),
                                  QColor(AppColors::slate100), QColor(AppColors::slate700)));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Success/Failed"), 130)
            .narrowHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) {
                const QString failed = Record::text(r, "failed", QStringLiteral("0"));
                // The shown text and the colour are read separately: a count above 0 is red, while
                // 0, an absent value or one that is not a number counts as 0 and stays grey.
                const bool anyFailed = Record::number(Record::value(r, "failed")).value_or(0) > 0;
                return AppTableCell::row(
                    {AppCellItem::label(QStringLiteral("✓ ") +
                                        Record::text(r, "successful", QStringLiteral("0")))
                         .withColor(QColor(AppColors::green600)),
                     AppCellItem::label(QStringLiteral(" / ")).withColor(QColor(AppColors::slate400)),
                     AppCellItem::label(QStringLiteral("✗ ") + failed)
                         .withColor(QColor(anyFailed ? AppColors::red600 : AppColors::slate400))},
                    0);
            }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 120).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(
                logStatusPill(Record::textOf(Record::value(r, "status"), QStringLiteral("Completed"))));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Sent By"), 170)
                          .mediumHidden()
                          .narrowHidden()
                          .withText([](const Json& r) {
                              return Record::textOf(Record::value(r, "sent_by"), QStringLiteral("System"));
                          }));
    columns.push_back(RecordActions::columnOf(
        70, Qt::AlignCenter, [this](const Json& record, int) -> std::vector<AppCellItem> {
            // The action captures its own copy of the record, so the details can still be opened
            // from it after the list has been replaced.
            return {
                AppCellItem::view(QStringLiteral("View Details"), [this, record] { showDetail(record); })};
        }));
    _table = new AppErpTable(QStringLiteral("Outbound Delivery Logs"), std::move(columns), body);
    _table->setObjectName(QStringLiteral("commLogsTable"));
    _table->setEmptyText(QStringLiteral("No communication logs found."));
    _table->setSearchHint(QStringLiteral("Search logs by subject, message keyword, or recipient..."));
    _table->bindSearch(&_searchText, [this] { _filter(); });
    column->addWidget(_table, 1);
    // Below a table as high as its rows, the free height stays under it.
    column->addStretch(1);
    // Gives the search its first list before data arrives, because logs(), _filter() and
    // exportCsv() dereference the list without testing it. It must follow the creation of the
    // table, which _filter() draws into.
    _show(emptyList());
}

// Moves the free height between the table and the stretch below it. The stretch has to remain the
// column's last item, as it is found by count() - 1.
void LogsPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
    _column->setStretch(_column->count() - 1, fill ? 0 : 1);
}

const Json& LogsPage::logs() const {
    return *_search.list();
}

// Combines the text search with the three boxes; a record must pass all of them. The search yields
// indices into the list, and the surviving ones are kept in list order of the search result. If it
// yields 0, 2 and 5 and only 2 and 5 have the type "SMS", choosing SMS leaves _rows as {2, 5}.
void LogsPage::_filter() {
    const JsonPtr& list = _search.list();
    const auto passes = [](const Json& record, const char* key, const Json& wanted) {
        // No selection, or the empty value of an "all" entry, lets each record through. Otherwise
        // the raw field must be a string equal to the chosen value, including upper and lower
        // case.
        if (!wanted.is_string() || wanted.get<std::string>().empty())
            return true;
        const Json& value = Record::value(record, key);
        return value.is_string() && value == wanted;
    };
    // Read once before the loop, so the boxes are not asked again for each record.
    const Json type = _type->currentValue();
    const Json category = _category->currentValue();
    const Json status = _status->currentValue();
    // _rows is a member and keeps the result of the last run, so it has to be emptied before the
    // new indices are added.
    _rows.clear();
    for (const int row : _search.rows(_searchText)) {
        const Json& record = list->at(static_cast<size_t>(row));
        if (passes(record, "type", type) && passes(record, "category", category) &&
            passes(record, "status", status))
            _rows.push_back(row);
    }
    _table->showFiltered(list, _rows, QStringLiteral(" logs"));
}

// Clears the filters, redraws the list at hand at once, then loads. The load is needed because the
// present list may have been fetched with filters and so lack records. It must come after the
// boxes are reset, as load() reads them when it starts.
void LogsPage::resetFilters() {
    for (JsonComboBox* box : {_type, _category, _status}) {
        // Blocks the index signal while the box is set back, so _filter() runs once below and not
        // once per changed box, with the others still on their old values.
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(0);
    }
    _searchText.clear();
    _filter();
    QCoro::connect(load(), this, [] {});
}

QCoro::Task<void> LogsPage::load() {
    // Numbers the loads so that only the latest may draw. If Filter is pressed twice, the calls
    // get 1 and 2 and _loads is 2; the answer to the first is then dropped, whether it arrives
    // before or after the second.
    const int mine = ++_loads;
    QPointer<LogsPage> self(this);
    // The values are taken before the wait, so the request matches the boxes as they were when the
    // load began.
    CommunicationStore::LogFilters filters{Record::textOf(_type->currentValue(), QString()),
                                           Record::textOf(_category->currentValue(), QString()),
                                           Record::textOf(_status->currentValue(), QString())};
    const StoreView view = co_await store().communication().fetchLogs(std::move(filters));
    // The guarded pointer is tested first, because _loads is a member and must not be read once
    // the page is gone.
    if (!self || mine != _loads)
        co_return; // closed, or a later load decides
    // Points into the tree that view.view owns. The pointer handed to _show() further down shares
    // that ownership, so the list stays valid after this coroutine and its view have ended.
    const Json* logs = view.hasView() && view.view->is_object() && view.view->contains("logs")
                           ? &(*view.view)["logs"]
                           : nullptr;
    // An empty array is readable and simply shows no logs. One item that is not an object makes
    // the whole list unreadable, since the columns, the filters and the search read records by
    // key.
    bool readable = logs && logs->is_array();
    if (readable)
        for (const Json& item : *logs)
            readable = readable && item.is_object();
    if (!readable) {
        // The banner handles the view first, so a failure it reports keeps its own message. The
        // general text is used only when the view itself was accepted but its list has the wrong
        // shape. The table is emptied in both cases, unlike the credits page, which keeps its
        // earlier figures.
        if (_failure->showView(view, QStringLiteral("the delivery logs")))
            _failure->showFailure(QStringLiteral("The server's delivery logs could not be read."));
        _show(emptyList());
        co_return;
    }
    // The result is ignored on purpose of display: a view can bring a readable list together with
    // a failure, and then the list is shown under a banner saying it is the earlier one.
    _failure->showView(view, QStringLiteral("the delivery logs"),
                       QStringLiteral("The list is the one loaded earlier."));
    // Shares the answer's list instead of copying it.
    _show(JsonPtr(view.view, logs));
}

// The only way a list reaches the search. When its keys are ready at once the table is drawn here;
// otherwise the old list stays in use until the ready callback runs _filter().
void LogsPage::_show(const JsonPtr& list) {
    _search.prepare(list);
    if (!_search.isPreparing())
        _filter();
}

// Builds the dialog's content from the record alone, so it does not depend on the current list or
// filters. The defaults are the ones used in the table, and the subject and error parts appear
// only when they have text.
AppModalDialog* LogsPage::showDetail(const Json& record) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto label = [](const QString& text, const QString& name = {}) {
        return DetailParts::breakingLabel(text, 13, QFont::Normal, QStringLiteral("slate700"), name);
    };
    column->addWidget(PageParts::plainLabel(
        Record::textOf(Record::value(record, "date_formatted")) + QStringLiteral(" • ") +
            Record::text(record, "time_formatted", {}),
        12, QFont::Normal, QStringLiteral("slate500"), QStringLiteral("logDetailWhen")));
    const QString type = Record::textOf(Record::value(record, "type"), QStringLiteral("Internal"));
    // A record with none of the three fields reads "Portal Message · General · Completed".
    column->addWidget(PageParts::plainLabel(
        logTypePill(type).text + QStringLiteral(" · ") +
            Record::textOf(Record::value(record, "category"), QStringLiteral("General")) +
            QStringLiteral(" · ") +
            Record::textOf(Record::value(record, "status"), QStringLiteral("Completed")),
        13, QFont::DemiBold, QStringLiteral("slate700"), QStringLiteral("logDetailKind")));
    auto* metrics = PageParts::card(QStringLiteral("logDetailMetrics"), QStringLiteral("slate50"),
                                    QStringLiteral("slate200"));
    auto* figures = new QHBoxLayout(metrics);
    // Adds one figure with its caption above it. Each cell gets stretch 1, so the three share the
    // width of the card evenly.
    const auto metric = [figures](const QString& caption, const QString& value, const QString& color,
                                  const QString& name) {
        auto* cell = new QVBoxLayout();
        cell->addWidget(PageParts::plainLabel(caption, 12, QFont::Normal, QStringLiteral("slate500")), 0,
                        Qt::AlignHCenter);
        cell->addWidget(PageParts::plainLabel(value, 20, QFont::Bold, color, name), 0, Qt::AlignHCenter);
        figures->addLayout(cell, 1);
    };
    metric(QStringLiteral("Total Recipients"), Record::text(record, "total_recipients", QStringLiteral("0")),
           QStringLiteral("slate800"), QStringLiteral("logDetailTotal"));
    metric(QStringLiteral("Successful"),
           QStringLiteral("✓ ") + Record::text(record, "successful", QStringLiteral("0")),
           QStringLiteral("green600"), QStringLiteral("logDetailSuccessful"));
    metric(QStringLiteral("Failed"),
           QStringLiteral("✗ ") + Record::text(record, "failed", QStringLiteral("0")),
           QStringLiteral("red600"), QStringLiteral("logDetailFailed"));
    column->addWidget(metrics);
    const QString subject = Record::text(record, "subject", {});
    if (!subject.isEmpty()) {
        column->addWidget(PageParts::plainLabel(QStringLiteral("SUBJECT"), 11, QFont::DemiBold,
                                                QStringLiteral("slate500")));
        QLabel* s = label(subject, QStringLiteral("logDetailSubject"));
        // The shared helper makes 13-point normal text, so the subject's larger bold font is set
        // afterwards.
        s->setFont(AppTheme::font(14, QFont::Bold));
        column->addWidget(s);
    }
    column->addWidget(PageParts::plainLabel(QStringLiteral("MESSAGE CONTENT"), 11, QFont::DemiBold,
                                            QStringLiteral("slate500")));
    QLabel* message = label(Record::text(record, "message", {}), QStringLiteral("logDetailMessage"));
    // Lets the user mark and copy the message with the mouse or the keyboard.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(message);
    column->addWidget(label(QStringLiteral("Sent By: ") +
                                Record::textOf(Record::value(record, "sent_by"), QStringLiteral("System")),
                            QStringLiteral("logDetailSender")));
    const QString error = Record::text(record, "error_log", {});
    if (!error.isEmpty()) {
        auto* box = PageParts::card(QStringLiteral("logDetailError"), QStringLiteral("red50"),
                                    QStringLiteral("red200"));
        auto* inner = new QVBoxLayout(box);
        inner->addWidget(PageParts::plainLabel(QStringLiteral("Gateway Error Log:"), 12, QFont::Bold,
                                               QStringLiteral("red700")));
        inner->addWidget(DetailParts::breakingLabel(error, 12, QFont::Normal, QStringLiteral("red800"),
                                                    QStringLiteral("logDetailErrorText")));
        column->addWidget(box);
    }
    AppModalDialogOptions o;
    o.context = this;
    o.title = QStringLiteral("Delivery Log Details");
    o.icon = QStringLiteral("notes");
    o.content = content;
    o.confirmText = QStringLiteral("Close");
    // The confirm button serves as Close and does nothing but end the dialog, which is why the
    // cancel button is hidden below.
    o.onConfirm = [](AppModalDialog& dialog) { dialog.closeWith(); };
    o.maxWidth = 520;
    o.name = QStringLiteral("logDetail");
    AppModalDialog* dialog = AppModalDialog::show(o);
    // The button belongs to the dialog that show() returns, so it can be hidden only after that
    // call.
    dialog->cancelButton()->hide();
    return dialog;
}

// Exports just the rows left by the search and the filter boxes, where the credits page exports
// its whole history. The indices in _rows are only meaningful for the list they were made from, so
// both are taken together here. With 40 logs loaded and 3 shown, the CSV is made from those 3 and
// the texts say 3.
AppModalDialog* LogsPage::exportCsv() {
    const QString csv = logsCsv(*_search.list(), _rows);
    const QString n = QString::number(_rows.size());
    TextPreviewDialog::Options o;
    o.context = this;
    o.name = QStringLiteral("logsExport");
    o.title = QStringLiteral("Export Communication Logs");
    o.subtitle = n + QStringLiteral(" delivery records compiled in CSV format.");
    o.notice =
        QStringLiteral("Communication logs CSV copied to clipboard (") + n + QStringLiteral(" entries)!");
    o.caption = QStringLiteral("CSV Content Preview:");
    o.text = csv;
    // The preview stops at 1500 characters, while the full CSV is in o.text.
    o.shown = csv.left(1500);
    o.copyOnOpen = true;
    o.closeOnConfirm = false;
    o.copiedNotice = QStringLiteral("CSV copied to clipboard!");
    return TextPreviewDialog::show(o);
}
