/*
 * Assembles a column of an optional notice, an optional caption and a read-only text box, then
 * hands it to AppModalDialog as its content. The text can reach the clipboard at two moments,
 * before the dialog is built and in the confirm handler, and both use `text` even when the box
 * displays `shown`. The handler runs long after show() has returned, so it works on its own copies
 * of the options and on a guarded pointer to the context's window.
 */
#include "widgets/dialogs/TextPreviewDialog.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/shell/AppToast.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The style is bound to the frame's object name because QLabel is itself a QFrame: a plain QFrame
// rule would draw the border and background around the icon and the text as well.
QWidget* noticeBox(const QString& text, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("previewNoticeBox"));
    frame->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#previewNoticeBox { background: @green50; border: 1px solid "
                                     "@green200; border-radius: 8px; }")));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto* mark = new QLabel(frame);
    mark->setFont(AppIcons::font(18));
    mark->setText(AppIcons::glyph(QStringLiteral("check_circle")));
    mark->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                            .arg(AppTheme::cssColor(AppColors::success)));
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* label = new QLabel(frame);
    label->setObjectName(QStringLiteral("previewNotice"));
    // Plain text keeps a notice holding characters such as < or & from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setFont(AppTheme::font(12.5, QFont::DemiBold));
    label->setStyleSheet(
        AppTheme::css(QStringLiteral("color: @green800; background: transparent; border: none;")));
    row->addWidget(label, 1);
    return frame;
}

} // namespace

AppModalDialog* TextPreviewDialog::show(const Options& o) {
    // Copied before any widget exists, so the text is on the clipboard even when the dialog is
    // dismissed without confirming.
    if (o.copyOnOpen)
        QGuiApplication::clipboard()->setText(o.text);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("textPreview"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (!o.notice.isEmpty())
        layout->addWidget(noticeBox(o.notice, content));
    if (!o.caption.isEmpty()) {
        auto* caption = new QLabel(o.caption, content);
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(AppTheme::font(12.5, QFont::DemiBold));
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::cssColor(AppColors::text)));
        layout->addWidget(caption);
    }
    auto* box = new QPlainTextEdit(content);
    box->setObjectName(QStringLiteral("previewText"));
    box->setReadOnly(true);
    box->setPlainText(o.shown.isEmpty() ? o.text : o.shown);
    box->setLineWrapMode(o.wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Takes effect only with WidgetWidth: a long row without spaces is then broken inside a word
    // instead of running past the edge.
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Rounded to whole pixels, as setPixelSize() takes an int: a text scale of 1.3 gives 15.6 and
    // so 16.
    mono.setPixelSize(int(std::round(12 * AppTheme::textScale())));
    box->setFont(mono);
    box->setFixedHeight(o.boxHeight);
    // The application style sheet sizes editors' text; the box keeps its small fixed-width font.
    box->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 8px; "
                       "color: %3; padding: 6px 8px; font-family: \"%4\"; font-size: %5px; }")
            .arg(AppTheme::cssColor(AppColors::background), AppTheme::cssColor(AppColors::line),
                 AppTheme::cssColor(AppColors::slate600), mono.family())
            .arg(mono.pixelSize()));
    layout->addWidget(box);

    // The window may be destroyed while the dialog is open; the guarded pointer then turns null. A
    // missing context gives null from the start.
    QPointer<QWidget> window(o.context ? o.context->window() : nullptr);
    AppModalDialogOptions options;
    options.context = o.context;
    options.title = o.title;
    options.subtitle = o.subtitle;
    options.icon = o.icon;
    options.content = content;
    options.confirmText = o.confirmText;
    options.cancelText = o.cancelText;
    options.maxWidth = o.maxWidth;
    options.onConfirm = [text = o.text, copy = o.copyOnConfirm, close = o.closeOnConfirm,
                         copied = o.copiedNotice, window](AppModalDialog& dialog) {
        if (copy)
            QGuiApplication::clipboard()->setText(text);
        if (close)
            dialog.closeWith();
        if (copied.isEmpty())
            return;
        // A closing dialog can't carry the notification, so it goes to the window behind it, and
        // is dropped when that window is gone. A dialog that stays open shows it itself.
        if (close ? window.data() : &dialog)
            AppToast::show(close ? window.data() : &dialog, copied, AppToast::Kind::Info);
    };
    options.name = o.name;
    return AppModalDialog::show(options);
}
