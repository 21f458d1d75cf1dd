#include "core/storage/Box.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kCopyBufferSize = 64000;
constexpr mode_t kOwnerOnly = 0600;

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

    const QString base = data.absoluteFilePath() + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz");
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

} // namespace

Box::Box(QString directory, QString name)
    : _directory(std::move(directory))
    , _name(std::move(name))
    , _dataPath(QDir(_directory).filePath(dataFileName(_name))) {}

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

QString Box::fail(QString* error, const QString& reason) const {
    const QString text = QStringLiteral("Box \"%1\": %2").arg(_name, reason);
    if (error)
        *error = text;
    return text;
}

std::shared_ptr<Box> Box::open(const QString& directory, const QString& name, QString* error,
                               bool* lockRefused) {
    if (lockRefused)
        *lockRefused = false;
    const QString lowerName = name.toLower();
    const QString folder = QDir::cleanPath(QDir(directory).absolutePath());
    std::shared_ptr<Box> box(new Box(folder, lowerName));

    auto& boxes = registry();
    if (auto it = boxes.find(box->_dataPath); it != boxes.end()) {
        if (auto existing = it->second.lock(); existing && existing->isOpen())
            return existing;
    }

    if (!box->openFiles(error, lockRefused) || !box->load(error)) {
        box->close();
        return nullptr;
    }
    box->afterWrite();
    boxes[box->_dataPath] = box;
    return box;
}

bool Box::openFiles(QString* error, bool* lockRefused) {
    if (!QDir().mkpath(_directory)) {
        fail(error, QStringLiteral("cannot create the folder %1").arg(_directory));
        return false;
    }
    // The lock comes first, so that a second instance never touches the files of a running one.
    _lockFd = openFile(QDir(_directory).filePath(lockFileName(_name)), O_RDWR | O_CREAT);
    if (_lockFd < 0) {
        fail(error, QStringLiteral("cannot open the lock file: %1").arg(systemError()));
        return false;
    }
    if (::flock(_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        if (lockRefused)
            *lockRefused = busy;
        fail(error, busy ? QStringLiteral("the box is in use: the client is already running")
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
            fail(error, QStringLiteral("cannot restore the compacted file: %1").arg(systemError()));
            return false;
        }
        syncDirectory(_directory);
    }

    _fd = openFile(_dataPath, O_RDWR | O_CREAT);
    if (_fd < 0) {
        fail(error, QStringLiteral("cannot open %1: %2").arg(_dataPath, systemError()));
        return false;
    }
    return true;
}

bool Box::load(QString* error) {
    struct stat info {};
    if (::fstat(_fd, &info) != 0) {
        fail(error, QStringLiteral("cannot read %1: %2").arg(_dataPath, systemError()));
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
        mapping.address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, _fd, 0);
        if (mapping.address == MAP_FAILED) {
            fail(error, QStringLiteral("cannot read %1: %2").arg(_dataPath, systemError()));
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
    std::map<BoxKey, Newest> newest;
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t remaining = size - pos;
        if (remaining < 4)
            break;
        const quint32 length = qFromLittleEndian<quint32>(data + pos);
        if (length < BoxCodec::kMinFrameLength || length > remaining)
            break;
        const quint32 stored = qFromLittleEndian<quint32>(data + pos + length - 4);
        if (stored != BoxCodec::crc32(data + pos, length - 4))
            break;

        const std::size_t body = length - 8;
        BoxKey key;
        const std::size_t keyLength = BoxCodec::decodeKey(data + pos + 4, body, key);
        if (keyLength == 0) {
            fail(error, QStringLiteral("the frame at offset %1 has no readable key").arg(pos));
            return false;
        }
        if (keyLength == body) {
            if (auto it = newest.find(key); it != newest.end()) {
                newest.erase(it);
                ++_superseded;
            }
        } else {
            if (const auto* i = std::get_if<quint32>(&key); i && static_cast<qint64>(*i) > _autoIncrement)
                _autoIncrement = *i;
            auto [it, inserted] = newest.try_emplace(std::move(key));
            if (!inserted)
                ++_superseded;
            it->second = Newest{pos, length, static_cast<quint32>(keyLength)};
        }
        pos += length;
    }

    for (auto& [key, frame] : newest) {
        const char* value = data + frame.offset + 4 + frame.keyLength;
        auto decoded = std::make_shared<Json>();
        QString reason;
        if (!BoxCodec::decodeValue(value, frame.length - 8 - frame.keyLength, *decoded, &reason)) {
            fail(
                error,
                QStringLiteral("the frame at offset %1 cannot be decoded: %2").arg(frame.offset).arg(reason));
            return false;
        }
        _index.emplace_hint(_index.end(), key, Entry{std::move(decoded), frame.offset, frame.length});
        _liveBytes += frame.length;
    }

    if (pos < size) {
        // Only the cut bytes are kept aside; the box opens whether or not they could be.
        QString copyPath, reason;
        const bool kept = keepCutBytes(_dataPath, data + pos, size - pos, &copyPath, &reason);
        if (::ftruncate(_fd, static_cast<off_t>(pos)) != 0 || ::fsync(_fd) != 0) {
            fail(error, QStringLiteral("cannot cut the damaged data: %1").arg(systemError()));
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

void Box::apply(const BoxKey& key, JsonPtr value, quint64 offset, quint32 length) {
    if (const auto* i = std::get_if<quint32>(&key); i && static_cast<qint64>(*i) > _autoIncrement)
        _autoIncrement = *i;
    auto [it, inserted] = _index.try_emplace(key);
    if (!inserted) {
        ++_superseded;
        _liveBytes -= it->second.length;
    }
    _liveBytes += length;
    it->second = Entry{std::move(value), offset, length};
}

void Box::close() {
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

JsonPtr Box::get(const BoxKey& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : it->second.value;
}

bool Box::append(const std::string& buffer, QString* error) {
    if (!isOpen()) {
        fail(error, QStringLiteral("the box is closed"));
        return false;
    }
    if (!writeAt(_fd, buffer.data(), buffer.size(), _end)) {
        fail(error, QStringLiteral("cannot write to %1: %2").arg(_dataPath, systemError()));
        // Drop whatever part of the frame reached the file; the next write starts at the old end.
        if (::ftruncate(_fd, static_cast<off_t>(_end)) != 0)
            qWarning().noquote() << QStringLiteral("Box \"%1\": cannot cut a failed write").arg(_name);
        return false;
    }
    return true;
}

bool Box::put(const BoxKey& key, JsonPtr value, QString* error) {
    if (!value)
        value = std::make_shared<const Json>(nullptr);
    std::string frame;
    QString reason;
    if (!BoxCodec::appendFrame(frame, key, value.get(), &reason)) {
        fail(error, QStringLiteral("cannot store the key %1: %2").arg(BoxCodec::keyText(key), reason));
        return false;
    }
    if (!append(frame, error))
        return false;
    const quint64 offset = _end;
    _end += frame.size();
    apply(key, std::move(value), offset, static_cast<quint32>(frame.size()));
    afterWrite();
    return true;
}

bool Box::putEncoded(const BoxKey& key, JsonPtr value, std::string frame, QString* error) {
    if (!value) {
        fail(error, QStringLiteral("cannot store the key %1: no value").arg(BoxCodec::keyText(key)));
        return false;
    }
    BoxKey framed;
    const bool fits = frame.size() >= BoxCodec::kMinFrameLength &&
                      frame.size() <= std::numeric_limits<quint32>::max() &&
                      qFromLittleEndian<quint32>(frame.data()) == frame.size();
    const std::size_t keyLength = fits ? BoxCodec::decodeKey(frame.data() + 4, frame.size() - 8, framed) : 0;
    // A frame whose key is all there is would read back as a deletion.
    if (keyLength == 0 || keyLength == frame.size() - 8 || framed != key) {
        fail(error, QStringLiteral("cannot store the key %1: the frame does not belong to it")
                        .arg(BoxCodec::keyText(key)));
        return false;
    }
    if (!append(frame, error))
        return false;
    const quint64 offset = _end;
    _end += frame.size();
    apply(key, std::move(value), offset, static_cast<quint32>(frame.size()));
    afterWrite();
    return true;
}

std::optional<quint32> Box::add(JsonPtr value, QString* error) {
    if (_autoIncrement >= static_cast<qint64>(std::numeric_limits<quint32>::max())) {
        fail(error, QStringLiteral("no auto-increment key left"));
        return std::nullopt;
    }
    const auto key = static_cast<quint32>(_autoIncrement + 1);
    if (!put(BoxKey(key), std::move(value), error))
        return std::nullopt;
    return key;
}

bool Box::remove(const BoxKey& key, QString* error) {
    auto it = _index.find(key);
    if (it == _index.end())
        return true;
    std::string frame;
    QString reason;
    if (!BoxCodec::appendFrame(frame, key, nullptr, &reason)) {
        fail(error, reason);
        return false;
    }
    if (!append(frame, error))
        return false;
    _end += frame.size();
    _liveBytes -= it->second.length;
    _index.erase(it);
    ++_superseded;
    afterWrite();
    return true;
}

bool Box::removeFirst(QString* error) {
    if (_index.empty())
        return true;
    return remove(_index.begin()->first, error);
}

std::optional<int> Box::clear(QString* error) {
    if (!isOpen()) {
        fail(error, QStringLiteral("the box is closed"));
        return std::nullopt;
    }
    if (::ftruncate(_fd, 0) != 0) {
        fail(error, QStringLiteral("cannot clear %1: %2").arg(_dataPath, systemError()));
        return std::nullopt;
    }
    const int removed = count();
    _index.clear();
    _end = 0;
    _liveBytes = 0;
    _superseded = 0;
    _autoIncrement = -1;
    return removed;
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

void Box::afterWrite() {
    if (!compactionDue(_end, _liveBytes, _superseded, _index.size()))
        return;
    QString error;
    if (!compact(&error))
        qWarning().noquote() << error;
}

bool Box::compact(QString* error) {
    if (_compacting)
        return true;
    if (!isOpen()) {
        fail(error, QStringLiteral("the box is closed"));
        return false;
    }
    _compacting = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_compacting};

    std::vector<Entry*> live;
    live.reserve(_index.size());
    for (auto& [key, entry] : _index)
        live.push_back(&entry);
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });

    const QString temporaryPath = QDir(_directory).filePath(temporaryFileName(_name));
    const int out = openFile(temporaryPath, O_WRONLY | O_CREAT | O_TRUNC);
    if (out < 0) {
        fail(error, QStringLiteral("Could not compact box: %1").arg(systemError()));
        return false;
    }
    auto abandon = [&](const QString& reason) {
        ::close(out);
        QFile::remove(temporaryPath);
        fail(error, reason);
        return false;
    };

    std::string buffer;
    buffer.reserve(kCopyBufferSize * 2);
    quint64 written = 0;
    for (const Entry* entry : live) {
        const std::size_t start = buffer.size();
        buffer.resize(start + entry->length);
        const ssize_t n = readAt(_fd, buffer.data() + start, entry->length, entry->offset);
        if (n < 0)
            return abandon(QStringLiteral("Could not compact box: %1").arg(systemError()));
        if (static_cast<std::size_t>(n) < entry->length)
            return abandon(QStringLiteral("Could not compact box: Unexpected EOF."));
        if (buffer.size() >= kCopyBufferSize) {
            if (!writeAt(out, buffer.data(), buffer.size(), written))
                return abandon(QStringLiteral("Could not compact box: %1").arg(systemError()));
            written += buffer.size();
            buffer.clear();
        }
    }
    if (!writeAt(out, buffer.data(), buffer.size(), written))
        return abandon(QStringLiteral("Could not compact box: %1").arg(systemError()));
    written += buffer.size();
    // The copy must be on disk before it replaces the data file.
    if (::fsync(out) != 0)
        return abandon(QStringLiteral("Could not compact box: %1").arg(systemError()));
    ::close(out);

    if (::rename(native(temporaryPath).constData(), native(_dataPath).constData()) != 0) {
        QFile::remove(temporaryPath);
        fail(error, QStringLiteral("Could not compact box: %1").arg(systemError()));
        return false;
    }
    syncDirectory(_directory);

    const int fd = openFile(_dataPath, O_RDWR);
    if (fd < 0) {
        // The old descriptor still reaches the replaced file; stop writing rather than lose data.
        ::close(_fd);
        _fd = -1;
        fail(error, QStringLiteral("cannot reopen %1 after compaction: %2").arg(_dataPath, systemError()));
        return false;
    }
    ::close(_fd);
    _fd = fd;

    quint64 offset = 0;
    for (Entry* entry : live) {
        entry->offset = offset;
        offset += entry->length;
    }
    _end = written;
    _superseded = 0;
    return true;
}
