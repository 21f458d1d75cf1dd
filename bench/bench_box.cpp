// Opening a large cache box, compared with parsing the same data from JSON text, and the cost of
// small writes on it. Prints its figures; run from any folder (it works in a temporary folder).
#include "core/storage/Box.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

class Generator final {
public:
    std::string word(int minLength, int maxLength) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
        std::uniform_int_distribution<int> length(minLength, maxLength), letter(0, 25);
        std::string s(std::size_t(length(_rng)), ' ');
        for (auto& c : s)
            c = letters[letter(_rng)];
        s[0] = char(s[0] - 32);
        return s;
    }
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_rng); }
    std::string digits(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.push_back(char('0' + number(0, 9)));
        return s;
    }
    std::string date() {
        return std::to_string(number(2005, 2018)) + "-0" + std::to_string(number(1, 9)) + "-1" +
               std::to_string(number(0, 9));
    }

    Json student(int i) {
        const std::string first = word(3, 9), last = word(4, 10);
        return Json{
            {"id", i + 1},
            {"admission_number", "ADM-2024-" + std::to_string(10000 + i)},
            {"roll_number", number(1, 60)},
            {"first_name", first},
            {"last_name", last},
            {"full_name", first + " " + last},
            {"gender", number(0, 1) ? "MALE" : "FEMALE"},
            {"date_of_birth", date()},
            {"admission_date", "2024-04-0" + std::to_string(number(1, 9))},
            {"class_id", number(1, 12)},
            {"class_name", "Class " + std::to_string(number(1, 12))},
            {"section_id", number(1, 40)},
            {"section_name", std::string(1, char('A' + number(0, 4)))},
            {"session_id", 3},
            {"blood_group", "B+"},
            {"religion", word(5, 9)},
            {"category", "GENERAL"},
            {"father_name", word(4, 8) + " " + last},
            {"mother_name", word(4, 8) + " " + last},
            {"guardian_phone", "+91" + digits(10)},
            {"email", first + "." + last + "@example.com"},
            {"address", std::to_string(number(1, 500)) + ", " + word(6, 12) + " Road, " + word(5, 10) + ", " +
                            word(5, 10) + " - " + digits(6)},
            {"transport", {{"route", word(4, 8)}, {"stop", word(4, 10)}, {"fare", number(300, 1500) + 0.5}}},
            {"fee_balance", number(0, 40000) + number(0, 99) / 100.0},
            {"is_active", number(0, 20) != 0},
            {"tc_issued", false},
            {"photo_url", nullptr},
            {"tags", Json::array({word(3, 6), word(3, 6)})},
            {"is_offline_pending", false},
        };
    }

    Json simpleList(int count, const char* prefix) {
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"id", i + 1},
                            {"name", std::string(prefix) + " " + word(4, 12)},
                            {"code", digits(5)},
                            {"amount", number(100, 90000) + 0.25},
                            {"status", "ACTIVE"},
                            {"created_at", date() + "T10:00:00.000Z"}});
        return list;
    }

private:
    std::mt19937 _rng{20241214};
};

// Writes the cache box and the same values as one JSON text, in a child so the parent's heap
// stays clean for the memory figure.
bool makeFiles(const QString& folder, const QString& jsonPath) {
    Generator gen;
    Json students = Json::array();
    for (int i = 0; i < 50000; ++i)
        students.push_back(gen.student(i));
    std::vector<std::pair<std::string, Json>> values;
    values.emplace_back("students_list", std::move(students));
    values.emplace_back("staff_list", gen.simpleList(3000, "Staff"));
    values.emplace_back("fees_types", gen.simpleList(40, "Fee"));
    values.emplace_back("finance_transactions", gen.simpleList(20000, "Txn"));
    values.emplace_back("library_books", gen.simpleList(15000, "Book"));
    values.emplace_back("exams_list", gen.simpleList(200, "Exam"));
    values.emplace_back("academics_classes", gen.simpleList(12, "Class"));
    values.emplace_back("dashboard_stats",
                        Json{{"students", 50000}, {"staff", 3000}, {"collected", 1234567.5}});
    values.emplace_back("active_working_session_id", 3);

    QString error;
    auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
    if (!box) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    Json whole = Json::object();
    for (auto& [key, value] : values) {
        if (!box->put(key, std::make_shared<const Json>(value), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        whole[key] = std::move(value);
    }
    box->close();
    std::ofstream(jsonPath.toStdString(), std::ios::binary) << whole.dump();
    return true;
}

double timePuts(Box& box, const char* prefix, int count) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        auto value = std::make_shared<const Json>(Json{{"n", i}, {"at", "2024-05-01T09:30:15.123"}});
        if (!box.put(std::string(prefix) + std::to_string(i), std::move(value)))
            return -1;
    }
    return secondsSince(start) / count;
}

// Runs `work` in a child process (a fresh heap) and hands back the figures it measured.
template <std::size_t N, typename Work> bool inChild(std::array<double, N>& figures, Work work) {
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        std::array<double, N> measured{};
        const bool ok = work(measured);
        const bool written = ::write(fds[1], measured.data(), sizeof measured) == ssize_t(sizeof measured);
        _exit(ok && written ? 0 : 1);
    }
    ::close(fds[1]);
    const bool read = child > 0 && ::read(fds[0], figures.data(), sizeof figures) == ssize_t(sizeof figures);
    ::close(fds[0]);
    int status = 0;
    return read && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main() {
    // Freed memory stays with the allocator, so the second opening shows the decoder without the
    // cost of fresh pages from the system.
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, INT_MAX);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString folder = dir.filePath(QStringLiteral("documents"));
    const QString jsonPath = dir.filePath(QStringLiteral("cache.json"));
    QDir().mkpath(folder);

    std::array<double, 1> none{};
    if (!inChild(none, [&](auto&) { return makeFiles(folder, jsonPath); }))
        return 1;

    const QString dataPath = QDir(folder).filePath(Box::dataFileName(QStringLiteral("cache_box")));
    const double boxMB = double(QFileInfo(dataPath).size()) / 1e6;
    const double jsonMB = double(QFileInfo(jsonPath).size()) / 1e6;
    for (const QString& path : {dataPath, jsonPath}) {
        QFile warm(path); // both sides read from the page cache
        if (warm.open(QIODevice::ReadOnly))
            while (!warm.read(1 << 20).isEmpty()) {
            }
    }

    std::array<double, 1> freshMemory{};
    inChild(freshMemory, [](auto& out) {
        constexpr std::size_t size = 128u << 20;
        const auto start = Clock::now();
        auto* p = static_cast<volatile char*>(std::malloc(size));
        for (std::size_t i = 0; i < size; i += 4096)
            p[i] = 1;
        out[0] = double(size) / 1e6 / secondsSince(start);
        return true;
    });

    std::array<double, 2> parse{};
    const bool parsed = inChild(parse, [&](auto& out) {
        std::ifstream in(jsonPath.toStdString(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        for (double& seconds : out) {
            auto start = Clock::now();
            Json value = Json::parse(text);
            seconds = secondsSince(start);
            if (value.size() != 9)
                return false;
        }
        return true;
    });
    if (!parsed)
        return 1;

    const long rssBefore = residentKiB();
    QString error;
    auto start = Clock::now();
    auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
    const double coldSeconds = secondsSince(start);
    if (!box) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const long rssAfter = residentKiB();
    const std::size_t records =
        box->get(std::string("students_list")) ? box->get(std::string("students_list"))->size() : 0;
    std::printf(
        "cache box: %.1f MB on disk (%.1f MB as JSON text), %d keys, students_list holds %zu records\n",
        boxMB, jsonMB, box->count(), records);
    std::printf("resident memory: %.1f MB before opening, %.1f MB after opening\n", rssBefore / 1024.0,
                rssAfter / 1024.0);
    std::printf("this machine hands out fresh memory at %.0f MB/s (page faults)\n", freshMemory[0]);

    QString smallError;
    auto small = Box::open(folder, QStringLiteral("small_box"), &smallError);
    const double emptyPut = small ? timePuts(*small, "k", 1000) : -1;
    const quint64 sizeBefore = box->endOfFile();
    const double bigPut = timePuts(*box, "bench_put_", 1000);
    std::printf("1000 small puts: %.1f us per put on the %.0f MB box, %.1f us per put on an empty box; "
                "the file grew by %llu bytes (appends only), %d superseded\n",
                bigPut * 1e6, boxMB, emptyPut * 1e6,
                static_cast<unsigned long long>(box->endOfFile() - sizeBefore), box->supersededCount());
    box->close();
    box.reset();

    start = Clock::now();
    box = Box::open(folder, QStringLiteral("cache_box"), &error);
    const double warmSeconds = secondsSince(start);
    if (!box)
        return 1;

    std::printf("nlohmann ordered_json parse of the JSON text: %.3f s fresh process (%.1f MB/s of text), "
                "%.3f s with reused memory (%.1f MB/s)\n",
                parse[0], jsonMB / parse[0], parse[1], jsonMB / parse[1]);
    std::printf("box open (read, check, decode): %.3f s fresh process (%.1f MB/s), %.3f s with reused memory "
                "(%.1f MB/s)\n",
                coldSeconds, boxMB / coldSeconds, warmSeconds, boxMB / warmSeconds);
    std::printf("ratio box open / JSON parse: %.2f fresh, %.2f reused (target <= 1.0); decoding speed target "
                ">= 100 MB/s\n",
                coldSeconds / parse[0], warmSeconds / parse[1]);
    return 0;
}
