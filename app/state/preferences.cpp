#include "state/preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vesk {

std::unique_ptr<QSettings> Preferences::open() {
    // An INI file at a known place, so that its permissions can be set and
    // tests can redirect it with QSettings::setPath.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Vesk"), QStringLiteral("Vesk Studio"));
}

void Preferences::commit(QSettings &settings) {
    settings.sync();
    const QString file = settings.fileName();
    if (QFile::exists(file))
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool Preferences::readable(const QSettings &settings) {
    // A format error elsewhere in the file says nothing about our values (and
    // is reported only to the first reader after the file changed); only a
    // file that cannot be read at all is a reason not to write.
    return settings.status() != QSettings::AccessError;
}

QString Preferences::damagedCopyPath(const QSettings &settings, const QString &key) {
    const QString base = settings.fileName() + u'.' + key + QStringLiteral(".damaged");
    QString path = base;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + u'.' + QString::number(n);
    return path;
}

bool Preferences::keepDamaged(const QSettings &settings, const QString &key) {
    const QVariant value = settings.value(key);
    QByteArray content;
    if (value.typeId() == QMetaType::QStringList)
        content = value.toStringList().join(u'\n').toUtf8();
    else
        content = value.toString().toUtf8();
    const QString path = damagedCopyPath(settings, key);
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(content) != content.size() || !copy.commit())
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace vesk
