#pragma once

#include "core/json/Json.h"

#include <QAbstractListModel>
#include <QString>

// The send form's template choices over the shared template list: "-- None (Compose from
// scratch) --" first, then one entry per template, "<name> (<type>)". Labels are made when shown,
// so that any number of templates fills the drop-down at once.
class TemplateChoicesModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateChoicesModel)
public:
    explicit TemplateChoicesModel(QObject* parent = nullptr);
    ~TemplateChoicesModel() override;

    // Takes the list (records) in place of the one held.
    void setTemplates(JsonPtr templates);
    const Json& templates() const { return *_templates; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The template id (as text) of the entry at `row`; empty for the first entry and out of range.
    QString idAt(int row) const;
    // The first entry holding the template with id `id` (compared as text), or -1.
    int rowOf(const QString& id) const;

private:
    JsonPtr _templates;
};
