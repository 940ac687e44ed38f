#include "state/preferences.h"

#include <QFile>

namespace vesk {

std::unique_ptr<QSettings> Preferences::open() {
    // An INI file at a known place, so that its permissions can be set and
    // tests can redirect it with QSettings::setPath.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vesk"),
                                       QStringLiteral("Vesk Studio"));
}

void Preferences::commit(QSettings &settings) {
    settings.sync();
    const QString file = settings.fileName();
    if (QFile::exists(file))
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace vesk
