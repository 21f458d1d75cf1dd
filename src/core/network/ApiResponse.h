#pragma once

#include "core/json/Json.h"

#include <QString>

// The result of every server call.
struct ApiResponse {
    bool success = false; // a 2xx reply whose body is no refusal ("success" false, or an "error")
    int statusCode = 0;   // 0 when no usable reply was received
    Json data;            // decoded JSON, the raw body text when not JSON, null without reply
    QString message;      // the server's "message"/"error", else a fixed text by status
};
