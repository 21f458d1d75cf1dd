#pragma once

#include <QString>

// Words a notification uses for an outcome every screen may have.
class OutcomeTexts final {
public:
    OutcomeTexts() = delete;

    // Work that was only queued.
    static QString queued() {
        return QStringLiteral("Saved on this computer; it will be sent when the server can be reached.");
    }
};
