#pragma once

#include <QVariantMap>

#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

/// What reading a configuration file found in it that could not be taken as it stands.
struct t_fileCheck {
    struct t_badValue {
        QString key;
        std::string text; ///< names the file, the line, the key, the value and what the key takes
        QVariant written; ///< as the file has it
    };
    /// "Cannot read FILE: reason", for a file that exists; it then gave no value at all.
    std::optional<std::string> unreadable;
    /// Values that their keys cannot hold. Each such key keeps the value it had, or stays absent.
    std::vector<t_badValue> badValues;
    /// Lines that are no "key=value", and keys that nothing reads: said, but harmless.
    std::vector<std::string> notes;
    /// The numbers of the lines that are no "key=value", comment or group.
    std::vector<int> unreadLines;
    /// Why a reread took nothing of a changed file, and so left the settings in use as they are:
    /// it does not read whole, as a file caught while it is written, it is gone, or it holds no
    /// key that could be taken. Said once: a reread that finds that file again gives no reason.
    std::optional<std::string> refusal;
    /// That a reread took nothing of a changed file.
    bool refused = false;
};

/// The settings in memory and the INI file behind them. Safe to use from any thread.
///
/// The file is loaded at the first use. Defaults stand in for a file without keys, and are never
/// merged into one that has some.
class t_settingsStore {
public:
    /// Does not load the file.
    void setFileName(const QString& fileName);
    QString fileName() const;

    /// Loads the file now, as the first use would, and says what in it could not be taken.
    t_fileCheck load();

    QVariant value(const QString& key, const QVariant& defaultValue);
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    /// What the file held for a key that cannot hold it, when it was last loaded; the key then
    /// keeps no value. Invalid for any other key.
    QVariant refusedValue(const QString& key) const;

    /// Replaces all values by the file's, if that has keys, has changed since it was last
    /// loaded, saved or left, and reads whole: each line a "key=value", a comment or a group, and
    /// the last one ended. Otherwise values that were only set in memory live on, and a changed
    /// file is refused.
    t_fileCheck reRead();
    /// Writes the file, for its owner only since it holds passwords. Gives the reason of a failure.
    std::optional<std::string> save();

private:
    QVariantMap& values();
    /// The file's values, or the defaults if it has no keys or cannot be read.
    QVariantMap loadFile(t_fileCheck& check);

    mutable std::mutex _mutex;
    QString _fileName;
    std::optional<QVariantMap> _values;
    QVariantMap _refused;
    /// What a reread found of the file, as far as it tells one refusal from another: an empty
    /// file and none at all read alike, but are two findings.
    struct t_finding {
        bool exists = false;
        std::variant<QByteArray, std::string> read; ///< the content, or why it cannot be read

        bool operator==(const t_finding&) const = default;
    };

    QByteArray _fileContent;               ///< as last loaded or saved
    std::optional<t_finding> _leftFinding; ///< as a reread last found it, when it took nothing
};
