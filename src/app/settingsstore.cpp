#include "app/settingsstore.h"

#include "app/settingsdefaults.h"
#include "support/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <map>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The file's bytes; a missing file has none. Gives why a file that exists cannot be read.
std::variant<QByteArray, std::string> readContent(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.exists()) {
        return QByteArray();
    }
    if (info.isDir()) {
        return fileErrorText("read", fileName, EISDIR);
    }
    QFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        return fileErrorText("read", fileName, errno != 0 ? errno : EIO);
    }
    QByteArray content = file.readAll();
    if (content.contains('\0')) {
        return "Cannot read " + fileName.toStdString() +
               ": it holds binary data, not lines of key=value";
    }
    return content;
}

QByteArray contentOf(const QString& fileName) {
    auto content = readContent(fileName);
    return std::holds_alternative<QByteArray>(content) ? std::get<QByteArray>(std::move(content))
                                                       : QByteArray();
}

std::string lineText(const QString& fileName, int line) {
    return fileName.toStdString() + (line > 0 ? ", line " + std::to_string(line) : "") + ": ";
}

/// Some editors begin a file in UTF-8 with this mark, which is no part of its first line.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

QByteArray withoutByteOrderMark(const QByteArray& content) {
    return content.startsWith(kByteOrderMark) ? content.mid(sizeof kByteOrderMark - 1) : content;
}

/// Whether a text looks like the name of a key or of a group: a letter, then letters, digits and
/// "_", "." or "-". A line whose key is any other text, such as the part before a "=" in an
/// entry of a list that went on over lines, may hold a password.
bool hasKeyShape(const QString& name) {
    constexpr int kLongestName = 64;
    const auto isNameCharacter = [](QChar c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '-';
    };
    return !name.isEmpty() && name.size() <= kLongestName && name[0].isLetter() &&
           name[0].unicode() < 0x80 && std::all_of(name.begin(), name.end(), isNameCharacter);
}

/// The line of each key, in the way QSettings names keys outside the general group. Notes the
/// lines that are no "key=value" and the keys that nothing reads; neither holds a password, as
/// only the line's number and a text of a key's shape are given.
std::map<QString, int> scanLines(const QString& fileName, const QByteArray& content,
                                 t_fileCheck& check) {
    std::vector<std::string>& notes = check.notes;
    std::map<QString, int> lineOfKey;
    QString group;
    bool continued = false;
    const QList<QByteArray> lines = content.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const bool continuation = continued;
        continued = line.endsWith('\\'); // the value goes on in the next line
        if (continuation || line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[') && line.endsWith(']')) {
            group = QString::fromUtf8(line.mid(1, line.size() - 2)).trimmed();
            continue;
        }
        const int equals = line.indexOf('=');
        const QString name = QString::fromUtf8(line.left(std::max(equals, 0))).trimmed();
        if (name.isEmpty()) {
            notes.push_back(lineText(fileName, i + 1) +
                            "this is no key=value line; it is left out");
            check.unreadLines.push_back(i + 1);
            continue;
        }
        const bool inGroup = !group.isEmpty() && group != "General";
        const QString key = inGroup ? group + '/' + name : name;
        lineOfKey[key] = i + 1;
        if (isKnownKey(key)) {
            continue;
        }
        if (hasKeyShape(name) && (!inGroup || hasKeyShape(group))) {
            notes.push_back(lineText(fileName, i + 1) + "nothing reads the key " +
                            key.toStdString());
        } else {
            notes.push_back(lineText(fileName, i + 1) + "nothing reads the key of this line");
        }
    }
    return lineOfKey;
}

/// Each value is checked by its key's kind. A value that its key cannot hold gives way to the one
/// in `former`, if any.
QVariantMap readKeys(const QString& fileName, const QByteArray& fileContent,
                     const QVariantMap& former, t_fileCheck& check) {
    const QByteArray content = withoutByteOrderMark(fileContent);
    const std::map<QString, int> lineOfKey = scanLines(fileName, content, check);
    // QSettings would take the mark for a part of the first key.
    QTemporaryFile copy;
    if (content.size() != fileContent.size() && copy.open()) {
        copy.write(content);
        copy.flush();
    }
    QSettings file(copy.isOpen() ? copy.fileName() : fileName, QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    QVariantMap values;
    for (const QString& key : file.allKeys()) {
        QVariant value = file.value(key);
        if (isKnownKey(key)) {
            std::variant<QVariant, std::string> checked = checkedValue(key, value);
            if (const auto* reason = std::get_if<std::string>(&checked)) {
                const auto line = lineOfKey.find(key);
                check.badValues.push_back(
                    {key,
                     lineText(fileName, line == lineOfKey.end() ? 0 : line->second) +
                         key.toStdString() + ": " + *reason,
                     value});
                if (former.contains(key)) {
                    values.insert(key, former.value(key));
                }
                continue;
            }
            value = std::get<QVariant>(std::move(checked));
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

QVariant t_settingsStore::refusedValue(const QString& key) const {
    const std::scoped_lock lock(_mutex);
    return _refused.value(key);
}

void t_settingsStore::remove(const QString& key) {
    const std::scoped_lock lock(_mutex);
    values().remove(key);
}

t_fileCheck t_settingsStore::load() {
    const std::scoped_lock lock(_mutex);
    t_fileCheck check;
    _values = loadFile(check);
    return check;
}

t_fileCheck t_settingsStore::reRead() {
    const std::scoped_lock lock(_mutex);
    t_finding found{QFileInfo::exists(_fileName), readContent(_fileName)};
    const auto* unreadable = std::get_if<std::string>(&found.read);
    const QByteArray content = unreadable ? QByteArray() : std::get<QByteArray>(found.read);
    if (!unreadable && content == _fileContent) {
        return {};
    }
    if (found == _leftFinding) {
        t_fileCheck again;
        again.refused = true;
        return again;
    }
    t_fileCheck check;
    QVariantMap keys = readKeys(_fileName, content, values(), check);
    // A copy or an editor that is still writing the file leaves it cut, most often inside a line.
    const std::string stay = "the settings in use stay";
    const std::string wait = ", as in a file caught while it is written; " + stay +
                             " until a reread finds the file whole";
    std::optional<std::string> refusal;
    if (unreadable) {
        refusal = *unreadable + "; " + stay;
    } else if (!check.unreadLines.empty()) {
        refusal =
            lineText(_fileName, check.unreadLines.front()) + "this is no key=value line" + wait;
        check = {}; // nothing else is said of a file that does not read whole
    } else if (!content.isEmpty() && !content.endsWith('\n')) {
        refusal = _fileName.toStdString() + ": the last line has no line end" + wait;
        check = {};
    } else if (!found.exists) {
        refusal = _fileName.toStdString() + " does not exist: " + stay;
    } else if (keys.isEmpty()) {
        refusal = _fileName.toStdString() + ": no key in it can be taken; " + stay;
    }
    if (refusal) {
        _leftFinding = std::move(found);
        check.refusal = std::move(refusal);
        check.refused = true;
        return check;
    }
    _leftFinding.reset();
    _values = std::move(keys);
    _fileContent = content;
    return check;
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
        t_fileCheck unsaid;
        _values = loadFile(unsaid);
    }
    return *_values;
}

QVariantMap t_settingsStore::loadFile(t_fileCheck& check) {
    _refused.clear();
    _leftFinding.reset();
    std::variant<QByteArray, std::string> content = readContent(_fileName);
    if (auto* reason = std::get_if<std::string>(&content)) {
        check.unreadable = std::move(*reason);
        _fileContent.clear();
        return defaultSettings();
    }
    _fileContent = std::get<QByteArray>(std::move(content));
    const QVariantMap keys =
        _fileContent.isEmpty() ? QVariantMap() : readKeys(_fileName, _fileContent, {}, check);
    for (const t_fileCheck::t_badValue& bad : check.badValues) {
        _refused.insert(bad.key, bad.written);
    }
    return keys.isEmpty() ? defaultSettings() : keys;
}
