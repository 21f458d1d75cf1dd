#pragma once

#include "core/json/Json.h"

#include <QHash>
#include <QString>

// Names of classes, sections, fee types and fee durations by their ids (compared as text), for
// records that carry only ids. Unknown ids answer "".
class FeeNameResolver final {
public:
    FeeNameResolver() = default;
    FeeNameResolver(const Json& classes, const Json& sections, const Json& feeTypes, const Json& durations);

    QString className(const Json& id) const;    // "name", else "class_name"
    QString sectionName(const Json& id) const;  // "section_name", else "name"
    QString feeTypeName(const Json& id) const;  // "name", else "title"
    QString feeTypeCode(const Json& id) const;  // "code"
    QString durationName(const Json& id) const; // "duration_name", else "name"

private:
    QHash<QString, QString> _classes;
    QHash<QString, QString> _sections;
    QHash<QString, QString> _types;
    QHash<QString, QString> _codes;
    QHash<QString, QString> _durations;
};
