/*
 * Reads the server id of a finance record and words the refusal when there is none. refusal() asks
 * serverId(), so both agree on whether a change may be sent.
 */
#include "core/finance/FinanceRecordId.h"

#include "core/json/Record.h"

#include <cmath>

bool FinanceRecordId::isPending(const Json& record) {
    return Record::flag(record, {"is_offline_pending"});
}

std::optional<qint64> FinanceRecordId::serverId(const Json& record) {
    if (!record.is_object() || isPending(record))
        return std::nullopt;
    const Json& id = Record::value(record, "id");
    std::optional<qint64> value;
    if (id.is_number_integer()) {
        value = id.get<qint64>();
    } else if (id.is_number_float()) {
        const double d = id.get<double>();
        // 12.0 gives 12 and 12.5 gives none. Below 9e15 a double still holds every whole number
        // exactly.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            value = qint64(d);
    } else if (id.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(id.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            value = n;
    }
    if (value && *value > 0)
        return value;
    return std::nullopt;
}

QString FinanceRecordId::refusal(const Json& record) {
    // Tested first, because serverId() is also empty for a pending record and would lead to the
    // wrong text.
    if (isPending(record))
        return pendingText();
    return serverId(record) ? QString() : noIdText();
}
