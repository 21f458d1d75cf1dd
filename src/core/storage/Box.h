#pragma once

#include "core/json/Json.h"
#include "core/storage/BoxCodec.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QObject;

// One key-value box: an append-only file of checksummed frames, read whole into memory when
// opened. A change applies to memory at once; its frame is written by the box's writer thread, in
// the order the changes were made. A big list that replaces a few records of the list the file holds
// for its key (ListChanges knows which) is written as a patch frame of those records; the key's
// value is then its last whole frame with the patches after it applied, until the patches grow too
// many and the whole list is written again. A durable box answers a change once its frame is on disk
// (synced); a lazy box answers at once and reports a write that fails later through the failure
// handler, putting the key back to what the file holds. A box of the newest values is lazy, and a
// big value that a later change of its key overtakes before the writer reached it is not written
// at all. Dead frames are dropped by compaction on
// the writer thread, through a temporary file. A lock file keeps a second program instance out.
class Box final {
public:
    enum class Writes { Durable, Lazy, Newest };
    // What opening does at a damaged frame: cut it and everything after it, or drop that frame
    // alone and read on from the next good frame (the file is compacted without it).
    enum class Damage { CutRest, SkipFrame };

    // A damaged frame met at opening by a box that skips them: its bytes as found and, when its own
    // length still led to the next good frame, its key (the key's earlier frames are dropped too).
    struct DamagedFrame {
        std::optional<BoxKey> key;
        bool deletion = false;
        std::string bytes;
    };

    // Eager: every value is decoded while the box opens. Lazy: opening reads only the keys and
    // where their frames lie; a value is decoded when first asked for (see readRestInBackground).
    enum class Reads { Eager, Lazy };

    // A value still in the file: its frames, decoded once by whichever thread asks first.
    class Pending;
    struct Entry {
        JsonPtr value;
        // Set instead of `value` while the value has not been decoded.
        std::shared_ptr<Pending> pending;
    };
    using Index = std::map<BoxKey, Entry>;

    // Where a key's newest frame lies in the data file.
    struct Frame {
        quint64 offset = 0;
        quint32 length = 0;
    };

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
    // Values smaller than this once encoded are encoded by the caller; larger ones by the writer.
    static constexpr std::size_t kInlineEncodeBytes = 64 * 1024;
    // A list is written whole again, instead of one more patch, once its key has this many patch
    // frames or they would take more than this share of its whole frame.
    static constexpr std::size_t kMaxPatchFrames = 256;
    static constexpr double kMaxPatchShare = 0.25;
    // A patch names at most this many records; a change of more is written whole.
    static constexpr std::size_t kMaxPatchRecords = 64;

    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;
    ~Box();

    // Opens the box `name` (lower-cased) in `directory`, or answers the box already open there.
    // On failure answers nullptr and a reason naming the box; `lockRefused` tells whether another
    // program instance holds the box.
    static std::shared_ptr<Box> open(const QString& directory, const QString& name, QString* error,
                                     bool* lockRefused = nullptr, Writes writes = Writes::Durable,
                                     Damage damage = Damage::CutRest, Reads reads = Reads::Eager);

    static QString dataFileName(const QString& name);
    static QString temporaryFileName(const QString& name);
    static QString lockFileName(const QString& name);

    QString name() const { return _name; }
    QString dataPath() const { return _dataPath; }
    bool isOpen() const { return _open; }
    Writes writes() const { return _writes; }
    // Writes what is queued, syncs the file and releases the files and the lock; later operations
    // fail.
    void close();

    // The key's value; one not decoded yet is decoded now, on this thread (or waited for while
    // another thread decodes it). A value that cannot be decoded any more answers nullptr.
    JsonPtr get(const BoxKey& key) const;
    bool contains(const BoxKey& key) const { return _index.contains(key); }
    // Stands for the key's value without decoding it: the same until the key is set or removed.
    std::shared_ptr<const void> mark(const BoxKey& key) const;
    // Whether the key's value is in memory (get() answers it without decoding).
    bool isReady(const BoxKey& key) const;
    // The keys whose values are still in the file, at least `bytes` of frames each.
    std::vector<BoxKey> pendingKeys(quint64 bytes) const;
    // Decodes the values not decoded yet on the background pool, several side by side (the small
    // ones smallest first, then the big ones biggest first) and a big list in slices side by side.
    // Values replaced or removed meanwhile are skipped. Only the first call starts the pass.
    void readRestInBackground();
    // Calls `ready` once the key's value is in memory: at once, on this thread, when it is already
    // (or the key is absent); otherwise on the tree thread once it is decoded there, ahead of the
    // background pass. Answers whether it was called at once.
    bool whenReady(const BoxKey& key, std::function<void()> ready) const;
    const Index& entries() const { return _index; }
    int count() const { return static_cast<int>(_index.size()); }

    bool put(const BoxKey& key, JsonPtr value, QString* error = nullptr);
    // As put(), with the frame already made by BoxCodec::appendFrame for this key and value (for
    // instance on a worker thread). Only the frame's length and key are checked here.
    bool putEncoded(const BoxKey& key, JsonPtr value, std::string frame, QString* error = nullptr);
    // Stores under the next auto-increment key and answers it.
    std::optional<quint32> add(JsonPtr value, QString* error = nullptr);
    // Told once a change's frame is on disk (an empty text) or could not be written (the reason;
    // the change is undone in memory). Called later from the event loop, never from inside a call.
    using Written = std::function<void(const QString& failure)>;
    // As add(), without waiting for the writer even in a durable box: the entry is in memory at
    // once and `written` tells when it is on disk.
    std::optional<quint32> addThen(JsonPtr value, Written written, QString* error = nullptr);
    // Appends a deletion frame when the key is live; nothing otherwise.
    bool remove(const BoxKey& key, QString* error = nullptr);
    bool removeFirst(QString* error = nullptr);
    // Empties the data file once the writes before it are done; answers the number of entries
    // removed.
    std::optional<int> clear(QString* error = nullptr);
    // Compacts now, after the writes before it.
    bool compact(QString* error = nullptr);
    // Waits for every queued write and syncs the file; false when a write failed since the last
    // flush (the reason in `error`).
    bool flush(QString* error = nullptr);
    // Called on the box's thread for every write that failed after its change had answered.
    void setFailureHandler(std::function<void(const QString&)> handler);

    qint64 autoIncrement() const { return _autoIncrement; }
    // The file's state once the queued writes are done (these wait for the writer).
    int supersededCount();
    quint64 endOfFile();
    quint64 liveBytes();
    // The key's newest frame (its last patch when it has patches).
    std::optional<Frame> frameOf(const BoxKey& key);
    // The number of patch frames that follow the key's last whole frame.
    int patchCount(const BoxKey& key);
    // What the user should be told about the opening (damaged data cut off).
    QStringList notices() const { return _notices; }
    // The frames dropped at opening (a box that skips damaged frames; a cut tail included).
    const std::vector<DamagedFrame>& damagedFrames() const { return _damagedFrames; }

private:
    struct Job {
        enum class Kind { Put, Remove, Clear, Compact, Sync };
        Kind kind = Kind::Put;
        quint64 seq = 0;
        BoxKey key;
        std::string frame; // ready to append; empty when `value` is to be encoded here
        JsonPtr value;
        std::shared_ptr<const void> release; // replaced values, freed on the writer thread
        bool awaited = false;
        bool overtaken = false; // a later change of the key was queued before this one was written
        bool patch = false;     // `frame` is a patch of the key's list
        // The value put, by identity (a list's frames may later be patched from it).
        std::weak_ptr<const Json> identity;
        const Json* address = nullptr;
        bool list = false;
        std::size_t listSize = 0;
        std::optional<qint64> previousAutoIncrement;
    };
    struct Outcome {
        quint64 seq = 0;
        Job::Kind kind = Job::Kind::Put;
        BoxKey key;
        bool ok = true;
        bool awaited = false;
        QString error;
        JsonPtr restored; // the key's value as the file holds it; nullptr when none or unreadable
        std::optional<qint64> previousAutoIncrement;
    };

    struct FileValue;
    struct OpenedFile;

    Box(QString directory, QString name, Writes writes, Reads reads);
    bool _openFiles(QString* error, bool* lockRefused);
    bool _load(QString* error);
    QString _fail(QString* error, const QString& reason) const;

    // Caller's side.
    bool _ready(QString* error);
    bool _awaitJob(Job::Kind kind, QString* error);
    quint64 _enqueue(Job job);
    // Drops the queued, not yet written lazy changes of `key` to a big value (a later change of the
    // key writes it whole), so that a burst of changes to a big value holds and writes only the
    // newest. Called under _mutex.
    void _dropSupersededLocked(const BoxKey& key);
    bool _await(quint64 seq, QString* error);
    void _waitIdle();
    void _drain();
    bool _putJob(const BoxKey& key, JsonPtr value, std::string frame, std::optional<qint64> previousAuto,
                 QString* error, Written written = {});
    // Stores under the next auto-increment key; waits for the writer unless `written` is set.
    std::optional<quint32> _addJob(JsonPtr value, QString* error, Written written);

    // Writer's side.
    void _run();
    Outcome _perform(Job& job);
    bool _append(const std::string& buffer, bool sync, QString* error);
    JsonPtr _readValue(const BoxKey& key);
    // Encodes `job`'s value as a patch of what the file holds for its key when that is possible
    // and worth it; false when the whole value is to be written.
    bool _encodePatch(Job& job);
    // The value an entry held, decoded or not, taken out of it.
    static JsonPtr _takeValue(Entry& entry);
    // Forgets which value the file holds for `key` (a small value, a removal, a failed write).
    void _forgetFileValue(const BoxKey& key) {
        _fileValues.erase(key);
        _openedValues.erase(key);
    }
    // The file's value of `key` from its decoded opening value, when there is one.
    const FileValue* _openedFileValue(const BoxKey& key);
    // Cuts the data file to `length`, once no value is being read from it through a mapping.
    bool _cutFile(quint64 length);
    bool _compactFile(QString* error);
    bool _syncFile(QString* error);

    QString _directory;
    QString _name;
    QString _dataPath;
    Writes _writes;
    Damage _damage = Damage::CutRest;
    std::vector<DamagedFrame> _damagedFrames;
    Reads _reads;
    bool _open = false;
    int _lockFd = -1;
    QStringList _notices;

    // Owned by the caller's thread.
    Index _index;
    qint64 _autoIncrement = -1;
    std::map<BoxKey, quint64> _lastSeq;  // the newest change of a key not yet written
    std::map<quint64, Written> _written; // changes whose caller is told when they are written
    quint64 _nextSeq = 0;
    bool _failedSinceFlush = false;
    bool _readingRest = false;
    QString _lastFailure;
    std::function<void(const QString&)> _failureHandler;
    std::unique_ptr<QObject> _notifier;

    // Owned by the writer thread (read by the caller only while the writer is idle).
    int _fd = -1;
    // The file `_fd` is, as the values not decoded yet read it; none once compaction replaced it.
    std::shared_ptr<OpenedFile> _openedFile;
    // The live frames of each key: its last whole frame, then the patches to apply to it.
    std::map<BoxKey, std::vector<Frame>> _frames;
    // The value the live frames of a big list make, known by identity (never kept alive here).
    struct FileValue {
        std::weak_ptr<const Json> owner;
        const Json* address = nullptr;
        std::size_t size = 0; // of the list: a patch is only made for a list of the same size
        quint64 patchBytes = 0;
    };
    std::map<BoxKey, FileValue> _fileValues;
    // A list a lazy box found in the file at opening, by identity once decoded: a change of it is
    // then written as a patch like a list this box wrote. Dropped at the key's first write.
    struct OpenedList {
        std::atomic<bool> decoded{false}; // the members below are set before it
        std::weak_ptr<const Json> list;
        const Json* address = nullptr;
        std::size_t size = 0;
        quint64 patchBytes = 0;
    };
    std::map<BoxKey, std::shared_ptr<OpenedList>> _openedValues;
    quint64 _end = 0;
    quint64 _liveBytes = 0;
    int _superseded = 0;

    // Shared, under _mutex.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::deque<Job> _jobs;
    std::vector<Outcome> _outcomes;
    quint64 _finishedSeq = 0;
    bool _busy = false;
    bool _stop = false;
    bool _drainPosted = false;
    std::thread _writer;
};
