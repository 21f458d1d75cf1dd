#pragma once

#include <QtGlobal>

#include <optional>

class AppModalDialog;
class QWidget;
class SchoolDataProvider;

// The mark sheet dialogs: one student's sheet and a class's sheets, each printed through the
// system's print dialog (which also saves PDF) exactly as drawn, and copied as plain-text
// transcripts. A sheet the store cannot give (offline and not cached, refused) is not drawn: the
// dialog says why.
namespace MarksheetDialogs {

// `examId`: the examination when known (1 or more), else the store's first examination. Answers the
// dialog, or nullptr when no examination is known.
AppModalDialog* showSingle(QWidget* context, SchoolDataProvider& store, qint64 studentId,
                           std::optional<qint64> examId);
AppModalDialog* showBulk(QWidget* context, SchoolDataProvider& store, qint64 examId, qint64 classId,
                         std::optional<qint64> sectionId);

} // namespace MarksheetDialogs
