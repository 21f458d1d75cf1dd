#pragma once

#include <functional>

class QNetworkAccessManager;

// The thread every exchange with the server runs on: its network manager, the replies and the
// reading of their bodies stay off the threads that ask. Started on first use, stopped (its
// requests aborted) when the application object goes.
class NetworkThread final {
public:
    NetworkThread() = delete;

    // Runs `work` on the network thread, after the work posted before it. False, and nothing runs,
    // once the thread has stopped.
    static bool post(std::function<void()> work);
    // The network thread's manager; only work running there may call it.
    static QNetworkAccessManager* manager();
};
