#pragma once

#include "core/json/Json.h"

#include <QString>

#include <string>

// The result of every server call.
struct ApiResponse {
    bool success = false; // a 2xx reply whose body is no refusal ("success" false, or an "error")
    int statusCode = 0;   // 0 when no usable reply was received
    Json data;            // decoded JSON, the raw body text when not JSON, null without reply
    QString message;      // the server's "message"/"error", else a fixed text by status
    // No reply because no connection could be made (refused, unknown host): the request never
    // reached the server, which therefore did not act on it.
    bool notDelivered = false;

    // A 2xx whose body could not be read as JSON: a page, a cut or undecodable body. An answer
    // without a body (204) counts only where `recordNeeded` (a creation waits for its record); an
    // update or a delete may answer none.
    bool unreadSuccess(bool recordNeeded = false) const {
        if (!success || data.is_structured())
            return false;
        if (recordNeeded || !data.is_string())
            return recordNeeded;
        const std::string& body = data.get_ref<const std::string&>();
        return body.find_first_not_of(" \t\r\n") != std::string::npos;
    }
};
