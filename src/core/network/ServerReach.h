#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// Tells when a request to the server got no reply (the server could not be reached or did not
// answer in time), whoever sent it, and knows the reasons the API client gave for such requests.
// One instance per process.
class ServerReach final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerReach)
public:
    static ServerReach& instance();

    // Called by the API client for every request left without a reply, with the reason it answers
    // and the generation in which the request was sent; a request of an earlier generation is not
    // told to the listeners.
    void noteUnanswered(const QString& reason, int sentIn);
    int generation() const { return _generation; }
    // Requests sent before this call no longer speak for the server's reach (a new sign-in).
    void startAfresh() { ++_generation; }
    // True when `reason` is one the API client gave for a request left without a reply.
    bool isUnansweredReason(const QString& reason) const;

Q_SIGNALS:
    void unanswered();

private:
    ServerReach() = default;

    QSet<QString> _reasons;
    int _generation = 0;
};
