#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"
#include "core/result/StoreView.h"

#include <QString>

#include <QCoroTask>

class StoreEngine;

// Messages, message templates, messaging credits and delivery logs. Every change needs the server
// at hand: it is sent once and never queued; offline it is refused with `offlineText`. Views are
// read from the server first and answer the cached view when it cannot be asked.
class CommunicationStore final {
    Q_DISABLE_COPY_MOVE(CommunicationStore)
public:
    explicit CommunicationStore(StoreEngine& engine)
        : _engine(engine) {}

    // What the full sync caches: the credits overview ("communication_credits", an object, empty when
    // none), the templates and the unfiltered delivery logs (the "templates" and "logs" lists of
    // "communication_templates" and "communication_logs").
    JsonPtr credits() const;
    JsonPtr templates() const;
    JsonPtr logs() const;

    // GET "/communication/send-data": classes, sections, templates, channels and credits of the send
    // form (cached under "communication_send_data").
    QCoro::Task<StoreView> fetchSendData();
    // POSTs the message (`request`: "type", "category", "recipient_type", "subject", "message" and the
    // recipients' members, as the form builds them) to "/communication/send"; the delivery totals are
    // in `answer` when given.
    QCoro::Task<StoreResult> sendMessage(Json request, Json* answer = nullptr);

    // GET "/communication/templates" (cached under "communication_templates").
    QCoro::Task<StoreView> fetchTemplates();
    // `body` holds "name", "type", "category", "subject", "message", "status". Accepted, the templates
    // are fetched again. A template without an id is refused with `noIdText`.
    QCoro::Task<StoreResult> createTemplate(Json body);
    QCoro::Task<StoreResult> updateTemplate(Json id, Json body);
    QCoro::Task<StoreResult> deleteTemplate(Json id);

    // GET "/communication/credits" (cached under "communication_credits").
    QCoro::Task<StoreView> fetchCredits();
    // POSTs {"channel", "requested_credits", "reason" (null when blank)} to
    // "/communication/credits/request"; accepted, the credits are fetched again.
    QCoro::Task<StoreResult> requestCredits(QString channel, qint64 credits, QString reason);

    // The delivery logs, narrowed by the filters that are not empty ("type", "category", "status",
    // in this order, form-encoded as the query of GET "/communication/logs"). Unfiltered they are cached
    // under "communication_logs", filtered under a key of their own.
    struct LogFilters {
        QString type;
        QString category;
        QString status;
    };
    QCoro::Task<StoreView> fetchLogs(LogFilters filters = {});

    static const QString offlineText;
    static const QString noIdText;

private:
    QCoro::Task<StoreResult> _templateChange(QByteArray method, QString path, std::optional<Json> body);

    StoreEngine& _engine;
};
