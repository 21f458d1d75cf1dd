#pragma once

#include "core/json/Json.h"
#include "core/json/RecordFields.h"
#include "core/utils/PreparedValue.h"
#include "widgets/forms/JsonComboBox.h"

#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// The class filter of a list page: a banner "Showing <things> for <class> (n found)" with a
// "Show All Classes" link, and, for the table's header, a class drop-down ("All Classes" first)
// followed by a clear button while a class is chosen. Choosing, clearing or "Show All Classes"
// emits `chosen` with the class id (null for all classes).
class ClassFilterBanner final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassFilterBanner)
public:
    // `prefix` names the widgets (prefix + "FilterBanner", "FilterText", "ShowAll", "ClassFilter",
    // "ClearFilter"); `things` is the word of the banner ("sections", "subjects"); `caption`
    // (optional) stands before the drop-down.
    ClassFilterBanner(const QString& prefix, const QString& things, const QString& caption, QObject* parent);

    QFrame* banner() const { return _banner; }
    QWidget* controls() const { return _controls; }
    // The banner's text as one line.
    QString bannerText() const;

    // Shows the filter: the drop-down's classes (filled again only when the list changed; a whole
    // school's labels are made off the UI thread and filled in once made), the chosen class, the
    // clear button and the banner with `shown` found.
    void update(const JsonPtr& classes, const Json& classId, int shown);

Q_SIGNALS:
    void chosen(const Json& classId);

private:
    void _fillClasses();
    void _selectClass();

    QString _things;
    QFrame* _banner = nullptr;
    QLabel* _lead = nullptr;
    QLabel* _className = nullptr;
    QLabel* _count = nullptr;
    QWidget* _controls = nullptr;
    JsonComboBox* _combo = nullptr;
    QToolButton* _clear = nullptr;
    JsonPtr _classes;
    Json _classId;
    // One drop-down entry per class id (none for an entry that is not a record), indexed off the UI
    // thread for a whole school.
    PreparedValue<JsonComboBox::RecordIndex> _choices;
};
