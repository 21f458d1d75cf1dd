// Breaks the threads rule: a thread of its own (the first start in a file is told).
#include <thread>

void spawn() {
    std::thread([] {}).detach();
    backgroundPool()->start([] {});
}
