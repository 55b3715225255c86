#pragma once

#include <QVariantMap>

#include <mutex>
#include <optional>
#include <string>

/// The settings in memory and the INI file behind them. Safe to use from any thread.
///
/// The file is loaded at the first use. Defaults stand in for a file without keys, and are never
/// merged into one that has some.
class t_settingsStore {
public:
    /// Does not load the file.
    void setFileName(const QString& fileName);
    QString fileName() const;

    QVariant value(const QString& key, const QVariant& defaultValue);
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    /// Replaces all values by the file's, if that has keys and has changed since it was last
    /// loaded or saved. Otherwise values that were only set in memory live on.
    void reRead();
    /// Writes the file, for its owner only since it holds passwords. Gives the reason of a failure.
    std::optional<std::string> save();

private:
    QVariantMap& values();

    mutable std::mutex _mutex;
    QString _fileName;
    std::optional<QVariantMap> _values;
    QByteArray _fileContent; ///< as last loaded or saved
};
