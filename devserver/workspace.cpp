/*
 * Keeps one workspace's keys in an ordered map and mirrors every change into its value indexes and
 * a simulated on-disk file. store and erase append records, and fileBytes only grows. account adds
 * or subtracts an entry's share of the live totals, always in pairs around any change. compact,
 * recompress, setDamagedRecords and setFragmentation adjust the simulated file directly. check
 * recomputes every live checksum and adds the damaged dead records to both its counts.
 */
#include "workspace.h"

#include "glob.h"

#include <QElapsedTimer>

namespace json = boost::json;

namespace devserver {

namespace {

// An estimate of what the in-memory key directory costs per key and per
// index entry, beyond the key's own bytes: tree node, metadata, pointers.
constexpr qint64 kKeyOverheadBytes = 96;
constexpr qint64 kIndexEntryOverheadBytes = 64;

} // namespace

// An override from setFragmentation wins until the file changes. Otherwise a 1000-byte file with
// 750 live bytes gives 0.25. An empty file gives 0.
double StorageAccounting::fragmentation() const {
    if (fragmentationOverride)
        return *fragmentationOverride;
    if (fileBytes <= 0)
        return 0;
    return static_cast<double>(fileBytes - liveBytes) / static_cast<double>(fileBytes);
}

Workspace::Workspace(std::string name) : m_name(std::move(name)) {}

// "alpha.dev" gives "alpha". A name with no dot gives an empty project.
std::string Workspace::project() const {
    const auto dot = m_name.find('.');
    return dot == std::string::npos ? std::string() : m_name.substr(0, dot);
}

const Entry *Workspace::find(std::string_view key) const {
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

qint64 Workspace::recordBytes(const std::string &key, const Entry &entry) {
    return StorageAccounting::kRecordHeaderBytes + static_cast<qint64>(key.size()) +
           entry.form.storedBytes;
}

// sign is +1 or -1. Callers subtract an entry's old figures before changing it and add the new
// ones after, so the totals always equal the sum over live entries.
void Workspace::account(const std::string &key, const Entry &entry, int sign) {
    m_storage.liveBytes += sign * recordBytes(key, entry);
    m_storage.rawValueBytes += sign * static_cast<qint64>(entry.form.rawBytes);
    m_storage.storedValueBytes += sign * static_cast<qint64>(entry.form.storedBytes);
    m_storage.compressedRecords += sign * (entry.form.compressed ? 1 : 0);
    m_storage.keyBytes += sign * static_cast<qint64>(key.size());
    m_storage.damagedLive += sign * (entry.damaged() ? 1 : 0);
    m_expiring += sign * (entry.expiresAtMs != 0 ? 1 : 0);
}

bool Workspace::store(const std::string &key, Kind kind, json::value value, qint64 modifiedMs,
                      qint64 expiresAtMs) {
    Entry entry;
    entry.kind = kind;
    entry.value = std::move(value);
    entry.modifiedMs = modifiedMs;
    entry.expiresAtMs = expiresAtMs;
    // The form uses the workspace's current compression, and the record checksum is set to match
    // the form's checksum.
    entry.form = storedForm(kind, entry.value, m_storage.compression);
    entry.recordChecksum = entry.form.checksum;

    auto found = m_entries.find(key);
    const bool created = found == m_entries.end();
    if (!created) {
        // The old record stays in the file, now garbage, damaged or not.
        if (found->second.damaged())
            ++m_storage.damagedGarbage;
        account(key, found->second, -1);
        found->second = std::move(entry);
    } else {
        found = m_entries.emplace(key, std::move(entry)).first;
    }
    account(key, found->second, +1);
    // The file grows by the new record on both create and replace. A replaced record's bytes stay
    // in fileBytes as dead space until compact.
    m_storage.fileBytes += recordBytes(key, found->second);
    m_storage.fragmentationOverride.reset();
    // Every index gets the new document. ValueIndex::add drops the key itself when the key or
    // field no longer qualifies.
    for (auto &[name, index] : m_indexes)
        index.add(key, found->second.value);
    return created;
}

std::optional<Entry> Workspace::erase(std::string_view key) {
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    if (found->second.damaged())
        ++m_storage.damagedGarbage;
    account(found->first, found->second, -1);
    // Erasing appends a header-plus-key record, so the file grows even as live bytes shrink.
    m_storage.fileBytes += StorageAccounting::kRecordHeaderBytes + static_cast<qint64>(key.size());
    m_storage.fragmentationOverride.reset();
    for (auto &[name, index] : m_indexes)
        index.remove(found->first);
    // The entry is moved out before the map node is erased, so the caller receives the removed
    // value.
    Entry entry = std::move(found->second);
    m_entries.erase(found);
    return entry;
}

size_t
Workspace::forEachMatching(std::string_view pattern,
                           const std::function<bool(const KeyMap::value_type &)> &visit) const {
    // Only keys sharing the pattern's literal prefix are scanned, in map order. The loop stops at
    // the first key outside the prefix, or when visit returns false.
    const std::string_view prefix = literalPrefix(pattern);
    const bool exact = !hasWildcard(pattern);
    size_t read = 0;
    for (auto it = m_entries.lower_bound(prefix); it != m_entries.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0)
            break;
        ++read;
        // The returned count is every entry read, matching or not.
        if ((exact ? it->first == pattern : globMatch(pattern, it->first)) && !visit(*it))
            break;
        // A pattern without wildcards reads at most one entry.
        if (exact)
            break;
    }
    return read;
}

// Counts keys under the literal prefix, not full glob matches, so for "user:*a" it includes keys
// that do not end in a. An empty prefix counts every key.
size_t Workspace::keysUnderPrefix(std::string_view pattern) const {
    const std::string_view prefix = literalPrefix(pattern);
    if (prefix.empty())
        return m_entries.size();
    if (!hasWildcard(pattern))
        return m_entries.count(pattern);
    size_t count = 0;
    for (auto it = m_entries.lower_bound(prefix);
         it != m_entries.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        ++count;
    return count;
}

const ValueIndex *Workspace::index(const std::string &name) const {
    const auto found = m_indexes.find(name);
    return found == m_indexes.end() ? nullptr : &found->second;
}

const ValueIndex &Workspace::createIndex(const Target &target) {
    // Indexes are keyed by target text. An existing one is returned as is, and only a new index is
    // filled from the current keys.
    auto [it, created] = m_indexes.try_emplace(target.text, target);
    if (created) {
        forEachMatching(target.keyPattern, [&](const KeyMap::value_type &entry) {
            it->second.add(entry.first, entry.second.value);
            return true;
        });
    }
    return it->second;
}

bool Workspace::dropIndex(const std::string &name) {
    return m_indexes.erase(name) > 0;
}

// For example, 10 keys with 200 key bytes and one index of 4 entries give 200 + 960 + 256 = 1416.
qint64 Workspace::memoryBytes() const {
    qint64 bytes = m_storage.keyBytes + static_cast<qint64>(m_entries.size()) * kKeyOverheadBytes;
    for (const auto &[name, index] : m_indexes)
        bytes += static_cast<qint64>(index.size()) * kIndexEntryOverheadBytes;
    return bytes;
}

qint64 Workspace::compact() {
    // Dead space, including damaged old records, disappears. The file shrinks to exactly the live
    // bytes, and the difference is returned.
    const qint64 reclaimed = m_storage.fileBytes - m_storage.liveBytes;
    m_storage.fileBytes = m_storage.liveBytes;
    m_storage.damagedGarbage = 0;
    m_storage.compactError.reset();
    m_storage.fragmentationOverride.reset();
    return reclaimed;
}

// Every entry is re-accounted under the new compression, so sizes and compressed counts reflect
// it.
void Workspace::recompress(Compression compression) {
    m_storage.compression = compression;
    for (auto &[key, entry] : m_entries) {
        account(key, entry, -1);
        const bool wasDamaged = entry.damaged();
        entry.form = storedForm(entry.kind, entry.value, compression);
        // Re-encoding reads each value back; a damaged record stays damaged.
        entry.recordChecksum = wasDamaged ? ~entry.form.checksum : entry.form.checksum;
        account(key, entry, +1);
    }
    // Every record was written anew: the file holds the live records only.
    compact();
}

IntegrityCheck Workspace::check(qint64 nowMs) {
    QElapsedTimer timer;
    timer.start();
    IntegrityCheck result;
    result.atMs = nowMs;
    for (const auto &[key, entry] : m_entries) {
        ++result.records;
        // The value is re-encoded and checksummed, so a mismatch with recordChecksum counts as an
        // error whatever the compression.
        const quint32 actual = crc32(encodeValue(entry.kind, entry.value));
        if (actual != entry.recordChecksum)
            ++result.errors;
    }
    result.records += m_storage.damagedGarbage;
    result.errors += m_storage.damagedGarbage;
    result.elapsedMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    m_storage.lastCheck = result;
    return result;
}

void Workspace::setDamagedRecords(qint64 count) {
    qint64 current = m_storage.checksumErrors();
    // Heal the records no key uses first, then damage or heal live ones.
    while (current > count && m_storage.damagedGarbage > 0) {
        --m_storage.damagedGarbage;
        --current;
    }
    // The loop stops as soon as the target is reached. It damages healthy entries by inverting
    // their checksum, or heals damaged ones by restoring it.
    for (auto &[key, entry] : m_entries) {
        if (current == count)
            break;
        if (current < count && !entry.damaged()) {
            entry.recordChecksum = ~entry.form.checksum;
            ++m_storage.damagedLive;
            ++current;
        } else if (current > count && entry.damaged()) {
            entry.recordChecksum = entry.form.checksum;
            --m_storage.damagedLive;
            --current;
        }
    }
    // Not enough keys: the rest are old records in the file's dead space.
    if (current < count)
        m_storage.damagedGarbage += count - current;
}

void Workspace::setFragmentation(double fraction) {
    // The file is resized so that the live share matches, for example 750 live bytes at 0.25 give
    // 1000. A fraction outside [0, 1) only sets the override, which avoids dividing by zero at 1.
    if (fraction >= 0 && fraction < 1)
        m_storage.fileBytes =
            static_cast<qint64>(static_cast<double>(m_storage.liveBytes) / (1 - fraction));
    m_storage.fragmentationOverride = fraction;
}

} // namespace devserver
