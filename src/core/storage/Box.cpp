#include "core/storage/Box.h"

#include "core/json/TreeRelease.h"
#include "core/storage/ListChanges.h"
#include "core/utils/BackgroundPool.h"
#include "core/utils/Clock.h"
#include "core/utils/ParallelSlices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Calls `written` from the event loop, so that the caller never runs inside a box operation.
void tell(Box::Written written, QString failure) {
    if (!QCoreApplication::instance()) {
        written(failure);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [written = std::move(written), failure = std::move(failure)] { written(failure); },
        Qt::QueuedConnection);
}

// Fills a mapped range from the page cache at once (Linux 5.14 on; older kernels ignore it).
#ifdef MADV_POPULATE_READ
constexpr int kPopulateRead = MADV_POPULATE_READ;
#else
constexpr int kPopulateRead = 22;
#endif

constexpr std::size_t kCopyBufferSize = 64000;
// Opening checksums the frames through a buffer of this size.
constexpr std::size_t kChecksumBufferBytes = 1u << 20;
// Checksums of long ranges are summed in pieces of this size side by side.
constexpr std::size_t kChecksumPieceBytes = 4u << 20;
// A frame from this size on is read through a mapping of the file rather than copied.
constexpr std::size_t kMappedFrameBytes = 64 * 1024;
constexpr mode_t kOwnerOnly = 0600;
// The background pass takes values from this size on biggest first.
constexpr quint64 kBigValueBytes = 1u << 20;

// While a box opens, and while a lazy box's values are still to be decoded, glibc makes each new heap
// of a thread's arena whole (64 MB of address space) at once. By default a thread's heap starts at
// 128 KB and grows by what each allocation needs, each growth an mprotect() that holds the page
// faults of every other thread meanwhile: the background threads decoding a whole school side by
// side spent more time waiting on each other's growths than decoding. Pages still come in only as
// they are used. The default comes back once the last such value is decoded. (Setting it keeps
// glibc's mmap threshold where it is from then on.)
class BigHeapSteps final {
public:
    BigHeapSteps() {
        std::lock_guard lock(_mutex);
        if (_users++ == 0)
            _set(kDecodingTopPad);
    }
    ~BigHeapSteps() {
        std::lock_guard lock(_mutex);
        if (--_users == 0)
            _set(kDefaultTopPad);
    }
    BigHeapSteps(const BigHeapSteps&) = delete;
    BigHeapSteps& operator=(const BigHeapSteps&) = delete;

private:
    static constexpr int kDecodingTopPad = 64 << 20;
    static constexpr int kDefaultTopPad = 128 * 1024;
    static void _set([[maybe_unused]] int topPad) {
#ifdef __GLIBC__
        mallopt(M_TOP_PAD, topPad);
#endif
    }
    static inline std::mutex _mutex;
    static inline int _users = 0;
};

std::map<QString, std::weak_ptr<Box>>& registry() {
    static std::map<QString, std::weak_ptr<Box>> boxes;
    return boxes;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

int openFile(const QString& path, int flags) {
    int fd;
    do {
        fd = ::open(native(path).constData(), flags | O_CLOEXEC, kOwnerOnly);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAt(int fd, const char* data, std::size_t length, quint64 offset) {
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, data, length, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
        offset += static_cast<quint64>(n);
    }
    return true;
}

// Reads up to `length` bytes; answers how many were read (fewer at the end of the file), -1 on error.
ssize_t readAt(int fd, char* data, std::size_t length, quint64 offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, data + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

void syncDirectory(const QString& directory) {
    const int fd = openFile(directory, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Keeps the bytes cut from a damaged data file next to it, dropping the oldest such copies of
// the box beyond the last few. Answers the copy's path, or the reason it could not be written.
bool keepCutBytes(const QString& dataPath, const char* bytes, std::size_t size, QString* copyPath,
                  QString* reason) {
    const QFileInfo data(dataPath);
    const QString prefix = data.fileName() + QStringLiteral(".damaged-");
    QDir folder = data.absoluteDir();
    QStringList kept = folder.entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
    while (kept.size() >= Box::kMaxDamagedCopies)
        folder.remove(kept.takeFirst());

    const QString base =
        data.absoluteFilePath() + QStringLiteral(".damaged-") + Clock::now().toString(u"yyyyMMdd-HHmmss-zzz");
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString path = attempt == 0 ? base : base + QLatin1Char('-') + QString::number(attempt);
        const int fd = openFile(path, O_WRONLY | O_CREAT | O_EXCL);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *reason = systemError();
            return false;
        }
        const bool ok = writeAt(fd, bytes, size, 0) && ::fsync(fd) == 0;
        if (!ok)
            *reason = systemError();
        ::close(fd);
        if (!ok) {
            QFile::remove(path);
            return false;
        }
        *copyPath = path;
        return true;
    }
    *reason = QStringLiteral("no free file name");
    return false;
}

// A key's value from the value parts (the bytes after the key) of its last whole frame and of the
// patches after it; false with the part that failed and the reason.
bool decodeParts(const std::vector<std::string_view>& parts, Json& decoded, std::size_t* failed,
                 QString* reason) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (i > 0 ? !BoxCodec::applyPatch(part.data(), part.size(), decoded, reason)
                  : !BoxCodec::decodeValueInSlices(part.data(), part.size(), decoded, reason)) {
            *failed = i;
            return false;
        }
    }
    return true;
}

// Brings the pages of a mapped range in at once; false when they cannot be read (an I/O error, the
// file cut shorter). A kernel without the request leaves them to come in as they are read.
bool bringIn(const char* data, std::size_t length) {
    static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = address / pageSize * pageSize;
    return ::madvise(reinterpret_cast<void*>(first), address + length - first, kPopulateRead) == 0 ||
           errno == EINVAL;
}

// Sums `length` bytes of range number `range` from `from` on; nullopt when they cannot be read.
using PieceSum =
    std::function<std::optional<quint32>(std::size_t range, std::size_t from, std::size_t length)>;

// The checksum of each range of the given lengths, summed in pieces side by side (forEachIndex on
// the background pool; a short total is summed here) and combined; nullopt for a range a piece of
// which could not be read.
std::vector<std::optional<quint32>> checksumsInPieces(const std::vector<std::size_t>& lengths,
                                                      const PieceSum& sumPiece) {
    struct Piece {
        std::size_t range;
        std::size_t from;
        std::size_t length;
    };
    std::vector<Piece> pieces;
    std::size_t total = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        total += lengths[i];
        std::size_t at = 0;
        do {
            pieces.push_back({i, at, std::min(kChecksumPieceBytes, lengths[i] - at)});
            at += kChecksumPieceBytes;
        } while (at < lengths[i]);
    }
    std::vector<std::optional<quint32>> sums(pieces.size());
    const auto sum = [&](std::size_t index) {
        const Piece& piece = pieces[index];
        sums[index] = sumPiece(piece.range, piece.from, piece.length);
    };
    if (total < 2 * kChecksumPieceBytes) {
        for (std::size_t index = 0; index < pieces.size(); ++index)
            sum(index);
    } else {
        forEachIndex(pieces.size(), sum);
    }
    std::vector<std::optional<quint32>> checksums(lengths.size());
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const Piece& piece = pieces[index];
        std::optional<quint32>& checksum = checksums[piece.range];
        const bool first = index == 0 || pieces[index - 1].range != piece.range;
        if (!sums[index])
            checksum.reset();
        else if (first)
            checksum = sums[index];
        else if (checksum)
            checksum = BoxCodec::crc32Combine(*checksum, *sums[index], piece.length);
    }
    return checksums;
}

// The checksum of each mapped range (see checksumsInPieces). A range of a mapped frame's size has
// each piece's pages brought in by the thread that sums it, and answers nullopt when they cannot be
// read.
std::vector<std::optional<quint32>> checksumsOf(const std::vector<std::string_view>& ranges) {
    std::vector<std::size_t> lengths;
    lengths.reserve(ranges.size());
    for (const std::string_view range : ranges)
        lengths.push_back(range.size());
    return checksumsInPieces(
        lengths, [&](std::size_t range, std::size_t from, std::size_t length) -> std::optional<quint32> {
            const std::string_view bytes = ranges[range].substr(from, length);
            if (ranges[range].size() >= kMappedFrameBytes && !bringIn(bytes.data(), bytes.size()))
                return std::nullopt;
            return BoxCodec::crc32(bytes.data(), bytes.size());
        });
}

// Buffers for reading a file to checksum it, each a mapping of its own (so that neither they nor the
// file's pages stay resident, and the heap's thresholds are left as they were), lent to the threads
// that sum pieces side by side and unmapped together at the end.
class ReadBuffers final {
public:
    explicit ReadBuffers(std::size_t size)
        : _size(size) {}
    ReadBuffers(const ReadBuffers&) = delete;
    ReadBuffers& operator=(const ReadBuffers&) = delete;
    ~ReadBuffers() {
        for (char* buffer : _free)
            ::munmap(buffer, _size);
    }

    std::size_t size() const { return _size; }

    // A buffer of size() bytes; nullptr when none can be mapped.
    char* take() {
        {
            std::lock_guard lock(_mutex);
            if (!_free.empty()) {
                char* buffer = _free.back();
                _free.pop_back();
                return buffer;
            }
        }
        void* buffer = ::mmap(nullptr, _size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return buffer == MAP_FAILED ? nullptr : static_cast<char*>(buffer);
    }

    void give(char* buffer) {
        std::lock_guard lock(_mutex);
        _free.push_back(buffer);
    }

    // The checksum of `length` bytes of `fd` at `offset`, read through a buffer taken here; nullopt
    // when they cannot be read.
    std::optional<quint32> checksumAt(int fd, std::size_t offset, std::size_t length) {
        char* buffer = take();
        if (!buffer)
            return std::nullopt;
        std::optional<quint32> crc = BoxCodec::crc32(nullptr, 0);
        while (length > 0) {
            const std::size_t want = std::min(length, _size);
            const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                crc.reset();
                break;
            }
            crc = BoxCodec::crc32Continue(*crc, buffer, static_cast<std::size_t>(got));
            offset += static_cast<std::size_t>(got);
            length -= static_cast<std::size_t>(got);
        }
        const int readError = errno;
        give(buffer);
        errno = readError;
        return crc;
    }

private:
    const std::size_t _size;
    std::mutex _mutex;
    std::vector<char*> _free;
};

// A frame's bytes read from a file: a big frame through a mapping (the page cache's own pages, let
// go with the mapping: nothing is copied, and no buffer stays in the heap), a small one copied.
class FrameBytes final {
public:
    FrameBytes() = default;
    FrameBytes(const FrameBytes&) = delete;
    FrameBytes& operator=(const FrameBytes&) = delete;
    FrameBytes(FrameBytes&& other) noexcept
        : _buffer(std::move(other._buffer))
        , _mapping(std::exchange(other._mapping, MAP_FAILED))
        , _mappingLength(other._mappingLength)
        , _start(other._start)
        , _length(other._length) {}
    FrameBytes& operator=(FrameBytes&&) = delete;
    ~FrameBytes() {
        if (_mapping != MAP_FAILED)
            ::munmap(_mapping, _mappingLength);
    }

    // The `length` bytes at `offset`; nullopt with the reason when the file does not hold them.
    static std::optional<FrameBytes> read(int fd, quint64 offset, std::size_t length, QString* reason) {
        FrameBytes frame;
        frame._length = length;
        if (length < kMappedFrameBytes) {
            frame._buffer.resize(length);
            const ssize_t got = readAt(fd, frame._buffer.data(), length, offset);
            if (got != static_cast<ssize_t>(length)) {
                *reason = got < 0 ? systemError() : QStringLiteral("the file is shorter");
                return std::nullopt;
            }
            return frame;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            *reason = systemError();
            return std::nullopt;
        }
        if (static_cast<quint64>(info.st_size) < offset + length) {
            *reason = QStringLiteral("the file is shorter");
            return std::nullopt;
        }
        static const auto pageSize = static_cast<quint64>(::sysconf(_SC_PAGESIZE));
        const quint64 first = offset / pageSize * pageSize;
        const auto mapped = static_cast<std::size_t>(offset + length - first);
        void* address = ::mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(first));
        if (address == MAP_FAILED) {
            *reason = systemError();
            return std::nullopt;
        }
        frame._mapping = address;
        frame._mappingLength = mapped;
        frame._start = static_cast<std::size_t>(offset - first);
        return frame;
    }

    std::string_view bytes() const {
        if (_mapping == MAP_FAILED)
            return _buffer;
        return {static_cast<const char*>(_mapping) + _start, _length};
    }

private:
    std::string _buffer;
    void* _mapping = MAP_FAILED;
    std::size_t _mappingLength = 0;
    std::size_t _start = 0;
    std::size_t _length = 0;
};

} // namespace

// The data file as it was opened, for values decoded later: a compaction replaces the file, but this
// descriptor keeps the bytes the frames were found in. The box cuts that file only when no frame of it
// is being read through a mapping (a mapped page cut off would end the program).
struct Box::OpenedFile {
    int fd = -1;
    std::shared_mutex cut;
    ~OpenedFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

class Box::Pending {
public:
    struct Part {
        quint64 offset = 0;
        quint32 length = 0;
    };
    QString boxName;
    std::shared_ptr<OpenedFile> file;
    quint32 keyLength = 0;
    std::vector<Part> frames; // the last whole frame, then its patches
    std::shared_ptr<OpenedList> opened = std::make_shared<OpenedList>();
    std::atomic<bool> done{false};
    // Held until the value is decoded (see BigHeapSteps).
    std::shared_ptr<const void> heapSteps;

    quint64 bytes() const {
        quint64 total = 0;
        for (const Part& part : frames)
            total += part.length;
        return total;
    }

    // The value, decoded now when no thread has decoded it yet.
    JsonPtr value() {
        std::lock_guard lock(_mutex);
        if (!done.load(std::memory_order_acquire)) {
            _value = _decode();
            if (_value && _value->is_array()) {
                opened->list = _value;
                opened->address = _value.get();
                opened->size = _value->size();
                for (std::size_t i = 1; i < frames.size(); ++i)
                    opened->patchBytes += frames[i].length;
            }
            opened->decoded.store(true, std::memory_order_release);
            done.store(true, std::memory_order_release);
            heapSteps.reset();
        }
        return _value;
    }

    // The value taken out (decoded or not); the entry lets go of it.
    JsonPtr take() {
        std::lock_guard lock(_mutex);
        heapSteps.reset();
        return std::move(_value);
    }

private:
    std::mutex _mutex;
    JsonPtr _value;

    JsonPtr _decode() const {
        const std::shared_lock reading(file->cut);
        std::vector<FrameBytes> read;
        read.reserve(frames.size());
        std::vector<std::string_view> checked;
        for (const Part& part : frames) {
            QString reason;
            std::optional<FrameBytes> bytes = FrameBytes::read(file->fd, part.offset, part.length, &reason);
            if (!bytes) {
                qWarning().noquote() << QStringLiteral("Box \"%1\": cannot read the frame at offset %2: %3")
                                            .arg(boxName)
                                            .arg(part.offset)
                                            .arg(reason);
                return nullptr;
            }
            checked.push_back(bytes->bytes().substr(0, part.length - 4));
            read.push_back(std::move(*bytes));
        }
        // Checked again: the file may have been changed behind the program's back since it opened.
        const std::vector<std::optional<quint32>> sums = checksumsOf(checked);
        std::vector<std::string_view> parts;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::string_view bytes = read[i].bytes();
            if (!sums[i]) {
                qWarning().noquote() << QStringLiteral("Box \"%1\": cannot read the frame at offset %2: %3")
                                            .arg(boxName)
                                            .arg(frames[i].offset)
                                            .arg(systemError());
                return nullptr;
            }
            if (qFromLittleEndian<quint32>(bytes.data() + bytes.size() - 4) != *sums[i]) {
                qWarning().noquote()
                    << QStringLiteral("Box \"%1\": the frame at offset %2 changed since the box was opened")
                           .arg(boxName)
                           .arg(frames[i].offset);
                return nullptr;
            }
            parts.push_back(bytes.substr(4 + keyLength, bytes.size() - 8 - keyLength));
        }
        auto decoded = std::make_shared<Json>();
        std::size_t failed = 0;
        QString reason;
        if (!decodeParts(parts, *decoded, &failed, &reason)) {
            qWarning().noquote() << QStringLiteral("Box \"%1\": the frame at offset %2 cannot be decoded: %3")
                                        .arg(boxName)
                                        .arg(frames[failed].offset)
                                        .arg(reason);
            return nullptr;
        }
        return decoded;
    }
};

Box::Box(QString directory, QString name, Writes writes, Reads reads)
    : _directory(std::move(directory))
    , _name(std::move(name))
    , _dataPath(QDir(_directory).filePath(dataFileName(_name)))
    , _writes(writes)
    , _reads(reads)
    , _notifier(std::make_unique<QObject>()) {}

Box::~Box() {
    close();
}

QString Box::dataFileName(const QString& name) {
    return name.toLower() + QStringLiteral(".box");
}

QString Box::temporaryFileName(const QString& name) {
    return dataFileName(name) + QLatin1Char('c');
}

QString Box::lockFileName(const QString& name) {
    return name.toLower() + QStringLiteral(".lock");
}

QString Box::_fail(QString* error, const QString& reason) const {
    const QString text = QStringLiteral("Box \"%1\": %2").arg(_name, reason);
    if (error)
        *error = text;
    return text;
}

std::shared_ptr<Box> Box::open(const QString& directory, const QString& name, QString* error,
                               bool* lockRefused, Writes writes, Damage damage, Reads reads) {
    if (lockRefused)
        *lockRefused = false;
    const QString lowerName = name.toLower();
    const QString folder = QDir::cleanPath(QDir(directory).absolutePath());
    std::shared_ptr<Box> box(new Box(folder, lowerName, writes, reads));
    box->_damage = damage;

    auto& boxes = registry();
    if (auto it = boxes.find(box->_dataPath); it != boxes.end()) {
        if (auto existing = it->second.lock(); existing && existing->isOpen())
            return existing;
    }

    if (!box->_openFiles(error, lockRefused) || !box->_load(error)) {
        box->close();
        return nullptr;
    }
    box->_open = true;
    box->_writer = std::thread([raw = box.get()] { raw->_run(); });
    // Skipped damaged frames are dropped from the file at once, so that they are met only once.
    const bool skipped =
        box->_damage == Damage::SkipFrame && box->_end > box->_liveBytes && !box->_damagedFrames.empty();
    if (skipped || compactionDue(box->_end, box->_liveBytes, box->_superseded, box->_frames.size())) {
        Job job;
        job.kind = Job::Kind::Compact;
        box->_enqueue(std::move(job));
    }
    boxes[box->_dataPath] = box;
    return box;
}

bool Box::_openFiles(QString* error, bool* lockRefused) {
    if (!QDir().mkpath(_directory)) {
        _fail(error, QStringLiteral("cannot create the folder %1").arg(_directory));
        return false;
    }
    // The lock comes first, so that a second instance never touches the files of a running one.
    _lockFd = openFile(QDir(_directory).filePath(lockFileName(_name)), O_RDWR | O_CREAT);
    if (_lockFd < 0) {
        _fail(error, QStringLiteral("cannot open the lock file: %1").arg(systemError()));
        return false;
    }
    if (::flock(_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        if (lockRefused)
            *lockRefused = busy;
        _fail(error, busy ? QStringLiteral("the box is in use: the client is already running")
                          : QStringLiteral("cannot lock the box: %1").arg(systemError()));
        return false;
    }

    const QString temporaryPath = QDir(_directory).filePath(temporaryFileName(_name));
    if (QFileInfo::exists(_dataPath)) {
        if (QFileInfo::exists(temporaryPath))
            QFile::remove(temporaryPath);
    } else if (QFileInfo::exists(temporaryPath)) {
        qWarning().noquote() << QStringLiteral("Box \"%1\": finishing an interrupted compaction").arg(_name);
        if (::rename(native(temporaryPath).constData(), native(_dataPath).constData()) != 0) {
            _fail(error, QStringLiteral("cannot restore the compacted file: %1").arg(systemError()));
            return false;
        }
        syncDirectory(_directory);
    }

    _fd = openFile(_dataPath, O_RDWR | O_CREAT);
    if (_fd < 0) {
        _fail(error, QStringLiteral("cannot open %1: %2").arg(_dataPath, systemError()));
        return false;
    }
    return true;
}

bool Box::_load(QString* error) {
    // Before any checksum or decoding: a thread's heap made meanwhile (the background threads', the
    // tree thread's) is made whole at once.
    const auto heapSteps = std::make_shared<BigHeapSteps>();
    struct stat info {};
    if (::fstat(_fd, &info) != 0) {
        _fail(error, QStringLiteral("cannot read %1: %2").arg(_dataPath, systemError()));
        return false;
    }
    // The file is mapped rather than read: no copy, and the pages are dropped once decoded.
    const auto size = static_cast<std::size_t>(info.st_size);
    struct Mapping {
        void* address = MAP_FAILED;
        std::size_t length = 0;
        ~Mapping() {
            if (address != MAP_FAILED)
                ::munmap(address, length);
        }
    } mapping;
    if (size > 0) {
        mapping.address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, _fd, 0);
        if (mapping.address == MAP_FAILED) {
            _fail(error, QStringLiteral("cannot read %1: %2").arg(_dataPath, systemError()));
            return false;
        }
        mapping.length = size;
        ::madvise(mapping.address, size, MADV_SEQUENTIAL);
    }
    const char* data = size > 0 ? static_cast<const char*>(mapping.address) : "";

    // First every frame is checked and only its key read; the values of the newest frames are
    // decoded afterwards, so superseded copies cost their checksum and nothing more.
    struct Newest {
        quint64 offset;
        quint32 length;
        quint32 keyLength;
    };
    // Per key its last whole frame, then the patches that follow it.
    std::map<BoxKey, std::vector<Newest>> newest;
    // Frames are checksummed from reads into small buffers rather than through the mapping: a box
    // full of superseded copies is then checked at the speed of a copy from the page cache.
    std::optional<ReadBuffers> buffers;
    if (size > 0) {
        buffers.emplace(std::min<std::size_t>(size, kChecksumBufferBytes));
        char* first = buffers->take();
        if (!first) {
            _fail(error, QStringLiteral("cannot read %1: %2").arg(_dataPath, systemError()));
            return false;
        }
        buffers->give(first);
    }
    // The frames as their lengths chain them from the start are summed side by side first; the walk
    // below then only compares, and sums a frame itself only off that chain (after damage).
    std::vector<std::size_t> chainOffsets;
    std::vector<std::size_t> chainLengths;
    for (std::size_t at = 0; size - at >= 4;) {
        const quint32 length = qFromLittleEndian<quint32>(data + at);
        if (length < BoxCodec::kMinFrameLength || length > size - at)
            break;
        chainOffsets.push_back(at);
        chainLengths.push_back(length - 4);
        at += length;
    }
    const std::vector<std::optional<quint32>> chainSums =
        checksumsInPieces(chainLengths, [&](std::size_t frame, std::size_t from, std::size_t length) {
            return buffers->checksumAt(_fd, chainOffsets[frame] + from, length);
        });
    const auto checksumAt = [&](std::size_t offset, std::size_t length) -> std::optional<quint32> {
        const auto chained = std::lower_bound(chainOffsets.begin(), chainOffsets.end(), offset);
        if (chained != chainOffsets.end() && *chained == offset) {
            const auto frame = static_cast<std::size_t>(chained - chainOffsets.begin());
            // A frame that could not be read is read again here, for the reason.
            if (chainLengths[frame] == length && chainSums[frame])
                return chainSums[frame];
        }
        return buffers->checksumAt(_fd, offset, length);
    };
    // A frame is good when its length fits and its checksum matches; nullopt when it cannot be read.
    const auto goodAt = [&](std::size_t at) -> std::optional<bool> {
        if (size - at < 4)
            return false;
        const quint32 length = qFromLittleEndian<quint32>(data + at);
        if (length < BoxCodec::kMinFrameLength || length > size - at)
            return false;
        const std::optional<quint32> sum = checksumAt(at, length - 4);
        if (!sum)
            return std::nullopt;
        return *sum == qFromLittleEndian<quint32>(data + at + length - 4);
    };
    // Where the walk goes on after the damaged frame at `at`: past its own length when that leads to
    // a good frame, else at the next offset where a good frame starts; `size` when none follows.
    const auto nextGoodAfter = [&](std::size_t at) {
        const quint32 length = size - at < 4 ? 0 : qFromLittleEndian<quint32>(data + at);
        if (length >= BoxCodec::kMinFrameLength && length < size - at && goodAt(at + length).value_or(false))
            return at + length;
        for (std::size_t next = at + 1; next + BoxCodec::kMinFrameLength <= size; ++next)
            if (goodAt(next).value_or(false))
                return next;
        return size;
    };
    // The damaged frame from `at` to `end`, told to the caller; a frame whose own length was sound
    // names its key, whose earlier frames then go with it.
    const auto noteDamaged = [&](std::size_t at, std::size_t end) {
        DamagedFrame damaged;
        damaged.bytes.assign(data + at, end - at);
        const quint32 length = end - at < 4 ? 0 : qFromLittleEndian<quint32>(data + at);
        BoxKey key;
        std::size_t keyLength = 0;
        if (length == end - at && length >= BoxCodec::kMinFrameLength)
            keyLength = BoxCodec::decodeKey(data + at + 4, length - 8, key);
        if (keyLength > 0) {
            damaged.deletion = keyLength == length - 8;
            // Its key is not given out again.
            if (const auto* i = std::get_if<quint32>(&key);
                i && !damaged.deletion && static_cast<qint64>(*i) > _autoIncrement)
                _autoIncrement = *i;
            if (auto it = newest.find(key); it != newest.end()) {
                _superseded += static_cast<int>(it->second.size());
                newest.erase(it);
            }
            damaged.key = std::move(key);
        }
        _damagedFrames.push_back(std::move(damaged));
    };
    std::size_t pos = 0;
    while (pos < size) {
        const std::optional<bool> good = goodAt(pos);
        if (!good) {
            _fail(error, QStringLiteral("cannot read %1: %2").arg(_dataPath, systemError()));
            return false;
        }
        if (!*good) {
            if (_damage == Damage::CutRest)
                break;
            const std::size_t next = nextGoodAfter(pos);
            noteDamaged(pos, next);
            if (next == size)
                break;
            qWarning().noquote() << QStringLiteral(
                                        "Box \"%1\": the damaged frame at offset %2 (%3 bytes) was "
                                        "dropped")
                                        .arg(_name)
                                        .arg(pos)
                                        .arg(next - pos);
            pos = next;
            continue;
        }
        const quint32 length = qFromLittleEndian<quint32>(data + pos);

        const std::size_t body = length - 8;
        BoxKey key;
        const std::size_t keyLength = BoxCodec::decodeKey(data + pos + 4, body, key);
        if (keyLength == 0) {
            _fail(error, QStringLiteral("the frame at offset %1 has no readable key").arg(pos));
            return false;
        }
        const Newest frame{pos, length, static_cast<quint32>(keyLength)};
        if (keyLength == body) {
            if (auto it = newest.find(key); it != newest.end()) {
                _superseded += static_cast<int>(it->second.size());
                newest.erase(it);
            }
        } else if (BoxCodec::isPatch(data + pos + 4 + keyLength, body - keyLength)) {
            const auto it = newest.find(key);
            if (it == newest.end()) {
                _fail(error, QStringLiteral("the frame at offset %1 cannot be decoded: a patch of a list "
                                            "that is not stored")
                                 .arg(pos));
                return false;
            }
            it->second.push_back(frame);
        } else {
            if (const auto* i = std::get_if<quint32>(&key); i && static_cast<qint64>(*i) > _autoIncrement)
                _autoIncrement = *i;
            auto [it, inserted] = newest.try_emplace(std::move(key));
            _superseded += static_cast<int>(it->second.size());
            it->second.assign(1, frame);
        }
        pos += length;
    }

    if (_reads == Reads::Lazy) {
        // Only where each value lies is kept; the values are decoded when asked for.
        auto file = std::make_shared<OpenedFile>();
        file->fd = ::dup(_fd);
        if (file->fd < 0) {
            _fail(error, QStringLiteral("cannot read %1: %2").arg(_dataPath, systemError()));
            return false;
        }
        _openedFile = file;
        for (auto& [key, frames] : newest) {
            auto pending = std::make_shared<Pending>();
            pending->boxName = _name;
            pending->file = file;
            pending->heapSteps = heapSteps;
            pending->keyLength = frames.front().keyLength;
            std::vector<Frame> live;
            live.reserve(frames.size());
            for (const Newest& frame : frames) {
                pending->frames.push_back({frame.offset, frame.length});
                live.push_back(Frame{frame.offset, frame.length});
                _liveBytes += frame.length;
            }
            _openedValues.emplace_hint(_openedValues.end(), key, pending->opened);
            _index.emplace_hint(_index.end(), key, Entry{nullptr, std::move(pending)});
            _frames.emplace_hint(_frames.end(), key, std::move(live));
        }
        newest.clear();
    }

    // Only the pages of the frames to decode are brought in, ahead of decoding them.
    static const long pageSize = ::sysconf(_SC_PAGESIZE);
    for (const auto& [key, frames] : newest)
        for (const Newest& frame : frames) {
            const std::size_t first = frame.offset / pageSize * pageSize;
            ::madvise(const_cast<char*>(data) + first, frame.offset + frame.length - first, kPopulateRead);
        }
    // Decoded on the tree thread, where edits copy and free big lists (see TreeRelease).
    bool decodedAll = true;
    runOnTreeThread([&] {
        for (auto& [key, frames] : newest) {
            auto decoded = std::make_shared<Json>();
            std::vector<Frame> live;
            live.reserve(frames.size());
            std::vector<std::string_view> parts;
            parts.reserve(frames.size());
            quint64 patchBytes = 0;
            for (const Newest& frame : frames) {
                parts.emplace_back(data + frame.offset + 4 + frame.keyLength,
                                   frame.length - 8 - frame.keyLength);
                if (!live.empty())
                    patchBytes += frame.length;
                live.push_back(Frame{frame.offset, frame.length});
                _liveBytes += frame.length;
            }
            std::size_t failed = 0;
            QString reason;
            if (!decodeParts(parts, *decoded, &failed, &reason)) {
                _fail(error, QStringLiteral("the frame at offset %1 cannot be decoded: %2")
                                 .arg(frames[failed].offset)
                                 .arg(reason));
                decodedAll = false;
                return;
            }
            // A list can take patches after it.
            if (decoded->is_array())
                _fileValues[key] = FileValue{decoded, decoded.get(), decoded->size(), patchBytes};
            _index.emplace_hint(_index.end(), key, Entry{std::move(decoded), nullptr});
            _frames.emplace_hint(_frames.end(), key, std::move(live));
        }
    });
    if (!decodedAll)
        return false;

    // The damaged frames read past are kept aside too, in one copy, before compaction drops them.
    const std::size_t skipped = _damagedFrames.size() - (!_damagedFrames.empty() && pos < size ? 1 : 0);
    if (skipped > 0) {
        std::string bytes;
        for (std::size_t i = 0; i < skipped; ++i)
            bytes += _damagedFrames[i].bytes;
        QString copyPath, reason;
        const bool kept = keepCutBytes(_dataPath, bytes.data(), bytes.size(), &copyPath, &reason);
        const QString notice =
            QStringLiteral("Saved data in \"%1\" held %2 damaged entries (%3 bytes); they were dropped and ")
                .arg(_name)
                .arg(skipped)
                .arg(bytes.size()) +
            (kept ? QStringLiteral("kept as %1.").arg(copyPath)
                  : QStringLiteral("could not be kept: %1.").arg(reason));
        qWarning().noquote() << notice;
        _notices << notice;
    }

    if (pos < size) {
        // Only the cut bytes are kept aside; the box opens whether or not they could be.
        QString copyPath, reason;
        const bool kept = keepCutBytes(_dataPath, data + pos, size - pos, &copyPath, &reason);
        if (::ftruncate(_fd, static_cast<off_t>(pos)) != 0 || ::fsync(_fd) != 0) {
            _fail(error, QStringLiteral("cannot cut the damaged data: %1").arg(systemError()));
            return false;
        }
        const QString notice =
            kept ? QStringLiteral("Saved data in \"%1\" was damaged after %2 bytes; the damaged %3 bytes "
                                  "were cut off and kept as %4.")
                       .arg(_name)
                       .arg(pos)
                       .arg(size - pos)
                       .arg(copyPath)
                 : QStringLiteral("Saved data in \"%1\" was damaged after %2 bytes; the damaged %3 bytes "
                                  "were cut off and could not be kept: %4.")
                       .arg(_name)
                       .arg(pos)
                       .arg(size - pos)
                       .arg(reason);
        qWarning().noquote() << notice;
        _notices << notice;
    }
    _end = pos;
    return true;
}

void Box::close() {
    if (_open) {
        QString error;
        if (!flush(&error))
            qWarning().noquote() << error;
        _open = false;
    }
    if (_writer.joinable()) {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _writer.join();
    }
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
    if (_lockFd >= 0) {
        ::flock(_lockFd, LOCK_UN);
        ::close(_lockFd);
        _lockFd = -1;
    }
}

void Box::setFailureHandler(std::function<void(const QString&)> handler) {
    _failureHandler = std::move(handler);
}

JsonPtr Box::get(const BoxKey& key) const {
    auto it = _index.find(key);
    if (it == _index.end())
        return nullptr;
    if (it->second.pending)
        return it->second.pending->value();
    return it->second.value;
}

std::shared_ptr<const void> Box::mark(const BoxKey& key) const {
    auto it = _index.find(key);
    if (it == _index.end())
        return nullptr;
    if (it->second.pending)
        return it->second.pending;
    return it->second.value;
}

bool Box::isReady(const BoxKey& key) const {
    auto it = _index.find(key);
    return it != _index.end() &&
           (!it->second.pending || it->second.pending->done.load(std::memory_order_acquire));
}

std::vector<BoxKey> Box::pendingKeys(quint64 bytes) const {
    std::vector<BoxKey> keys;
    for (const auto& [key, entry] : _index)
        if (entry.pending && !entry.pending->done.load(std::memory_order_acquire) &&
            entry.pending->bytes() >= bytes)
            keys.push_back(key);
    return keys;
}

JsonPtr Box::_takeValue(Entry& entry) {
    JsonPtr value = std::move(entry.value);
    if (entry.pending)
        value = entry.pending->take();
    entry.pending.reset();
    return value;
}

bool Box::whenReady(const BoxKey& key, std::function<void()> ready) const {
    const auto it = _index.find(key);
    if (it == _index.end() || !it->second.pending ||
        it->second.pending->done.load(std::memory_order_acquire)) {
        ready();
        return true;
    }
    // Decoded now on the tree thread, whether or not the background pass has come to it yet.
    treePool()->start(
        [pending = it->second.pending, ready = std::move(ready)] {
            pending->value();
            ready();
        },
        1);
    return false;
}

void Box::readRestInBackground() {
    if (std::exchange(_readingRest, true))
        return;
    std::vector<std::pair<quint64, std::shared_ptr<Pending>>> bySize;
    for (const auto& [key, entry] : _index)
        if (entry.pending && !entry.pending->done.load(std::memory_order_acquire))
            bySize.emplace_back(entry.pending->bytes(), entry.pending);
    if (bySize.empty())
        return;
    // Small values first, smallest first, so that many keys are ready at once; then the big ones,
    // biggest first, so that the longest one starts while the others still keep threads busy.
    const auto order = [](quint64 bytes) {
        return bytes < kBigValueBytes ? static_cast<qint64>(bytes)
                                      : std::numeric_limits<qint64>::max() - static_cast<qint64>(bytes);
    };
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](const auto& a, const auto& b) { return order(a.first) < order(b.first); });
    std::vector<std::weak_ptr<Pending>> left;
    left.reserve(bySize.size());
    for (const auto& [bytes, pending] : bySize)
        left.push_back(pending);
    // Each thread that takes a big list shares its slices out in turn: the threads that run out of
    // values help with the lists still being decoded.
    startInBackground([left = std::move(left)] {
        forEachIndex(left.size(), [&left](std::size_t index) {
            if (const auto pending = left[index].lock())
                pending->value();
        });
    });
}

// ----- the caller's side -----

quint64 Box::_enqueue(Job job) {
    job.seq = ++_nextSeq;
    const quint64 seq = job.seq;
    {
        std::lock_guard lock(_mutex);
        if (_writes == Writes::Newest && (job.kind == Job::Kind::Put || job.kind == Job::Kind::Remove))
            _dropSupersededLocked(job.key);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
    return seq;
}

void Box::_dropSupersededLocked(const BoxKey& key) {
    for (Job& queued : _jobs) {
        // A change someone waits for is written as it is; so is every removal and every small value.
        const bool big = queued.value || queued.frame.size() >= kInlineEncodeBytes;
        if (queued.kind != Job::Kind::Put || !big || queued.awaited || queued.overtaken || queued.key != key)
            continue;
        queued.overtaken = true;
        // Let go now, off this thread: the writer may not reach the job for a while.
        releaseOffThread(queued.value);
        std::string().swap(queued.frame);
    }
}

bool Box::_await(quint64 seq, QString* error) {
    bool ok = true;
    {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [&] { return _finishedSeq >= seq; });
        for (const Outcome& outcome : _outcomes)
            if (outcome.seq == seq && !outcome.ok) {
                ok = false;
                if (error)
                    *error = outcome.error;
            }
    }
    _drain();
    return ok;
}

void Box::_waitIdle() {
    {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [&] { return _jobs.empty() && !_busy; });
    }
    _drain();
}

// Takes the writer's outcomes in order: a failed change puts its key back to what the file holds,
// unless a later change of the key is still on its way.
void Box::_drain() {
    std::vector<Outcome> outcomes;
    {
        std::lock_guard lock(_mutex);
        outcomes.swap(_outcomes);
        _drainPosted = false;
    }
    for (Outcome& outcome : outcomes) {
        const bool keyed = outcome.kind == Job::Kind::Put || outcome.kind == Job::Kind::Remove;
        const auto last = keyed ? _lastSeq.find(outcome.key) : _lastSeq.end();
        const bool newest = last != _lastSeq.end() && last->second == outcome.seq;
        if (!outcome.ok) {
            if (newest) {
                if (outcome.restored)
                    _index[outcome.key] = Entry{std::move(outcome.restored), nullptr};
                else
                    _index.erase(outcome.key);
            }
            if (outcome.previousAutoIncrement) {
                const auto* i = std::get_if<quint32>(&outcome.key);
                if (i && static_cast<qint64>(*i) == _autoIncrement)
                    _autoIncrement = *outcome.previousAutoIncrement;
            }
            if (outcome.kind != Job::Kind::Compact) {
                _failedSinceFlush = true;
                _lastFailure = outcome.error;
            }
            if (!outcome.awaited) {
                qWarning().noquote() << outcome.error;
                if (_failureHandler && outcome.kind != Job::Kind::Compact)
                    _failureHandler(outcome.error);
            }
        }
        if (newest)
            _lastSeq.erase(last);
        if (const auto told = _written.find(outcome.seq); told != _written.end()) {
            tell(std::move(told->second), outcome.ok ? QString() : outcome.error);
            _written.erase(told);
        }
    }
}

// Takes the writer's news first; false when the box is closed.
bool Box::_ready(QString* error) {
    _drain();
    if (!_open)
        _fail(error, QStringLiteral("the box is closed"));
    return _open;
}

bool Box::_putJob(const BoxKey& key, JsonPtr value, std::string frame, std::optional<qint64> previousAuto,
                  QString* error, Written written) {
    if (!_ready(error))
        return false;
    Job job;
    job.kind = Job::Kind::Put;
    job.key = key;
    job.previousAutoIncrement = previousAuto;
    job.identity = value;
    job.address = value.get();
    job.list = value->is_array();
    job.listSize = job.list ? value->size() : 0;
    if (frame.empty()) {
        // Small values are encoded here; big ones by the writer, from the shared immutable value.
        if (!BoxCodec::encodedSizeReaches(*value, kInlineEncodeBytes)) {
            QString reason;
            if (!BoxCodec::appendFrame(frame, key, value.get(), &reason)) {
                _fail(error,
                      QStringLiteral("cannot store the key %1: %2").arg(BoxCodec::keyText(key), reason));
                return false;
            }
        } else {
            job.value = value;
        }
    }
    job.frame = std::move(frame);
    // A change whose caller is told later counts as awaited: its failure goes to that caller.
    job.awaited = _writes == Writes::Durable || written;

    auto [it, inserted] = _index.try_emplace(key);
    // A replaced value held nowhere else is freed by the writer, not here; a big one at once, on a
    // worker, rather than after the writer has written its successor.
    JsonPtr replaced = _takeValue(it->second);
    if (!inserted && replaced.use_count() == 1) {
        if (job.value)
            releaseOffThread(replaced);
        else
            job.release = std::move(replaced);
    }
    it->second.value = std::move(value);
    if (const auto* i = std::get_if<quint32>(&key); i && static_cast<qint64>(*i) > _autoIncrement) {
        if (!job.previousAutoIncrement)
            job.previousAutoIncrement = _autoIncrement;
        _autoIncrement = *i;
    }
    const bool awaited = job.awaited;
    const quint64 seq = _enqueue(std::move(job));
    _lastSeq[key] = seq;
    if (written) {
        _written.emplace(seq, std::move(written));
        return true;
    }
    if (!awaited)
        return true;
    QString reason;
    if (_await(seq, &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool Box::put(const BoxKey& key, JsonPtr value, QString* error) {
    if (const auto* text = std::get_if<std::string>(&key);
        text && text->size() > BoxCodec::kMaxTextKeyLength) {
        _fail(
            error,
            QStringLiteral("cannot store the key %1: key longer than 255 bytes").arg(BoxCodec::keyText(key)));
        return false;
    }
    if (!value)
        value = std::make_shared<const Json>(nullptr);
    return _putJob(key, std::move(value), {}, std::nullopt, error);
}

bool Box::putEncoded(const BoxKey& key, JsonPtr value, std::string frame, QString* error) {
    if (!value) {
        _fail(error, QStringLiteral("cannot store the key %1: no value").arg(BoxCodec::keyText(key)));
        return false;
    }
    BoxKey framed;
    const bool fits = frame.size() >= BoxCodec::kMinFrameLength &&
                      frame.size() <= std::numeric_limits<quint32>::max() &&
                      qFromLittleEndian<quint32>(frame.data()) == frame.size();
    const std::size_t keyLength = fits ? BoxCodec::decodeKey(frame.data() + 4, frame.size() - 8, framed) : 0;
    // A frame whose key is all there is would read back as a deletion.
    if (keyLength == 0 || keyLength == frame.size() - 8 || framed != key) {
        _fail(error, QStringLiteral("cannot store the key %1: the frame does not belong to it")
                         .arg(BoxCodec::keyText(key)));
        return false;
    }
    return _putJob(key, std::move(value), std::move(frame), std::nullopt, error);
}

std::optional<quint32> Box::add(JsonPtr value, QString* error) {
    return _addJob(std::move(value), error, {});
}

std::optional<quint32> Box::addThen(JsonPtr value, Written written, QString* error) {
    if (!written)
        written = [](const QString&) {};
    return _addJob(std::move(value), error, std::move(written));
}

std::optional<quint32> Box::_addJob(JsonPtr value, QString* error, Written written) {
    if (_autoIncrement >= static_cast<qint64>(std::numeric_limits<quint32>::max())) {
        _fail(error, QStringLiteral("no auto-increment key left"));
        return std::nullopt;
    }
    const auto key = static_cast<quint32>(_autoIncrement + 1);
    if (!value)
        value = std::make_shared<const Json>(nullptr);
    if (!_putJob(BoxKey(key), std::move(value), {}, _autoIncrement, error, std::move(written)))
        return std::nullopt;
    return key;
}

bool Box::remove(const BoxKey& key, QString* error) {
    if (!_ready(error))
        return false;
    auto it = _index.find(key);
    if (it == _index.end())
        return true;
    Job job;
    job.kind = Job::Kind::Remove;
    job.key = key;
    QString reason;
    if (!BoxCodec::appendFrame(job.frame, key, nullptr, &reason)) {
        _fail(error, reason);
        return false;
    }
    job.awaited = _writes == Writes::Durable;
    if (JsonPtr removed = _takeValue(it->second); removed.use_count() == 1)
        job.release = std::move(removed);
    _index.erase(it);
    const bool awaited = job.awaited;
    const BoxKey removed = job.key;
    const quint64 seq = _enqueue(std::move(job));
    _lastSeq[removed] = seq;
    return !awaited || _await(seq, error);
}

bool Box::removeFirst(QString* error) {
    if (_index.empty())
        return true;
    const BoxKey first = _index.begin()->first; // remove() erases the node it would refer to
    return remove(first, error);
}

std::optional<int> Box::clear(QString* error) {
    if (!_awaitJob(Job::Kind::Clear, error))
        return std::nullopt;
    const int removed = count();
    // The values are freed by the writer.
    Job release;
    release.kind = Job::Kind::Sync;
    auto values = std::make_shared<std::vector<JsonPtr>>();
    values->reserve(_index.size());
    for (auto& [key, entry] : _index)
        values->push_back(_takeValue(entry));
    release.release = std::move(values);
    _index.clear();
    _lastSeq.clear();
    _autoIncrement = -1;
    _enqueue(std::move(release));
    return removed;
}

bool Box::_awaitJob(Job::Kind kind, QString* error) {
    if (!_ready(error))
        return false;
    Job job;
    job.kind = kind;
    job.awaited = true;
    return _await(_enqueue(std::move(job)), error);
}

bool Box::compact(QString* error) {
    return _awaitJob(Job::Kind::Compact, error);
}

bool Box::flush(QString* error) {
    QString reason;
    const bool synced = _awaitJob(Job::Kind::Sync, &reason);
    const bool ok = synced && !_failedSinceFlush;
    if (!ok && error)
        *error = synced ? _lastFailure : reason;
    _failedSinceFlush = false;
    _lastFailure.clear();
    return ok;
}

int Box::supersededCount() {
    _waitIdle();
    std::lock_guard lock(_mutex);
    return _superseded;
}

quint64 Box::endOfFile() {
    _waitIdle();
    std::lock_guard lock(_mutex);
    return _end;
}

quint64 Box::liveBytes() {
    _waitIdle();
    std::lock_guard lock(_mutex);
    return _liveBytes;
}

std::optional<Box::Frame> Box::frameOf(const BoxKey& key) {
    _waitIdle();
    std::lock_guard lock(_mutex);
    const auto it = _frames.find(key);
    if (it == _frames.end() || it->second.empty())
        return std::nullopt;
    return it->second.back();
}

int Box::patchCount(const BoxKey& key) {
    _waitIdle();
    std::lock_guard lock(_mutex);
    const auto it = _frames.find(key);
    return it == _frames.end() || it->second.empty() ? 0 : static_cast<int>(it->second.size()) - 1;
}

// ----- the writer's side -----

void Box::_run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stop || !_jobs.empty(); });
            if (_jobs.empty())
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
            _busy = true;
        }
        // A big value written (or overtaken), or values let go by clear(): what they replace or
        // release is returned to the system once freed.
        Outcome outcome = _perform(job);
        // A patch lets go of nothing big: the list it was made from is still held.
        const bool large = (job.value && !job.patch) || job.frame.size() >= kInlineEncodeBytes ||
                           job.overtaken || (job.kind == Job::Kind::Sync && job.release);
        const bool wrote = outcome.ok && (job.kind == Job::Kind::Put || job.kind == Job::Kind::Remove);
        // Values are released here, off the caller's thread.
        job = Job();
        if (large)
            returnFreedMemory();
        const bool keyed = outcome.kind == Job::Kind::Put || outcome.kind == Job::Kind::Remove;
        {
            std::lock_guard lock(_mutex);
            _finishedSeq = outcome.seq;
            if (keyed || !outcome.ok || outcome.awaited)
                _outcomes.push_back(std::move(outcome));
            if (!_drainPosted && !_outcomes.empty() && QCoreApplication::instance()) {
                _drainPosted = true;
                QMetaObject::invokeMethod(
                    _notifier.get(), [this] { _drain(); }, Qt::QueuedConnection);
            }
        }
        _done.notify_all();

        if (wrote && compactionDue(_end, _liveBytes, _superseded, _frames.size())) {
            QString error;
            if (!_compactFile(&error))
                qWarning().noquote() << error;
        }
        {
            std::lock_guard lock(_mutex);
            _busy = false;
        }
        _done.notify_all();
    }
}

Box::Outcome Box::_perform(Job& job) {
    Outcome outcome;
    outcome.seq = job.seq;
    outcome.kind = job.kind;
    outcome.key = job.key;
    outcome.awaited = job.awaited;
    outcome.previousAutoIncrement = job.previousAutoIncrement;
    auto failed = [&](const QString& reason) {
        outcome.ok = false;
        outcome.error = reason;
        if (job.kind == Job::Kind::Put || job.kind == Job::Kind::Remove) {
            outcome.restored = _readValue(job.key);
            // The key's value in memory is read back from the file: a new value, known to no change.
            _forgetFileValue(job.key);
        }
        return outcome;
    };

    switch (job.kind) {
    case Job::Kind::Put: {
        // A later change of the key is on its way: the file skips this value.
        if (job.overtaken)
            return outcome;
        if (job.frame.empty() && !_encodePatch(job)) {
            QString reason;
            if (!BoxCodec::appendFrame(job.frame, job.key, job.value.get(), &reason))
                return failed(_fail(
                    nullptr,
                    QStringLiteral("cannot store the key %1: %2").arg(BoxCodec::keyText(job.key), reason)));
        }
        QString reason;
        if (!_append(job.frame, job.awaited, &reason))
            return failed(reason);
        const quint64 offset = _end;
        const auto length = static_cast<quint32>(job.frame.size());
        std::lock_guard lock(_mutex);
        _end += length;
        std::vector<Frame>& frames = _frames[job.key];
        _openedValues.erase(job.key);
        if (job.patch) {
            frames.push_back(Frame{offset, length});
            FileValue& file = _fileValues[job.key];
            file.owner = job.identity;
            file.address = job.address;
            file.patchBytes += length;
        } else {
            _superseded += static_cast<int>(frames.size());
            for (const Frame& frame : frames)
                _liveBytes -= frame.length;
            frames.assign(1, Frame{offset, length});
            if (job.list)
                _fileValues[job.key] = FileValue{job.identity, job.address, job.listSize, 0};
            else
                _forgetFileValue(job.key);
        }
        _liveBytes += length;
        return outcome;
    }
    case Job::Kind::Remove: {
        const auto it = _frames.find(job.key);
        if (it == _frames.end())
            return outcome; // its value never reached the file
        QString reason;
        if (!_append(job.frame, job.awaited, &reason))
            return failed(reason);
        std::lock_guard lock(_mutex);
        _end += job.frame.size();
        for (const Frame& frame : it->second)
            _liveBytes -= frame.length;
        _superseded += static_cast<int>(it->second.size());
        _frames.erase(it);
        _forgetFileValue(job.key);
        return outcome;
    }
    case Job::Kind::Clear: {
        if (!_cutFile(0) || (job.awaited && ::fdatasync(_fd) != 0))
            return failed(
                _fail(nullptr, QStringLiteral("cannot clear %1: %2").arg(_dataPath, systemError())));
        std::lock_guard lock(_mutex);
        _frames.clear();
        _fileValues.clear();
        _openedValues.clear();
        _end = 0;
        _liveBytes = 0;
        _superseded = 0;
        return outcome;
    }
    case Job::Kind::Compact: {
        QString reason;
        if (!_compactFile(&reason))
            return failed(reason);
        return outcome;
    }
    case Job::Kind::Sync: {
        QString reason;
        if (!_syncFile(&reason))
            return failed(reason);
        return outcome;
    }
    }
    return outcome;
}

bool Box::_cutFile(quint64 length) {
    std::unique_lock<std::shared_mutex> readers;
    if (_openedFile)
        readers = std::unique_lock(_openedFile->cut);
    return ::ftruncate(_fd, static_cast<off_t>(length)) == 0;
}

bool Box::_syncFile(QString* error) {
    if (_fd >= 0 && ::fdatasync(_fd) != 0) {
        _fail(error, QStringLiteral("cannot write %1 to disk: %2").arg(_dataPath, systemError()));
        return false;
    }
    return true;
}

// Appends at the end of the file, synced to disk when asked. A failed append, or a failed sync,
// leaves the file as it was: a change reported as failed must not come back at the next opening.
bool Box::_append(const std::string& buffer, bool sync, QString* error) {
    if (_fd < 0) {
        _fail(error, QStringLiteral("the box is closed"));
        return false;
    }
    const bool written = writeAt(_fd, buffer.data(), buffer.size(), _end);
    if (!written || (sync && ::fdatasync(_fd) != 0)) {
        _fail(error, QStringLiteral("cannot write to %1: %2").arg(_dataPath, systemError()));
        // Drop whatever part of the frame reached the file; the next write starts at the old end.
        if (!_cutFile(_end))
            qWarning().noquote() << QStringLiteral("Box \"%1\": cannot cut a failed write").arg(_name);
        return false;
    }
    return true;
}

// The key's value as its frames in the file make it; nullptr when there is none or it cannot be
// read.
JsonPtr Box::_readValue(const BoxKey& key) {
    const auto it = _frames.find(key);
    if (it == _frames.end() || it->second.empty() || _fd < 0)
        return nullptr;
    auto value = std::make_shared<Json>();
    for (const Frame& stored : it->second) {
        std::string frame(stored.length, '\0');
        if (readAt(_fd, frame.data(), frame.size(), stored.offset) != static_cast<ssize_t>(frame.size()))
            return nullptr;
        BoxKey framed;
        const std::size_t keyLength = BoxCodec::decodeKey(frame.data() + 4, frame.size() - 8, framed);
        if (keyLength == 0 || framed != key)
            return nullptr;
        const char* data = frame.data() + 4 + keyLength;
        const std::size_t length = frame.size() - 8 - keyLength;
        const bool ok = &stored == &it->second.front() ? BoxCodec::decodeValue(data, length, *value, nullptr)
                                                       : BoxCodec::applyPatch(data, length, *value, nullptr);
        if (!ok)
            return nullptr;
    }
    return value;
}

const Box::FileValue* Box::_openedFileValue(const BoxKey& key) {
    const auto opened = _openedValues.find(key);
    if (opened == _openedValues.end())
        return nullptr;
    const OpenedList& list = *opened->second;
    if (!list.decoded.load(std::memory_order_acquire) || !list.address)
        return nullptr;
    FileValue& file = _fileValues[key] = FileValue{list.list, list.address, list.size, list.patchBytes};
    _openedValues.erase(opened);
    return &file;
}

bool Box::_encodePatch(Job& job) {
    if (!job.value || !job.value->is_array())
        return false;
    auto file = _fileValues.find(job.key);
    if (file == _fileValues.end() && _openedFileValue(job.key))
        file = _fileValues.find(job.key);
    const auto frames = _frames.find(job.key);
    if (file == _fileValues.end() || frames == _frames.end() || frames->second.empty() ||
        frames->second.size() > kMaxPatchFrames || file->second.size != job.value->size())
        return false;
    const auto positions = ListChanges::between(file->second.owner, file->second.address, job.value);
    if (!positions || positions->empty() || positions->size() > kMaxPatchRecords)
        return false;
    std::string frame;
    if (!BoxCodec::appendPatchFrame(frame, job.key, *job.value, *positions, nullptr))
        return false;
    const double whole = frames->second.front().length;
    if (static_cast<double>(file->second.patchBytes + frame.size()) > kMaxPatchShare * whole)
        return false;
    job.frame = std::move(frame);
    job.patch = true;
    return true;
}

bool Box::compactionDue(quint64 end, quint64 liveBytes, int superseded, std::size_t liveKeys) {
    const quint64 dead = end - liveBytes;
    if (dead >= kCompactionMinDeadBytes && dead * 2 >= end)
        return true;
    // Many dead entries alone justify a copy only while the copy is small.
    if (liveBytes >= kCompactionMinDeadBytes || superseded <= kCompactionMinSuperseded)
        return false;
    return liveKeys == 0 ||
           static_cast<double>(superseded) / static_cast<double>(liveKeys) > kCompactionRatio;
}

// Copies the live frames, byte for byte and in file order, into the temporary file, which then
// replaces the data file. Runs on the writer thread, from the writer's own index of frames.
bool Box::_compactFile(QString* error) {
    if (_fd < 0) {
        _fail(error, QStringLiteral("the box is closed"));
        return false;
    }
    std::vector<Frame*> live;
    live.reserve(_frames.size());
    for (auto& [key, frames] : _frames)
        for (Frame& frame : frames)
            live.push_back(&frame);
    std::sort(live.begin(), live.end(), [](const Frame* a, const Frame* b) { return a->offset < b->offset; });

    const QString temporaryPath = QDir(_directory).filePath(temporaryFileName(_name));
    const int out = openFile(temporaryPath, O_WRONLY | O_CREAT | O_TRUNC);
    if (out < 0) {
        _fail(error, QStringLiteral("Could not compact box: %1").arg(systemError()));
        return false;
    }
    auto abandon = [&](const QString& reason) {
        ::close(out);
        QFile::remove(temporaryPath);
        _fail(error, reason);
        return false;
    };

    std::string buffer(kCopyBufferSize, '\0');
    quint64 written = 0;
    for (const Frame* frame : live) {
        for (quint64 done = 0; done < frame->length;) {
            const auto chunk =
                static_cast<std::size_t>(std::min<quint64>(kCopyBufferSize, frame->length - done));
            const ssize_t n = readAt(_fd, buffer.data(), chunk, frame->offset + done);
            if (n < 0)
                return abandon(QStringLiteral("Could not compact box: %1").arg(systemError()));
            if (static_cast<std::size_t>(n) < chunk)
                return abandon(QStringLiteral("Could not compact box: Unexpected EOF."));
            if (!writeAt(out, buffer.data(), chunk, written))
                return abandon(QStringLiteral("Could not compact box: %1").arg(systemError()));
            written += chunk;
            done += chunk;
        }
    }
    // The copy must be on disk before it replaces the data file.
    if (::fsync(out) != 0)
        return abandon(QStringLiteral("Could not compact box: %1").arg(systemError()));
    ::close(out);

    if (::rename(native(temporaryPath).constData(), native(_dataPath).constData()) != 0) {
        QFile::remove(temporaryPath);
        _fail(error, QStringLiteral("Could not compact box: %1").arg(systemError()));
        return false;
    }
    syncDirectory(_directory);

    const int fd = openFile(_dataPath, O_RDWR);
    std::lock_guard lock(_mutex);
    if (fd < 0) {
        // The old descriptor still reaches the replaced file; stop writing rather than lose data.
        ::close(_fd);
        _fd = -1;
        _fail(error, QStringLiteral("cannot reopen %1 after compaction: %2").arg(_dataPath, systemError()));
        return false;
    }
    ::close(_fd);
    _fd = fd;
    _openedFile.reset();

    quint64 offset = 0;
    for (Frame* frame : live) {
        frame->offset = offset;
        offset += frame->length;
    }
    _end = written;
    _liveBytes = written;
    _superseded = 0;
    return true;
}
