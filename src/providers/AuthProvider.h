#pragma once

#include "core/json/Json.h"
#include "services/AuthService.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The sign-in state the interface reads. Getters read local storage on every call.
class AuthProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthProvider)
public:
    explicit AuthProvider(QObject* parent = nullptr);
    ~AuthProvider() override;

    // True when the server accepted the sign-in and a session was stored; else errorMessage().
    QCoro::Task<bool> login(QString email, QString password,
                            std::optional<QString> schoolCode = std::nullopt);
    QCoro::Task<bool> studentLogin(QString admissionNo, QString dateOfBirth, QString schoolCode);
    QCoro::Task<void> logout();

    // A non-empty token is stored.
    bool isAuthenticated() const;
    std::optional<Json> user() const;
    std::optional<Json> school() const;
    // "name", else "School MorveskERP".
    QString schoolName() const;
    // "name", else "email", else "User".
    QString userName() const;
    // "email" as text, else "N/A".
    QString userEmail() const;
    // Upper-cased "role" (else first of "roles"); "Guest" without a user.
    QString userRole() const;
    bool isStudent() const { return userRole() == QLatin1String("STUDENT"); }

    bool isLoading() const { return _isLoading; }
    // Text of the last failed sign-in; empty when none.
    QString errorMessage() const { return _errorMessage; }

Q_SIGNALS:
    void changed();

private:
    bool _finish(const ApiResponse& response);

    AuthService _authService;
    bool _isLoading = false;
    QString _errorMessage;
};
