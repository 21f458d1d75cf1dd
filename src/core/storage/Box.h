#pragma once

#include "core/json/Json.h"
#include "core/storage/BoxCodec.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <string>

// One key-value box: an append-only file of checksummed frames, read whole into memory when
// opened. Every change appends one frame; dead frames are dropped by compaction through a
// temporary file. A lock file keeps a second program instance out.
class Box final {
public:
    struct Entry {
        JsonPtr value;
        quint64 offset = 0;
        quint32 length = 0;
    };
    using Index = std::map<BoxKey, Entry>;

    // Compaction runs after a write (and at opening) when the dead bytes are at least half of the
    // file and at least this many...
    static constexpr quint64 kCompactionMinDeadBytes = 4u << 20;
    // ...or, while the live frames take less than that, when more than this many entries were
    // superseded and they are more than this share of the live entries.
    static constexpr int kCompactionMinSuperseded = 60;
    static constexpr double kCompactionRatio = 0.15;
    static bool compactionDue(quint64 end, quint64 liveBytes, int superseded, std::size_t liveKeys);
    // Copies of cut damaged bytes kept per box; older ones are removed.
    static constexpr int kMaxDamagedCopies = 3;

    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;
    ~Box();

    // Opens the box `name` (lower-cased) in `directory`, or answers the box already open there.
    // On failure answers nullptr and a reason naming the box; `lockRefused` tells whether another
    // program instance holds the box.
    static std::shared_ptr<Box> open(const QString& directory, const QString& name, QString* error,
                                     bool* lockRefused = nullptr);

    static QString dataFileName(const QString& name);
    static QString temporaryFileName(const QString& name);
    static QString lockFileName(const QString& name);

    QString name() const { return _name; }
    QString dataPath() const { return _dataPath; }
    bool isOpen() const { return _fd >= 0; }
    // Releases the files and the lock; later operations fail.
    void close();

    JsonPtr get(const BoxKey& key) const;
    bool contains(const BoxKey& key) const { return _index.contains(key); }
    const Index& entries() const { return _index; }
    int count() const { return static_cast<int>(_index.size()); }

    bool put(const BoxKey& key, JsonPtr value, QString* error = nullptr);
    // As put(), with the frame already made by BoxCodec::appendFrame for this key and value (for
    // instance on a worker thread). Only the frame's length and key are checked here.
    bool putEncoded(const BoxKey& key, JsonPtr value, std::string frame, QString* error = nullptr);
    // Stores under the next auto-increment key and answers it.
    std::optional<quint32> add(JsonPtr value, QString* error = nullptr);
    // Appends a deletion frame when the key is live; nothing otherwise.
    bool remove(const BoxKey& key, QString* error = nullptr);
    bool removeFirst(QString* error = nullptr);
    // Empties the data file; answers the number of entries removed.
    std::optional<int> clear(QString* error = nullptr);
    bool compact(QString* error = nullptr);

    qint64 autoIncrement() const { return _autoIncrement; }
    int supersededCount() const { return _superseded; }
    quint64 endOfFile() const { return _end; }
    quint64 liveBytes() const { return _liveBytes; }
    // What the user should be told about the opening (damaged data cut off).
    QStringList notices() const { return _notices; }

private:
    Box(QString directory, QString name);
    bool openFiles(QString* error, bool* lockRefused);
    bool load(QString* error);
    bool append(const std::string& buffer, QString* error);
    void afterWrite();
    void apply(const BoxKey& key, JsonPtr value, quint64 offset, quint32 length);
    QString fail(QString* error, const QString& reason) const;

    QString _directory;
    QString _name;
    QString _dataPath;
    int _fd = -1;
    int _lockFd = -1;
    Index _index;
    int _superseded = 0;
    qint64 _autoIncrement = -1;
    quint64 _end = 0;
    quint64 _liveBytes = 0;
    bool _compacting = false;
    QStringList _notices;
};
