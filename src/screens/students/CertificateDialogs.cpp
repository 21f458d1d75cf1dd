/*
 * Builds the dialog that issues a certificate, the dialog that shows its printable sheet, and the
 * text document behind that sheet. showIssue puts a student card beside a form; its confirm
 * handler copies the widgets into a CertificateIssue::Form, checks it, closes the dialog and
 * starts the coroutine issue(). That coroutine sends the payload to the store, takes the growth of
 * the certificate log as proof that the certificate was recorded, and opens showSheet with the
 * same payload. The sheet on view and the one sent to print both come from sheetDocument, so
 * screen and paper share one layout.
 */
#include "screens/students/CertificateDialogs.h"

#include "core/result/OutcomeText.h"
#include "core/students/CertificateIssue.h"
#include "core/students/CertificateSheet.h"
#include "core/students/StudentInitials.h"
#include "core/students/StudentRecord.h"
#include "core/utils/Clock.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/students/StudentsParts.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

#include <QCoroTask>

using SR = StudentRecord;
using namespace StudentsParts;

namespace {

// Only an empty string becomes the dash; a text made of blanks is shown as it is.
QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// A date of the form, shown as "dd/MM/yyyy" and chosen from 1 January 2020 to a year ahead;
// `date` follows each choice.
DateField* dateField(const QString& name, std::shared_ptr<QDate> date) {
    auto* field = new DateField(*date);
    field->setObjectName(name);
    // The upper bound is fixed when the form is built: opened on 10 March 2025 it is 10 March
    // 2026, and it does not move while the dialog stays open.
    field->setRange(QDate(2020, 1, 1), Clock::today().addDays(365));
    // The lambda holds its own share of the date, so the value lives as long as either the field
    // or the confirm handler needs it. With the field as context the connection ends when the
    // field is destroyed.
    QObject::connect(field, &DateField::dateChanged, field, [date](QDate chosen) { *date = chosen; });
    return field;
}

// From this width of the dialog's body the student card stands beside the form, else above it.
constexpr int kSideBySideFrom = 680;

// Keeps the student card 270 wide beside the form and lets it take the whole width above the form:
// a column sizes its parts' wrapped text for its own width, so a narrower card would cut lines.
class CardWidth final : public QObject {
public:
    // As a child of `body` the filter is deleted with it. The card is only pointed to, so it has
    // to exist for as long as `body` can be resized.
    CardWidth(QWidget* body, QWidget* card)
        : QObject(body)
        , _card(card) {
        body->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const int width = static_cast<QWidget*>(watched)->width();
            // QWIDGETSIZE_MAX is Qt's value for no maximum, so it lifts the cap again: a body 680
            // wide caps the card at 270, one 679 wide does not. The threshold must stay the one
            // given to WidthSwitch, or the cap and the change of direction would come at different
            // widths.
            _card->setMaximumWidth(width >= kSideBySideFrom ? 270 : QWIDGETSIZE_MAX);
        }
        // False passes the resize on to the body itself; true would swallow the event.
        return false;
    }

private:
    QWidget* _card;
};

// The box is not editable, so setCurrentText picks the entry with that exact text. When `chosen`
// is not among the options, the first entry stays selected, because filling an empty box selects
// it.
QComboBox* choiceBox(const QString& name, const QStringList& options, const QString& chosen) {
    auto* box = new QComboBox();
    box->setObjectName(name);
    box->addItems(options);
    box->setCurrentText(chosen);
    return box;
}

// The fixed caption width lines up the values of all rows. Only the value wraps, and the top
// alignment keeps the caption level with its first line when it does.
QWidget* contextRow(const QString& label, const QString& value) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(8);
    auto* caption = plainLabel(label, 12, QFont::DemiBold, QStringLiteral("slate500"));
    caption->setFixedWidth(100);
    layout->addWidget(caption, 0, Qt::AlignTop);
    auto* shown = plainLabel(value, 13, QFont::Bold, QStringLiteral("text"));
    shown->setWordWrap(true);
    layout->addWidget(shown, 1);
    return row;
}

// The values are read from the record once, while the card is built; a later change of the student
// does not reach an open dialog.
QWidget* studentCard(const Json& student, const QString& type) {
    QFrame* box =
        card(QStringLiteral("certStudentCard"), QStringLiteral("slate50"), QStringLiteral("slate200"), {});
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    const QString name = SR::displayName(student);
    auto* badge = plainLabel(StudentInitials::of(name, StudentInitials::Style::OneWordTwoLetters), 20,
                             QFont::Bold, QStringLiteral("primary"));
    badge->setAlignment(Qt::AlignCenter);
    // The radius of 28 in the style below is half of this side, which makes the square a circle;
    // the two numbers have to change together.
    badge->setFixedSize(56, 56);
    badge->setStyleSheet(
        AppTheme::css(QStringLiteral("color: @primary; background: @indigo100; border-radius: 28px;")));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    auto* title = plainLabel(name, 15, QFont::Bold, QStringLiteral("text"));
    title->setObjectName(QStringLiteral("certStudentName"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(plainLabel(QStringLiteral("Admission No: ") + orDash(SR::admissionNumber(student)), 12,
                                 QFont::DemiBold, QStringLiteral("primary")),
                      0, Qt::AlignHCenter);
    // Either date can be absent, so the rows below test it before dereferencing and fall back to
    // the dash. A known birth date takes two lines: the date, then the same date in words in
    // brackets.
    const auto dob = CertificateIssue::birthDate(student);
    const auto admitted = CertificateIssue::admissionDate(student);
    column->addWidget(
        contextRow(QStringLiteral("Class & Section:"), CertificateIssue::classSection(student)));
    column->addWidget(contextRow(QStringLiteral("Roll Number:"), orDash(SR::rollNumber(student))));
    column->addWidget(
        contextRow(QStringLiteral("Father's Name:"), orDash(SR::fatherOrGuardianName(student))));
    column->addWidget(contextRow(QStringLiteral("Mother's Name:"), orDash(SR::motherName(student))));
    column->addWidget(contextRow(QStringLiteral("Date of Birth:"),
                                 dob ? CertificateIssue::displayDate(*dob) + QStringLiteral("\n(") +
                                           CertificateIssue::dateToWords(*dob) + u')'
                                     : QStringLiteral("—")));
    column->addWidget(contextRow(QStringLiteral("Admission Date:"),
                                 admitted ? CertificateIssue::displayDate(*admitted) : QStringLiteral("—")));
    // Uses the same test as issue(), which reports on the status change after a transfer
    // certificate, so the warning and the later notices belong to the same type.
    if (CertificateIssue::isTransfer(type)) {
        auto* notice =
            plainLabel(QStringLiteral("Issuing a Transfer Certificate will automatically mark this "
                                      "student's status as \"Transferred\" upon completion."),
                       12, QFont::Medium, QStringLiteral("amber800"));
        notice->setObjectName(QStringLiteral("certTransferNotice"));
        notice->setWordWrap(true);
        notice->setStyleSheet(AppTheme::css(
            QStringLiteral("color: @amber800; background: @amber50; border: 1px solid @amber200; "
                           "border-radius: 8px; padding: 8px;")));
        column->addWidget(notice);
    }
    // Takes up the spare height when the form beside it is taller, so the rows stay together at
    // the top.
    column->addStretch(1);
    return box;
}

// What the confirm handler needs of the form, held in a shared_ptr that the handler copies. The
// widgets belong to the dialog. `reason`, `promotion`, `conduct` and `dues`, with their
// FormFields, are set only for a transfer certificate and `rating` only for the other type; the
// rest stay null, so code has to branch on the type before it uses them.
struct IssueFields {
    QLineEdit* serial = nullptr;
    // The FormField pointers are kept beside their inputs because setError, which shows a failed
    // check at the field, is called on the FormField and not on the input.
    FormField* serialField = nullptr;
    QComboBox* reason = nullptr;
    QLineEdit* promotion = nullptr;
    FormField* promotionField = nullptr;
    QLineEdit* conduct = nullptr;
    FormField* conductField = nullptr;
    QLineEdit* dues = nullptr;
    FormField* duesField = nullptr;
    QComboBox* rating = nullptr;
    QPlainTextEdit* remarks = nullptr;
    // Written by the date field at each choice, so the confirm handler reads the date from here
    // and needs no pointer to the widget.
    std::shared_ptr<QDate> issueDate;
    // Filled for both types, though only the transfer form has a field for it; for a character
    // certificate it keeps its initial value.
    std::shared_ptr<QDate> leavingDate;
};

// Equal stretch gives both halves the same width when their minimum sizes allow it: a row 412 wide
// leaves 200 for each after the gap of 12.
QWidget* pair(QWidget* a, QWidget* b) {
    auto* row = new QWidget();
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(a, 1);
    layout->addWidget(b, 1);
    return row;
}

// The arguments are taken by value because the coroutine goes on after its caller has returned,
// when references to the caller's objects would dangle. `store` is a plain pointer that is used
// again after the wait, so the store must outlive it.
QCoro::Task<void> issue(QPointer<QWidget> context, SchoolDataProvider* store, Json payload, QString type,
                        QString name) {
    const QString serial = toQString(payload["certificate_number"].get<std::string>());
    // The size before the call is the yardstick for success: with 12 entries before, 13 afterwards
    // mean that the certificate was recorded, while 12 mean that it was not and the result's text
    // is shown as an error.
    const std::size_t before = store->students().certificateLogs()->size();
    const StoreResult result = co_await store->students().issueCertificate(payload);
    // The context can be destroyed during the wait, which sets the QPointer to null. There is then
    // nothing to show a notice or the sheet over; whatever the store has done stays done.
    if (!context)
        co_return;
    // The log decides here and not `result`, because a transfer certificate can be recorded while
    // the result is refused or queued on account of the student's status. That case must still
    // open the sheet and is reported further down.
    if (store->students().certificateLogs()->size() <= before) {
        AppToast::show(context, OutcomeText::of(result, {}), AppToast::Kind::Error);
        co_return;
    }
    // The sheet first, so that the notices show over it.
    AppModalDialog* sheet =
        CertificateDialogs::showSheet(context, payload, store->school().value_or(Json::object()));
    AppToast::show(sheet, CertificateIssue::issuedText(type, serial, name));
    // From here on the certificate is recorded and `result` is read for the student's status only.
    // A refusal gives an error, a queued change an information, and any other result adds no
    // second notice. A payload whose student_id is null names no student, so nothing is said about
    // a status.
    if (CertificateIssue::isTransfer(type) && !payload["student_id"].is_null()) {
        if (result.isRefused())
            AppToast::show(
                sheet,
                OutcomeText::of(result,
                                {{},
                                 {},
                                 {},
                                 QStringLiteral("The student's status was not changed to Transferred: "),
                                 QStringLiteral("Status not changed")}),
                AppToast::Kind::Error);
        else if (result.isQueued())
            AppToast::show(
                sheet,
                result.unconfirmed
                    ? OutcomeText::unconfirmedText
                    : QStringLiteral("The student's status change to Transferred is queued and will be sent "
                                     "when the connection returns."),
                AppToast::Kind::Info);
    }
}

} // namespace

// `student` is copied for the confirm handler, but `store` is only pointed to, so it has to
// outlive the dialog and the issue that follows it.
AppModalDialog* CertificateDialogs::showIssue(QWidget* context, SchoolDataProvider& store,
                                              const Json& student, const QString& type) {
    const bool transfer = CertificateIssue::isTransfer(type);
    const CertificateIssue::Form initial = CertificateIssue::initialForm(type, student, Clock::now());
    auto fields = std::make_shared<IssueFields>();
    // Both dates must be set before the date fields are built, because dateField() dereferences
    // the pointer it is given at once.
    fields->issueDate = std::make_shared<QDate>(initial.issueDate);
    fields->leavingDate = std::make_shared<QDate>(initial.leavingDate);

    auto* content = new QWidget();
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    QWidget* cardWidget = studentCard(student, type);
    // With the cap that CardWidth sets, the card stays between 240 and 270 wide while it stands
    // beside the form.
    cardWidget->setMinimumWidth(240);
    outer->addWidget(cardWidget);

    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        plainLabel(QStringLiteral("Certificate Data Details"), 14, QFont::Bold, QStringLiteral("text")));
    fields->serial = new QLineEdit(initial.serial);
    fields->serial->setObjectName(QStringLiteral("certSerial"));
    fields->serial->setPlaceholderText(QStringLiteral("e.g. TC-2026-101"));
    fields->serialField = new FormField(QStringLiteral("Certificate Serial No *"), fields->serial);
    column->addWidget(pair(fields->serialField,
                           new FormField(QStringLiteral("Date of Issuance *"),
                                         dateField(QStringLiteral("certIssueDate"), fields->issueDate))));
    // Each branch creates only the widgets of its own type and leaves the other type's pointers
    // null. The confirm handler branches on the same flag, so a field moved from one branch to the
    // other has to move there too.
    if (transfer) {
        fields->reason = choiceBox(QStringLiteral("certReason"), CertificateIssue::reasons(), initial.reason);
        column->addWidget(
            pair(new FormField(QStringLiteral("Date of Leaving School *"),
                               dateField(QStringLiteral("certLeavingDate"), fields->leavingDate)),
                 new FormField(QStringLiteral("Reason for Leaving *"), fields->reason)));
        fields->promotion = new QLineEdit(initial.promotion);
        fields->promotion->setObjectName(QStringLiteral("certPromotion"));
        fields->promotion->setPlaceholderText(QStringLiteral("e.g. Promoted to Higher Class"));
        fields->promotionField =
            new FormField(QStringLiteral("Academic Promotion Status *"), fields->promotion);
        fields->conduct = new QLineEdit(initial.conduct);
        fields->conduct->setObjectName(QStringLiteral("certConduct"));
        fields->conduct->setPlaceholderText(QStringLiteral("e.g. Excellent / Good"));
        fields->conductField =
            new FormField(QStringLiteral("General Conduct & Character *"), fields->conduct);
        column->addWidget(pair(fields->promotionField, fields->conductField));
        fields->dues = new QLineEdit(initial.dues);
        fields->dues->setObjectName(QStringLiteral("certDues"));
        fields->dues->setPlaceholderText(QStringLiteral("e.g. All Dues Cleared"));
        fields->duesField = new FormField(QStringLiteral("Liability / Dues Clearing Status *"), fields->dues);
        column->addWidget(fields->duesField);
    } else {
        fields->rating = choiceBox(QStringLiteral("certRating"), CertificateIssue::ratings(), initial.rating);
        column->addWidget(new FormField(QStringLiteral("General Conduct Rating *"), fields->rating));
    }
    fields->remarks = new QPlainTextEdit();
    fields->remarks->setObjectName(QStringLiteral("certRemarks"));
    fields->remarks->setPlaceholderText(QStringLiteral("Any additional notes or custom comments..."));
    fields->remarks->setFixedHeight(80);
    column->addWidget(new FormField(QStringLiteral("General Remarks / Notes"), fields->remarks));
    column->addStretch(1);
    // The form has the only stretch in this layout, so width beyond the card's share goes to the
    // form.
    outer->addWidget(form, 1);
    // The card stands above the form on a narrow dialog.
    new WidthSwitch(content, outer, kSideBySideFrom);
    // No pointer is kept, since the constructor makes the object a child of `content`, which
    // deletes it.
    new CardWidth(content, cardWidget);

    AppModalDialogOptions options;
    options.context = context;
    options.title = QStringLiteral("Issue ") + type;
    options.subtitle =
        QStringLiteral("Fill out custom details and generate the official institutional certificate.");
    options.icon = transfer ? QStringLiteral("upload") : QStringLiteral("verified");
    options.content = content;
    options.confirmText = QStringLiteral("Issue & Print Certificate"); // the dialog keeps "&" as it is
    options.closesOnBackdropClick = false;                             // a stray click must not lose the form
    options.confirmIcon = QStringLiteral("print");
    options.maxWidth = 880;
    // The user may confirm long after this method has returned, when the context can be gone; the
    // QPointer lets the handler notice that.
    QPointer<QWidget> owner(context);
    SchoolDataProvider* data = &store;
    // The handler needs its own copy, as the reference `student` is only sure to be valid during
    // this call.
    const Json record = student;
    // Can run several times for one dialog: a failed check returns before closeWith(), which
    // leaves the form open with what was typed and the messages at their fields.
    options.onConfirm = [fields, initial, type, transfer, owner, data, record](AppModalDialog& dialog) {
        // Starting from the initial form gives the fields that this type does not show their
        // initial values, so check() and payload() get a complete form for either type.
        CertificateIssue::Form form = initial;
        form.serial = fields->serial->text();
        form.issueDate = *fields->issueDate;
        form.leavingDate = *fields->leavingDate;
        if (transfer) {
            form.reason = fields->reason->currentText();
            form.promotion = fields->promotion->text();
            form.conduct = fields->conduct->text();
            form.dues = fields->dues->text();
        } else {
            form.rating = fields->rating->currentText();
        }
        form.remarks = fields->remarks->toPlainText();
        // Old messages are cleared before the check, because the loop below only sets errors.
        // Without this a field put right since the last press would keep its message.
        fields->serialField->setError({});
        if (transfer) {
            fields->promotionField->setError({});
            fields->conductField->setError({});
            fields->duesField->setError({});
        }
        const CertificateIssue::Errors errors = CertificateIssue::check(type, form);
        // The promotion, conduct and dues cases use pointers that exist only on the transfer form,
        // so check() must report these fields for that type alone.
        for (const auto& [field, message] : errors) {
            switch (field) {
            case CertificateIssue::Field::Serial:
                fields->serialField->setError(message);
                break;
            case CertificateIssue::Field::Promotion:
                fields->promotionField->setError(message);
                break;
            case CertificateIssue::Field::Conduct:
                fields->conductField->setError(message);
                break;
            case CertificateIssue::Field::Dues:
                fields->duesField->setError(message);
                break;
            }
        }
        if (!errors.empty())
            return;
        // Closed before the issue starts, so the outcome is shown over `owner` and not over a
        // dialog that is going away. All that is needed from the widgets is already in `form`.
        dialog.closeWith();
        if (!owner)
            return;
        // The task runs on its own and this handler returns without its outcome. The continuation
        // is empty because issue() shows the notices itself.
        QCoro::connect(
            issue(owner, data, CertificateIssue::payload(type, record, form), type, SR::displayName(record)),
            owner.data(), [] {});
    };
    options.name = QStringLiteral("issueCertificate");
    return AppModalDialog::show(options);
}

// Writes the sheet from top to bottom through a single cursor, so the order of the calls is the
// order on the page. Each call builds a new document that belongs to the caller, which lets the
// view and the printer have one each.
std::unique_ptr<QTextDocument> CertificateDialogs::sheetDocument(const Json& record, const Json& school) {
    const CertificateSheet::Sheet sheet = CertificateSheet::read(record, school);
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(28);
    QTextCursor cursor(document.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    // Proportional height is a percentage, so the lines of the paragraph stand 1.8 times their
    // normal height apart.
    justified.setLineHeight(180, QTextBlockFormat::ProportionalHeight);
    QTextCharFormat heading;
    heading.setFontPointSize(18);
    heading.setFontWeight(QFont::Black);
    heading.setForeground(QColor(AppColors::indigo800));
    QTextCharFormat subline;
    subline.setFontPointSize(10);
    subline.setFontWeight(QFont::Bold);
    subline.setForeground(QColor(AppColors::primary));
    QTextCharFormat banner;
    banner.setFontPointSize(14);
    banner.setFontWeight(QFont::Black);
    // Without a spacing type the value is a percentage of the normal spacing, where 100 would
    // change nothing.
    banner.setFontLetterSpacing(110);
    banner.setForeground(QColor(AppColors::indigo800));
    banner.setBackground(QColor(AppColors::indigo50));
    QTextCharFormat plain;
    plain.setFontPointSize(11);
    // Copied after the size is set, so that bold and plain text differ in weight only.
    QTextCharFormat strong = plain;
    strong.setFontWeight(QFont::Bold);

    // A new document already holds one empty block. Formatting that one, not inserting another,
    // keeps a blank line off the top of the sheet.
    cursor.setBlockFormat(centred);
    if (!sheet.schoolName.isEmpty())
        cursor.insertText(sheet.schoolName, heading);
    // An empty school line adds no block at all, while an empty school name leaves the first block
    // blank.
    if (!sheet.schoolLine.isEmpty()) {
        cursor.insertBlock(centred);
        cursor.insertText(sheet.schoolLine, subline);
    }
    cursor.insertBlock(centred);
    cursor.insertHtml(QStringLiteral("<hr>"));
    cursor.insertBlock(centred);
    // The blanks on both sides are inserted in the banner's own format, so its background reaches
    // beyond the words.
    cursor.insertText(QStringLiteral("  ") + sheet.typeText.toUpper() + QStringLiteral("  "), banner);
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("Certificate No: "), plain);
    cursor.insertText(sheet.number, strong);
    cursor.insertText(QStringLiteral("    Admission No: "), plain);
    cursor.insertText(sheet.admissionNumber, strong);
    cursor.insertText(QStringLiteral("    Date: "), plain);
    cursor.insertText(sheet.issueDate, strong);
    // The first of the two blocks stays empty as the gap above the paragraph, which begins in the
    // second.
    cursor.insertBlock(justified);
    cursor.insertBlock(justified);
    // Runs follow each other within a block, and only a line feed in the text opens a new one: the
    // runs "a\nb" and "c" give the blocks "a" and "bc".
    for (const CertificateSheet::Run& run : sheet.paragraph) {
        // A fresh copy for each run, so the underline of one run does not carry over to the next.
        QTextCharFormat format = run.bold ? strong : plain;
        format.setFontUnderline(run.underline);
        // The split keeps empty parts: "a\n\nb" gives "a", "" and "b", which opens two blocks and
        // so leaves a blank line between the texts.
        const QStringList lines = run.text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(justified);
            if (!lines[i].isEmpty())
                cursor.insertText(lines[i], format);
        }
    }
    cursor.insertBlock(centred);
    cursor.insertBlock(centred);
    // The captions share one centred line and are held apart by blanks alone. insertText keeps a
    // row of blanks, which HTML would reduce to one.
    cursor.insertText(CertificateSheet::signatures().join(QStringLiteral("                ")), strong);
    return document;
}

// Serves a certificate just issued, whose payload issue() passes, as well as a record from the
// registry. The dialog is returned so that the caller can show its notices over it.
AppModalDialog* CertificateDialogs::showSheet(QWidget* context, const Json& record, const Json& school) {
    const CertificateSheet::Sheet sheet = CertificateSheet::read(record, school);
    auto* view = new QTextBrowser();
    view->setObjectName(QStringLiteral("certificateSheetView"));
    view->setOpenLinks(false);
    auto document = sheetDocument(record, school);
    // setDocument does not take ownership, so the view is made the parent first and the unique_ptr
    // lets go only afterwards. Without the parent nobody would delete the document.
    document->setParent(view);
    view->setDocument(document.release());
    view->setMinimumHeight(420);

    AppModalDialogOptions options;
    options.context = context;
    options.title = CertificateSheet::title(sheet);
    options.icon = QStringLiteral("verified");
    options.content = view;
    options.cancelText = QStringLiteral("Close");
    options.confirmText = QStringLiteral("Print Certificate");
    options.confirmIcon = QStringLiteral("print");
    options.maxWidth = 820;
    const Json copy = record;
    const QString number = sheet.number;
    // Does not call closeWith(), unlike the handler of the issue form: the notices below are shown
    // over this dialog, and the sheet can be printed again. The record and the school are captured
    // as copies because the handler runs after this method has returned.
    options.onConfirm = [copy, school, number](AppModalDialog& dialog) {
        // Printing gets a document of its own, so laying it out for pages cannot disturb the one
        // on view.
        auto printable = sheetDocument(copy, school);
        // The school is left out here because this reading of the sheet only supplies the title.
        // The callback refers to the local `printable`, so it has to run before printPagesTo
        // returns.
        const DocumentPrinter::Sent sent = DocumentPrinter::printPagesTo(
            &dialog, CertificateSheet::title(CertificateSheet::read(copy, Json())),
            [&printable](QPagedPaintDevice& device) {
                DocumentPrinter::printTextDocument(device, *printable);
            });
        // Only a saved file and a printer are reported; with any other outcome the dialog stays as
        // it was, without a notice.
        if (sent.to == DocumentPrinter::Sent::To::file)
            AppToast::show(&dialog, QStringLiteral("Certificate ") + number + QStringLiteral(" saved to ") +
                                        sent.fileName + u'.');
        else if (sent.to == DocumentPrinter::Sent::To::printer)
            AppToast::show(&dialog,
                           QStringLiteral("Certificate ") + number + QStringLiteral(" sent to the printer."));
    };
    options.name = QStringLiteral("certificateSheet");
    return AppModalDialog::show(options);
}
