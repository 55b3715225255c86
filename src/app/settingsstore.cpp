#include "app/settingsstore.h"

#include "app/settingsdefaults.h"
#include "support/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString& fileName) {
    QFile file(fileName);
    return QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                          : QByteArray();
}

QVariantMap readKeys(const QString& fileName) {
    QSettings file(fileName, QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    QVariantMap values;
    for (const QString& key : file.allKeys()) {
        QVariant value = file.value(key);
        // A hand-written text with a comma in it arrives as a list.
        if (value.type() == QVariant::StringList && !isListKey(key) && isKnownKey(key)) {
            value = value.toStringList().join(',');
        }
        values.insert(key, value);
    }
    return values;
}

/// QSettings keeps the permissions of a file that exists, but would create one that all can read.
/// Gives 0 or the system's error number.
int createOwnerOnly(const QString& fileName) {
    constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QByteArray name = QFile::encodeName(fileName);
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, kOwnerOnly);
    if (descriptor < 0) {
        return errno;
    }
    struct stat status = {};
    int error = 0;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = EINVAL;
    } else if (::fchmod(descriptor, kOwnerOnly) != 0) {
        error = errno;
    }
    ::close(descriptor);
    return error;
}

} // namespace

void t_settingsStore::setFileName(const QString& fileName) {
    const std::scoped_lock lock(_mutex);
    _fileName = fileName;
}

QString t_settingsStore::fileName() const {
    const std::scoped_lock lock(_mutex);
    return _fileName;
}

QVariant t_settingsStore::value(const QString& key, const QVariant& defaultValue) {
    const std::scoped_lock lock(_mutex);
    return values().value(key, defaultValue);
}

void t_settingsStore::setValue(const QString& key, const QVariant& value) {
    const std::scoped_lock lock(_mutex);
    values().insert(key, value);
}

void t_settingsStore::remove(const QString& key) {
    const std::scoped_lock lock(_mutex);
    values().remove(key);
}

void t_settingsStore::reRead() {
    const std::scoped_lock lock(_mutex);
    const QByteArray content = contentOf(_fileName);
    if (content == _fileContent) {
        return;
    }
    if (QVariantMap keys = readKeys(_fileName); !keys.isEmpty()) {
        _values = std::move(keys);
        _fileContent = content;
    }
}

std::optional<std::string> t_settingsStore::save() {
    const std::scoped_lock lock(_mutex);
    const QVariantMap& map = values();
    if (const int error = createOwnerOnly(_fileName); error != 0) {
        return fileErrorText("write", _fileName, error);
    }

    QSettings file(_fileName, QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    file.clear();
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        const bool emptyList =
            entry->type() == QVariant::StringList && entry->toStringList().isEmpty();
        file.setValue(entry.key(), emptyList ? QString("") : *entry); // not "@Invalid()"
    }
    errno = 0;
    file.sync();
    if (file.status() == QSettings::AccessError) {
        return fileErrorText("write", _fileName, errno != 0 ? errno : EIO);
    }
    _fileContent = contentOf(_fileName);
    return std::nullopt;
}

QVariantMap& t_settingsStore::values() {
    if (!_values) {
        _fileContent = contentOf(_fileName);
        const QVariantMap keys = _fileContent.isEmpty() ? QVariantMap() : readKeys(_fileName);
        _values = keys.isEmpty() ? defaultSettings() : keys;
    }
    return *_values;
}
