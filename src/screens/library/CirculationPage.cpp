/*
 * Shows the loans as a filtered table and opens the dialogs that issue and take back books. Filter
 * choices, searches and resets are written to the screen's state, then reload() reads that state,
 * shows it on the card and narrows the loans to the rows the table displays. reload() also starts
 * a background search for the issuable books whenever the store holds another catalogue, and
 * showIssueDialog() uses that result while the catalogue is still the same. The card and the table
 * must exist before reload() runs, since it uses both.
 */
#include "screens/library/CirculationPage.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/json/TreeRelease.h"
#include "core/library/LibraryRecords.h"
#include "core/utils/BackgroundPool.h"
#include "core/utils/NumberFormat.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/LibraryStore.h"
#include "providers/school_data/StaffStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/library/BooksPage.h"
#include "screens/library/LibraryCsv.h"
#include "screens/library/LibraryFilterCard.h"
#include "screens/library/LibraryScreen.h"
#include "screens/library/LoanDialogs.h"
#include "theme/AppTheme.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/StatusPill.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace RecordFields;
namespace LR = LibraryRecords;

namespace {

QString rupees(double amount) {
    return NumberFormat::money(amount);
}

AppCellItem tag(const QString& text, Tone tone) {
    return StatusPill::cell(text, tone, 4).withSize(11).semiBold();
}

// Picks the first case that applies: the running fine of a loan still "Issued", then the recorded
// fine, then a dash. An issued loan with a running fine of 30 shows 30 in red without a tag, even
// if a fine is recorded too. A returned loan with 50 recorded shows 50 beside "Paid" or "Unpaid".
// An issued loan whose running fine is 0 still falls through to the recorded one.
AppTableCell fineCell(const Json& loan) {
    const QString status = LR::loanStatus(loan);
    const double running = LR::runningFine(loan);
    if (status == QLatin1String("Issued") && running > 0)
        return AppTableCell(AppCellItem::label(rupees(running)).bold().withColor(QColor(AppColors::red600)));
    const double recorded = LR::recordedFine(loan);
    if (recorded > 0) {
        // The type is tested before the value is read, so a `fine_paid` that is not a boolean
        // counts as unpaid.
        const bool paid =
            Record::value(loan, "fine_paid").is_boolean() && Record::value(loan, "fine_paid").get<bool>();
        return AppTableCell::row(
            {AppCellItem::label(rupees(recorded)).bold(),
             paid ? tag(QStringLiteral("Paid"), Tone::Green) : tag(QStringLiteral("Unpaid"), Tone::Amber)});
    }
    return AppTableCell(AppCellItem::label(QStringLiteral("-")).withColor(QColor(AppColors::slate400)));
}

// Red is the fallback, so "Lost" and any status other than "Returned" or "Issued" get it.
AppTableCell statusPill(const QString& status) {
    const Tone tone = status == QLatin1String("Returned") ? Tone::Green
                      : status == QLatin1String("Issued") ? Tone::Blue
                                                          : Tone::Red;
    return AppTableCell(StatusPill::cell(status, tone));
}

} // namespace

CirculationPage::CirculationPage(LibraryScreen& screen)
    : LibraryPage(screen, QStringLiteral("issues"), QStringLiteral("Issued Books"),
                  QStringLiteral("Track book issues, returns, overdue fines, and member borrowing history."),
                  12)
    , _rows(&LR::loanSearchKey) {
    _rows.releaseWhileHidden(this);
    SchoolDataProvider* s = &store();
    // The loans are read from the store at the click, so the export has the list of that moment
    // and ignores the page's search and filters.
    header()->setOnExport([this, s] { LibraryCsv::exportIssues(this, *s->library().bookIssues()); });
    header()->setOnAction([this] { openIssueDialog(); }, QStringLiteral("Issue New Book"));

    // Built top-down: the body is in the page and each part is made inside it, so that no filled
    // subtree changes parent (every styled widget in it would be polished again).
    auto* body = new QWidget();
    setBody(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _card = new LibraryFilterCard(QStringLiteral("issues"), QStringLiteral("Search by book, member..."),
                                  {QStringLiteral("Status"), QString(),
                                   [this](const QString& v) {
                                       state().issueStatus = v;
                                       reload();
                                   }},
                                  {QStringLiteral("Member Type"), QString(),
                                   [this](const QString& v) {
                                       state().issueMemberType = v;
                                       reload();
                                   }},
                                  body);
    // Typing only keeps the unfinished text, without a reload. It is stored apart from
    // `issueSearch`, so a reload for another reason can put it back in the field without filtering
    // by it.
    _card->typed = [this](const QString& text) { state().issueSearchField = text; };
    _card->searched = [this](const QString& text) {
        state().issueSearch = text;
        reload();
    };
    // Both search texts and both filters are emptied before the single reload. If `issueSearch`
    // were left, the table would stay narrowed under an empty field.
    _card->reset = [this] {
        LibraryScreenState& st = state();
        st.issueSearchField.clear();
        st.issueSearch.clear();
        st.issueStatus.clear();
        st.issueMemberType.clear();
        reload();
    };
    column->addWidget(_card);
    _buildTable(body);
    column->addWidget(_table, 1);
}

// Defines the columns and creates `_table` as a child of `parent`. The cell callbacks work from
// the loan record they are handed; only the action column and the search binding need the page
// itself.
void CirculationPage::_buildTable(QWidget* parent) {
    std::vector<AppTableColumn> columns;
    // A long title is cut short (whole in its tooltip) before the loan's other columns go; the
    // book number under it is never cut.
    columns.push_back(
        AppTableColumn(QStringLiteral("Book"), 230)
            .narrowestAt(80)
            .withCell([](const Json& r, const AppTableRowInfo&) {
                std::vector<AppCellItem> first{
                    AppCellItem::label(LR::loanTitle(r, QStringLiteral("Book Title"))).bold().shortening()};
                // A sample loan that is also pending shows only the "Sample" tag, because the
                // sample test comes first.
                if (LR::isSample(r))
                    first.push_back(tag(QStringLiteral("Sample"), Tone::Amber)
                                        .withTooltip(LibraryStore::librarySampleText));
                else if (isPending(r))
                    first.push_back(RecordCells::pendingChip());
                AppTableCell cell;
                cell.lines.push_back(first);
                cell.lines.push_back({AppCellItem::label(LR::loanNumber(r, QStringLiteral("—")))
                                          .withSize(11)
                                          .monospace()
                                          .withColor(QColor(AppColors::slate500))});
                return cell;
            }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Member"), 210).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell::twoLine(
                AppCellItem::label(LR::memberName(r, QStringLiteral("Member"))).bold(),
                AppCellItem::label(LR::memberType(r) + QStringLiteral(": ") +
                                   LR::memberIdentifier(r, QStringLiteral("—")))
                    .withSize(12)
                    .withColor(QColor(AppColors::slate500)));
        }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Issue Date"), 120)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(LR::shownDate(r, "issue_date_formatted", "issue_date",
                                                                QStringLiteral("—")));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Due Date"), 140).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString due = LR::shownDate(r, "due_date_formatted", "due_date", QStringLiteral("—"));
            // Only a boolean true marks the loan as overdue; any other type is treated as not
            // overdue and shows the plain date.
            if (!Record::value(r, "is_overdue").is_boolean() || !Record::value(r, "is_overdue").get<bool>())
                return AppTableCell(AppCellItem::label(due).withColor(QColor(AppColors::slate700)));
            return AppTableCell::twoLine(AppCellItem::label(due).bold().withColor(QColor(AppColors::red700)),
                                         tag(QStringLiteral("Overdue"), Tone::Red));
        }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Return Date"), 120)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(LR::shownReturnDate(r));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Fine"), 120)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) { return fineCell(r); }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            return statusPill(LR::loanStatus(r));
        }));
    // The button's callback holds its own copy of the loan, because the click comes long after the
    // reference passed to this callback has ended. Loans that are not "Issued" get a dash, so they
    // cannot be given back from here.
    columns.push_back(RecordActions::columnOf(
        110, Qt::AlignCenter, [this](const Json& loan, int) -> std::vector<AppCellItem> {
            if (LR::loanStatus(loan) != QLatin1String("Issued"))
                return {AppCellItem::label(QStringLiteral("-")).withColor(QColor(AppColors::slate400))};
            return {AppCellItem::button(
                QStringLiteral("Return"), QStringLiteral("undo"), QColor(AppColors::green600),
                AppCellItem::ButtonStyle::Filled, [this, loan] { showReturnDialog(loan); },
                QStringLiteral("return"))};
        }));
    _table = new AppErpTable(QStringLiteral("Circulation & Book Issue Ledger"), std::move(columns), parent);
    _table->setObjectName(QStringLiteral("issuesTable"));
    _table->setEmptyText(QStringLiteral("No issued books found."));
    _table->setSearchHint(QStringLiteral("Search by book title, member, or book number..."));
    // The table's own search works on the same `issueSearch` that the card's search sets, so the
    // two replace each other's text rather than combine.
    _table->bindSearch(&state().issueSearch, [this] { reload(); });
}

void CirculationPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// Brings the card, the issuable books and the table in line with the state and the store. The card
// is filled first, so it is current even when the table's part is put off below.
void CirculationPage::reload() {
    const LibraryScreenState& st = state();
    _card->present(st.issueSearchField,
                   {{QStringLiteral("All Status"), Json("")},
                    {QStringLiteral("Issued"), Json("Issued")},
                    {QStringLiteral("Returned"), Json("Returned")},
                    {QStringLiteral("Lost"), Json("Lost")}},
                   st.issueStatus,
                   {{QStringLiteral("All Members"), Json("")},
                    {QStringLiteral("Students"), Json("Student")},
                    {QStringLiteral("Staff"), Json("Staff")}},
                   st.issueMemberType);
    // Catalogues are compared by pointer, not by content: changing a filter three times over the
    // same catalogue starts no new search, while a new catalogue object starts one. The job
    // captures the shared pointer, so its books stay alive until it ends even if the store moves
    // on. `_issuableOf` is weak so that the page does not keep an old catalogue in memory.
    const JsonPtr books = store().library().books();
    JsonPtr seen = _issuableOf.lock();
    if (seen != books) {
        _issuableOf = books;
        _issuable = runInBackground([books] { return LoanDialogs::issuableBooks(*books); });
    }
    // Locking the weak pointer may have made `seen` the last owner of a large catalogue, so it is
    // handed over here instead of being freed at the end of this method.
    releaseOffThread(seen);
    const JsonPtr loans = store().library().bookIssues();
    // When this answers true the table is left untouched in this call.
    if (fillAfterFirstFrame(loans->size(), _table))
        return;
    _rows.prepare(loans);
    std::vector<int> rows = _rows.rows(st.issueSearch);
    // The rows are indexes into `_rows.list()`, so the filters must look them up in that same
    // list, and the table gets both together. If the search leaves 0, 2 and 5 and only loan 5
    // passes the filters, the table shows row 5 alone.
    if (!st.issueStatus.isEmpty() || !st.issueMemberType.isEmpty()) {
        const Json& list = *_rows.list();
        std::erase_if(rows,
                      [&](int i) { return !LR::loanPasses(list[i], st.issueStatus, st.issueMemberType); });
    }
    _table->showFiltered(_rows.list(), std::move(rows), QStringLiteral(" Circulation Records"));
}

// Each list is fetched only when it is empty, students first and staff after them. The dialog then
// opens over whatever the lists hold, even if one is still empty.
QCoro::Task<void> CirculationPage::openIssueDialog() {
    QPointer<CirculationPage> self(this);
    SchoolDataProvider* s = &store();
    if (s->students().students()->empty())
        co_await s->fetchStudents();
    // The page can be destroyed while a fetch is awaited, so `self` is tested after the waits and
    // before the page is touched; the code in between uses only the local `s`.
    if (!self)
        co_return;
    if (s->staff().staff()->empty())
        co_await s->fetchStaff();
    if (self)
        self->showIssueDialog();
}

AppModalDialog* CirculationPage::showIssueDialog() {
    SchoolDataProvider* s = &store();
    // The callback may run after the screen is gone, so it holds a guarded pointer and then does
    // nothing.
    QPointer<LibraryScreen> owner(&screen());
    JsonPtr seen = _issuableOf.lock();
    std::vector<int> issuable;
    // The background result counts only for the catalogue it was computed from. If the store has
    // another one by now, the dialog gets nullptr instead of a list that belongs to the old books.
    const bool known = seen && seen == s->library().books();
    // result() blocks until the background job is finished, so opening the dialog right after a
    // catalogue change can wait here. `issuable` is a local, so the pointer passed on below is
    // valid only during the call.
    if (known)
        issuable = _issuable.result();
    releaseOffThread(seen);
    return LoanDialogs::issue(
        this, *s,
        [owner] {
            // The notice's "Add New Book" opens the catalogue's add dialog over it.
            if (!owner)
                return;
            if (auto* books = qobject_cast<BooksPage*>(owner->page(QStringLiteral("books"))))
                books->showAddDialog();
        },
        known ? &issuable : nullptr);
}

AppModalDialog* CirculationPage::showReturnDialog(const Json& loan) {
    return LoanDialogs::giveBack(this, store(), loan);
}
