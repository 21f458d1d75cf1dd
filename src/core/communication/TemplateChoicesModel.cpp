/*
 * Presents a shared JSON array of templates as rows of a Qt list, with one fixed entry ahead of
 * them. Row r therefore stands for array element r - 1, and data(), idAt() and rowOf() all apply
 * that shift. Anything but an array is replaced by an empty one, so the readers dereference the
 * held pointer without a check.
 */
#include "core/communication/TemplateChoicesModel.h"

#include "core/json/Record.h"
#include "core/json/TreeRelease.h"

namespace {

JsonPtr noTemplates() {
    static const JsonPtr none = std::make_shared<const Json>(Json::array());
    return none;
}

} // namespace

TemplateChoicesModel::TemplateChoicesModel(QObject* parent)
    : QAbstractListModel(parent)
    , _templates(noTemplates()) {}

TemplateChoicesModel::~TemplateChoicesModel() {
    releaseOffThread(_templates);
}

void TemplateChoicesModel::setTemplates(JsonPtr templates) {
    // The reset brackets the swap so that attached views drop their old indexes and read the rows
    // anew.
    beginResetModel();
    replaceTree(_templates, templates && templates->is_array() ? std::move(templates) : noTemplates());
    endResetModel();
}

int TemplateChoicesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + static_cast<int>(_templates->size());
}

QVariant TemplateChoicesModel::data(const QModelIndex& index, int role) const {
    // The row is bounded before it indexes the array: with 3 templates rowCount() is 4, and row 3
    // reads element 2.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (index.row() == 0)
        return QStringLiteral("-- None (Compose from scratch) --");
    const Json& t = (*_templates)[static_cast<std::size_t>(index.row() - 1)];
    return QString(Record::textOf(Record::value(t, "name"), QStringLiteral("Template")) +
                   QStringLiteral(" (") + Record::textOf(Record::value(t, "type"), QString()) + u')');
}

QString TemplateChoicesModel::idAt(int row) const {
    if (row < 1 || row >= rowCount())
        return {};
    return Record::id(Record::value((*_templates)[static_cast<std::size_t>(row - 1)], "id"));
}

int TemplateChoicesModel::rowOf(const QString& id) const {
    for (std::size_t i = 0; i < _templates->size(); ++i)
        if (Record::id(Record::value((*_templates)[i], "id")) == id)
            return static_cast<int>(i) + 1;
    return -1;
}
