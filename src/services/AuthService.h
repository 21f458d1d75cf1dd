#pragma once

#include "core/json/Json.h"
#include "core/network/ApiResponse.h"

#include <QString>

#include <QCoroTask>

#include <optional>

// Sends the sign-in and sign-out requests and keeps what a successful sign-in returns.
class AuthService final {
public:
    AuthService() = default;

    // Staff: POST "/auth/login" {"email" (trimmed), "password" (as typed), "school_code" (trimmed,
    // only when non-blank)}. Offline: nothing sent, status 0 with the offline text.
    QCoro::Task<ApiResponse> login(QString email, QString password, std::optional<QString> schoolCode);
    // Student: POST "/auth/student/login" {"admission_no", "password" (date of birth), "school_code"};
    // the session is a student's whatever role the answer names.
    QCoro::Task<ApiResponse> studentLogin(QString admissionNo, QString dateOfBirth, QString schoolCode);
    // POST "/auth/logout" when online (outcome ignored), then clears the authentication box.
    QCoro::Task<void> logout();

    // The stored user's role upper-cased: "role", else the first of "roles" (text, or an object's
    // "name", else "title", else "Staff"); "USER" for a missing or empty "roles"; "Guest" without a user.
    static QString roleOf(const std::optional<Json>& user);

    // Cache key naming whose data the cache holds ({"user": …, "school": …}).
    static const QString cacheOwnerKey;
    static const QString offlineStaffText;
    static const QString offlineStudentText;
    static const QString noTokenText;

private:
    // The sign-in form the session was opened from.
    enum class Form { staff, student };
    QCoro::Task<ApiResponse> _signIn(QString path, Json body, QString offlineText, Form form);
    // Replaces the whole authentication box with the answer's session; clears the cache when it
    // belonged to another user or school. Answers a failure when the answer holds no token, or a
    // token, school id or session id that cannot be sent as a header value. A session opened from
    // the student form is a student's: its user is stored with the role "STUDENT".
    ApiResponse _takeSession(ApiResponse response, Form form);
};
