/*
 * Builds the weekly routine of a class from the store's lists and shows it in a modal dialog, to
 * be printed or copied. One WeeklyRoutine::Routine feeds everything: its labels and count go to
 * the banner, its text to the read-only box and the clipboard, its lines to the printed register.
 * Both outputs are made ready before the dialog opens, so later changes in the store reach
 * neither. The handlers run after show has returned and so hold copies, with guarded pointers to
 * the window and the dialog.
 */
#include "screens/academics/WeeklyRoutineDialog.h"

#include "core/academics/WeeklyRoutine.h"
#include "core/utils/Clock.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StaffStore.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/PrintOutcome.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AppModalDialog* WeeklyRoutineDialog::show(QWidget* context, SchoolDataProvider& store, const Json& classId,
                                          const Json& sectionId) {
    // The lookup of subjects and staff has to be filled before build is called, which takes it to
    // put names to what the schedules refer to.
    RecordNames names;
    names.update(RecordNames::Kind::subject, store.academics().subjects());
    names.update(RecordNames::Kind::staff, store.staff().staff());
    const WeeklyRoutine::Routine routine = WeeklyRoutine::build(
        *store.academics().classes(), *store.academics().sections(), *store.academics().schedules(), classId,
        sectionId, store.academics().currentSessionName(), names);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("routinePreview"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* bannerFrame = new QFrame(content);
    bannerFrame->setObjectName(QStringLiteral("routineBanner"));
    // The selector names the frame because QLabel is itself a QFrame: a plain QFrame rule would
    // match the two labels inside the banner as well.
    bannerFrame->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#routineBanner { background: @green50; border: 1px solid "
                                     "@green200; border-radius: 8px; }")));
    auto* row = new QHBoxLayout(bannerFrame);
    row->setContentsMargins(10, 8, 10, 8);
    auto* mark = new QLabel(bannerFrame);
    mark->setFont(AppIcons::font(18));
    mark->setText(AppIcons::glyph(QStringLiteral("check_circle")));
    mark->setStyleSheet(
        AppTheme::css(QStringLiteral("color: @green600; background: transparent; border: none;")));
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* bannerText = new QLabel(bannerFrame);
    bannerText->setObjectName(QStringLiteral("routineBannerText"));
    // Class and section labels are data, so any markup in them is shown as typed instead of being
    // rendered.
    bannerText->setTextFormat(Qt::PlainText);
    bannerText->setWordWrap(true);
    bannerText->setFont(AppTheme::font(12, QFont::DemiBold));
    bannerText->setStyleSheet(
        AppTheme::css(QStringLiteral("color: @green800; background: transparent; border: none;")));
    bannerText->setText(QStringLiteral("Routine generated for ") + routine.classLabel + QStringLiteral(" (") +
                        routine.sectionLabel + QStringLiteral(") with ") + QString::number(routine.entries) +
                        QStringLiteral(" periods."));
    row->addWidget(bannerText, 1);
    layout->addWidget(bannerFrame);

    auto* box = new QPlainTextEdit(content);
    box->setObjectName(QStringLiteral("routineText"));
    box->setReadOnly(true);
    box->setPlainText(routine.text);
    // A fixed-pitch font without wrapping keeps each line of the routine on one row and its
    // characters in columns. What is wider than the box or taller than its 180 pixels is reached
    // by scrolling.
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFixedHeight(180);
    layout->addWidget(box);
    // The copy stays beside the print.
    QPushButton* copy =
        PageParts::button(QStringLiteral("routineCopy"), QStringLiteral("Copy Routine Text"),
                          QStringLiteral("content_copy"), PageParts::ButtonLook::Outlined, {});
    layout->addWidget(copy, 0, Qt::AlignRight);

    // Taken now because the outcome is told on this window once the dialog is closed. The pointer
    // empties itself if the window is destroyed first, and is null from the start without a
    // context.
    QPointer<QWidget> window(context ? context->window() : nullptr);
    AppModalDialogOptions options;
    options.context = context;
    options.title = QStringLiteral("Print Weekly Timetable Routine");
    options.subtitle = routine.classLabel + QStringLiteral(" (") + routine.sectionLabel +
                       QStringLiteral(") Routine Summary");
    options.icon = QStringLiteral("print");
    options.content = content;
    options.confirmText = QStringLiteral("Print Routine");
    options.confirmIcon = QStringLiteral("print");
    options.cancelText = QStringLiteral("Close");
    options.maxWidth = 640;
    // A snapshot for the printer: heading, time, online state and rows are fixed here, so the
    // paper agrees with the text on screen even if the store changes while the dialog is open.
    DocumentPrinter::Register printed;
    printed.heading.school = store.schoolName().value_or(QString());
    printed.heading.title = QStringLiteral("Weekly Class Timetable Routine");
    printed.heading.session = store.academics().currentSessionName();
    printed.heading.filters = {{QStringLiteral("Class"), routine.classLabel},
                               {QStringLiteral("Section"), routine.sectionLabel}};
    printed.heading.printedOn = Clock::now().toString(QStringLiteral("dd MMM yyyy, hh:mm AP"));
    printed.heading.count = QString::number(routine.entries) + QStringLiteral(" periods");
    printed.heading.fromCache = !store.isOnline();
    printed.table.columns = WeeklyRoutine::printColumns();
    printed.table.whole = {2};
    // Seven cells a row, from day to section. The cells carry no column name, so their order has
    // to agree with WeeklyRoutine::printColumns.
    for (const WeeklyRoutine::Line& l : routine.lines)
        printed.table.rows.push_back({l.day, l.period, l.time, l.subject, l.teacher, l.room, l.section});
    options.onConfirm = [printed, window](AppModalDialog& dialog) {
        const QString title = QStringLiteral("Weekly Timetable Routine");
        const DocumentPrinter::Sent sent = PrintOutcome::printRegister(&dialog, title, printed);
        // Nothing was sent, so the dialog stays open and no outcome is told; the user can try
        // again or copy the text instead.
        if (sent.to == DocumentPrinter::Sent::To::nothing)
            return;
        dialog.closeWith();
        PrintOutcome::tell(window, title, sent);
    };
    options.name = QStringLiteral("printRoutine");
    AppModalDialog* dialog = AppModalDialog::show(options);
    const QString text = routine.text;
    QPointer<AppModalDialog> shown(dialog);
    // Connected only after show, as the handler needs the dialog it is to close. The text is a
    // copy because `routine` ends with this function.
    QObject::connect(copy, &QPushButton::clicked, copy, [text, window, shown] {
        if (shown)
            shown->closeWith();
        QGuiApplication::clipboard()->setText(text);
        // Without a window only the toast is left out; the text is on the clipboard by then.
        if (window)
            AppToast::show(window, QStringLiteral("Timetable routine copied to clipboard for printing!"),
                           AppToast::Kind::Info);
    });
    return dialog;
}
