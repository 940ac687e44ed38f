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
};

} // namespace vesk
