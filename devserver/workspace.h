#pragma once

#include "typed_value.h"
#include "value_codec.h"
#include "value_index.h"

#include <boost/json/value.hpp>

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace devserver {

// One stored key. The checksum is what the value's bytes hash to; the record
// checksum is what the file holds. They differ only for a damaged record.
struct Entry {
    Kind kind = Kind::Null;
    boost::json::value value;
    qint64 modifiedMs = 0;
    qint64 expiresAtMs = 0; // 0: never expires
    StoredForm form;
    quint32 recordChecksum = 0;

    bool damaged() const { return recordChecksum != form.checksum; }
};

// The result of the last integrity check.
struct IntegrityCheck {
    qint64 atMs = 0;
    qint64 records = 0;
    qint64 errors = 0;
    double elapsedMs = 0;
};

// What the workspace's file would hold. Every write appends a record, every
// delete a tombstone, so the file grows until a compaction rewrites it with
// the live records only. Fragmentation is the share of the file that is no
// longer live.
struct StorageAccounting {
    static constexpr qint64 kFileHeaderBytes = 4096;
    static constexpr qint64 kRecordHeaderBytes = 24;

    qint64 fileBytes = kFileHeaderBytes;
    qint64 liveBytes = kFileHeaderBytes;
    qint64 rawValueBytes = 0;
    qint64 storedValueBytes = 0;
    qint64 compressedRecords = 0;
    qint64 keyBytes = 0;
    qint64 damagedLive = 0;
    qint64 damagedGarbage = 0; // damaged records that no key uses any more
    Compression compression = Compression::Lz4;
    std::optional<IntegrityCheck> lastCheck;
    std::optional<std::string> compactError;
    std::optional<double> fragmentationOverride; // set by a debug command, until the next write

    double fragmentation() const;
    qint64 checksumErrors() const { return damagedLive + damagedGarbage; }
};

using KeyMap = std::map<std::string, Entry, std::less<>>;

class Workspace {
public:
    explicit Workspace(std::string name);

    const std::string &name() const { return m_name; }
    // The project a "project.name" workspace belongs to; empty without one.
    std::string project() const;

    const KeyMap &entries() const { return m_entries; }
    const Entry *find(std::string_view key) const;
    size_t size() const { return m_entries.size(); }
    qint64 expiringKeys() const { return m_expiring; }

    const StorageAccounting &storage() const { return m_storage; }
    StorageAccounting &storage() { return m_storage; }

    // Writes a key, appending a record. Returns true when the key is new.
    bool store(const std::string &key, Kind kind, boost::json::value value, qint64 modifiedMs,
               qint64 expiresAtMs);
    // Deletes a key, appending a tombstone. Returns the entry it held.
    std::optional<Entry> erase(std::string_view key);

    // Calls visit for every key matching the pattern, in key order, reading
    // only the keys that share the pattern's literal prefix. Stops when visit
    // returns false. Returns how many keys were read.
    size_t forEachMatching(std::string_view pattern,
                           const std::function<bool(const KeyMap::value_type &)> &visit) const;
    // How many keys a scan of the pattern reads: the whole space without a literal prefix.
    size_t keysUnderPrefix(std::string_view pattern) const;

    const std::map<std::string, ValueIndex> &indexes() const { return m_indexes; }
    const ValueIndex *index(const std::string &name) const;
    const ValueIndex &createIndex(const Target &target);
    bool dropIndex(const std::string &name);
    qint64 memoryBytes() const;

    // Maintenance.
    qint64 compact(); // returns the bytes reclaimed
    void recompress(Compression compression);
    IntegrityCheck check(qint64 nowMs);
    void setDamagedRecords(qint64 count);   // debug: damage or heal records
    void setFragmentation(double fraction); // debug

private:
    static qint64 recordBytes(const std::string &key, const Entry &entry);
    void account(const std::string &key, const Entry &entry, int sign);

    std::string m_name;
    KeyMap m_entries;
    std::map<std::string, ValueIndex> m_indexes;
    StorageAccounting m_storage;
    qint64 m_expiring = 0;
};

} // namespace devserver
