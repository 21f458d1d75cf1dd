// The cache box of a 50,000-student school: opening it against parsing the same data from JSON
// text, editing one student of the big list (the caller's time against encoding and writing the
// list where the caller stands), 100 such edits against the compact size, and opening a box that
// also holds 10 superseded copies of the list against the same box compact. Every timing is the
// min and median of several runs and is printed as a ratio to its baseline. Run from any folder
// (it works in a temporary folder).
#include "core/storage/Box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
    double min = 0;
    double median = 0;
};

Figures summarize(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {};
    return {samples.front(), samples[samples.size() / 2]};
}

void printRatio(const char* what, Figures measured, Figures baseline, const char* unit, double scale,
                const char* goal) {
    std::printf("%s: min %.2f %s, median %.2f %s; baseline min %.2f %s, median %.2f %s; ratio min %.3f, "
                "median %.3f%s%s\n",
                what, measured.min * scale, unit, measured.median * scale, unit, baseline.min * scale, unit,
                baseline.median * scale, unit, measured.min / baseline.min, measured.median / baseline.median,
                goal[0] ? "; " : "", goal);
}

bool copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

void warm(const QString& path) {
    // A fresh copy is written back first, so that no run competes with its writeback.
    if (const int fd = ::open(qPrintable(path), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    QFile file(path); // read from the page cache in every run
    if (file.open(QIODevice::ReadOnly))
        while (!file.read(1 << 20).isEmpty()) {
        }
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

// One student edited: a copy of the list with one name changed, as the store makes it.
JsonPtr editedList(const Json& list, int edit) {
    auto copy = std::make_shared<Json>(list);
    (*copy)[std::size_t(edit * 7919 % copy->size())]["first_name"] = "Edited " + std::to_string(edit);
    return copy;
}

std::shared_ptr<Box> openBox(const QString& folder, Box::Writes writes) {
    QString error;
    auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, writes);
    if (!box)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return box;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    const QString compactCopy = dir.filePath(QStringLiteral("compact.box"));
    if (!copyFile(dataPath, compactCopy))
        return 1;
    const qint64 compactSize = QFileInfo(compactCopy).size();
    const double boxMB = double(compactSize) / 1e6;
    const double jsonMB = double(QFileInfo(jsonPath).size()) / 1e6;

    // 1. Opening the compact box against parsing the same data as JSON text.
    std::vector<double> parseRuns, openRuns;
    {
        std::ifstream in(jsonPath.toStdString(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            Json value = Json::parse(text);
            parseRuns.push_back(secondsSince(start));
            if (value.size() != 9)
                return 1;
        }
    }
    for (int run = 0; run < kRuns; ++run) {
        warm(dataPath);
        const auto start = Clock::now();
        auto box = openBox(folder, Box::Writes::Lazy);
        openRuns.push_back(secondsSince(start));
        if (!box)
            return 1;
        box->close();
    }
    std::printf("cache box: %.1f MB on disk (%.1f MB as JSON text); %d runs per figure\n", boxMB, jsonMB,
                kRuns);
    const Figures open = summarize(openRuns);
    printRatio("open the compact box vs parse its JSON text", open, summarize(parseRuns), "ms", 1e3,
               "goal <= 1.0");

    // 2. One student edited on the 50,000 list: what the caller's thread spends on the put, against
    //    encoding the list and appending it there (what a put cost the caller before the writer).
    auto box = openBox(folder, Box::Writes::Lazy);
    if (!box)
        return 1;
    const std::string key = "students_list";
    std::vector<double> putRuns, copyRuns, encodeRuns, writerRuns;
    for (int run = 0; run < kRuns; ++run) {
        const JsonPtr current = box->get(key);
        auto start = Clock::now();
        JsonPtr edited = editedList(*current, run);
        copyRuns.push_back(secondsSince(start));

        start = Clock::now();
        std::string frame;
        BoxCodec::appendFrame(frame, key, edited.get(), nullptr);
        const int fd = ::open(qPrintable(dir.filePath(QStringLiteral("baseline.box"))),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && ::write(fd, frame.data(), frame.size()) == ssize_t(frame.size());
        if (fd >= 0)
            ::close(fd);
        encodeRuns.push_back(secondsSince(start));
        if (!written)
            return 1;

        start = Clock::now();
        if (!box->put(key, std::move(edited)))
            return 1;
        putRuns.push_back(secondsSince(start));
        start = Clock::now();
        if (!box->flush())
            return 1;
        writerRuns.push_back(secondsSince(start));
    }
    printRatio("one student edited on the 50,000 list, caller's thread in the put", summarize(putRuns),
               summarize(encodeRuns), "ms", 1e3,
               "baseline: encode and append the list on the caller's thread");
    const Figures copy = summarize(copyRuns);
    const Figures writer = summarize(writerRuns);
    // The store makes this copy on a worker thread; bench_store_edit times the UI thread of a change.
    std::printf("  copying the list to change one student (on a worker in the store): min %.1f ms, median "
                "%.1f ms; writer thread until on disk: min %.1f ms, median %.1f ms\n",
                copy.min * 1e3, copy.median * 1e3, writer.min * 1e3, writer.median * 1e3);

    // 3. 100 edits of the list, each written before the next (a user's pace): the box stays within
    //    twice its compact size.
    QString error;
    if (!box->compact(&error))
        return 1;
    const quint64 compactBytes = box->endOfFile();
    quint64 largest = 0;
    std::vector<double> editPuts;
    for (int edit = 0; edit < 100; ++edit) {
        JsonPtr edited = editedList(*box->get(key), 1000 + edit);
        const auto start = Clock::now();
        if (!box->put(key, std::move(edited)))
            return 1;
        editPuts.push_back(secondsSince(start));
        if (!box->flush())
            return 1;
        largest = std::max<quint64>(largest, quint64(QFileInfo(dataPath).size()));
    }
    const quint64 after = quint64(QFileInfo(dataPath).size());
    const Figures edits = summarize(editPuts);
    std::printf(
        "100 edits of the list: box %.1f MB after them, at most %.1f MB, compact %.1f MB; ratio after "
        "%.2f, largest %.2f (goal <= 2.0); caller's put min %.2f ms, median %.2f ms, max %.2f ms\n",
        double(after) / 1e6, double(largest) / 1e6, double(compactBytes) / 1e6,
        double(after) / double(compactBytes), double(largest) / double(compactBytes), edits.min * 1e3,
        edits.median * 1e3, *std::max_element(editPuts.begin(), editPuts.end()) * 1e3);
    box->close();
    box.reset();

    // 4. Start-up with 10 superseded copies of the biggest list, against the same box compact. The
    //    time to checksum the dead bytes is measured in the same run and set aside.
    const QString bloated = dir.filePath(QStringLiteral("bloated.box"));
    quint64 deadBytes = 0;
    {
        if (!copyFile(compactCopy, dataPath))
            return 1;
        auto writer = openBox(folder, Box::Writes::Lazy);
        if (!writer)
            return 1;
        const JsonPtr list = writer->get(key);
        // Superseded copies first, the newest list last: written as frames after the compact box.
        std::string frames;
        for (int copyIndex = 0; copyIndex < 9; ++copyIndex) {
            JsonPtr old = editedList(*list, 2000 + copyIndex);
            BoxCodec::appendFrame(frames, key, old.get(), nullptr);
        }
        deadBytes = frames.size();
        writer->close();
        if (!copyFile(compactCopy, bloated))
            return 1;
        // The compact box's own list is then the newest: its frame is written again last.
        std::string newest;
        BoxCodec::appendFrame(newest, key, list.get(), nullptr);
        deadBytes += newest.size();
        QFile out(bloated);
        if (!out.open(QIODevice::Append) ||
            out.write(frames.data(), qint64(frames.size())) != qint64(frames.size()) ||
            out.write(newest.data(), qint64(newest.size())) != qint64(newest.size()))
            return 1;
    }
    // The dead bytes are the ten copies plus the compact box's first frame of the list; checksum
    // time is measured on as many bytes.
    // Setting the checksum aside means reading the dead bytes from the file in chunks and
    // checksumming them, as the opening does.
    std::vector<double> bloatedRuns, compactRuns, checksumRuns;
    for (int run = 0; run < kRuns; ++run) {
        warm(bloated);
        const int fd = ::open(qPrintable(bloated), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 1;
        const auto start = Clock::now();
        std::vector<char> chunk(4u << 20);
        quint32 crc = BoxCodec::crc32(nullptr, 0);
        for (quint64 done = 0; done < deadBytes;) {
            const ssize_t got = ::pread(fd, chunk.data(), std::min<quint64>(chunk.size(), deadBytes - done),
                                        static_cast<off_t>(done));
            if (got <= 0)
                return 1;
            crc = BoxCodec::crc32Continue(crc, chunk.data(), static_cast<std::size_t>(got));
            done += static_cast<quint64>(got);
        }
        volatile quint32 sink = crc;
        (void)sink;
        checksumRuns.push_back(secondsSince(start));
        ::close(fd);
    }
    for (int run = 0; run < kRuns; ++run) {
        for (const bool withDead : {true, false}) {
            if (!copyFile(withDead ? bloated : compactCopy, dataPath))
                return 1;
            warm(dataPath);
            const auto start = Clock::now();
            auto opened = openBox(folder, Box::Writes::Lazy);
            (withDead ? bloatedRuns : compactRuns).push_back(secondsSince(start));
            if (!opened || !opened->get(key) || opened->get(key)->size() != 50000)
                return 1;
            opened->close(); // waits for the compaction the dead bytes started
        }
    }
    const Figures checksum = summarize(checksumRuns);
    const Figures bloatedOpen = summarize(bloatedRuns);
    const Figures compactOpen = summarize(compactRuns);
    std::printf("start-up with 10 superseded copies of the list (%.1f MB of %.1f MB dead) vs the same box "
                "compact: min %.1f ms vs %.1f ms, median %.1f ms vs %.1f ms; checksum of the dead bytes min "
                "%.1f ms, median %.1f ms\n",
                double(deadBytes) / 1e6, double(deadBytes + compactSize) / 1e6, bloatedOpen.min * 1e3,
                compactOpen.min * 1e3, bloatedOpen.median * 1e3, compactOpen.median * 1e3, checksum.min * 1e3,
                checksum.median * 1e3);
    printRatio("start-up with superseded copies, checksum of the dead bytes set aside, vs compact",
               {bloatedOpen.min - checksum.min, bloatedOpen.median - checksum.median}, compactOpen, "ms", 1e3,
               "goal <= 1.2");
    return 0;
}
