#pragma once

#include <QSettings>

#include <memory>

namespace vesk {

// The program's preferences store. Only two keys live in it, "connections" and
// "trusted_servers", and neither ever holds a password. The file is kept
// readable by its owner only.
class Preferences {
public:
    static std::unique_ptr<QSettings> open();
    // Writes pending changes and narrows the file's permissions to the owner.
    static void commit(QSettings &settings);
    // Whether the store could be read at all; a store that could not is
    // never written over.
    static bool readable(const QSettings &settings);
    // Keeps the value of `key`, which could not be read, in a file beside the
    // store ("{file}.{key}.damaged", numbered when one is there already),
    // readable by its owner only, before the value is replaced. False when
    // the copy could not be written: the value must then stay.
    static bool keepDamaged(const QSettings &settings, const QString &key);

private:
    static QString damagedCopyPath(const QSettings &settings, const QString &key);
};

} // namespace vesk
