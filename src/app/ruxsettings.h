#pragma once

#include "support/outputfile.h"

#include <QStringList>
#include <QVariant>

class t_settingsStore;

/// A short-lived handle on the application's settings, for use in any thread.
///
/// Read what a component needs once, when it starts: every access takes a lock.
class ruxSettings {
public:
    ruxSettings();

    /// The stored value, even an empty one; `defaultValue` only for a key that is absent.
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;

    QString text(const QString& key) const;
    /// The text with its environment variables expanded.
    QString path(const QString& key) const;
    /// Likewise, with a "/" at its end unless it is empty: the start of the names of its files.
    QString directory(const QString& key) const;
    /// What is no number reads as 0.
    int integer(const QString& key) const;
    double number(const QString& key) const;
    bool isTicked(const QString& key) const;
    /// The entries of a list key; an empty text is no entry.
    QStringList list(const QString& key) const;
    /// What the configuration file held for a key that cannot hold it, as it was loaded at the
    /// start; invalid for any other key. The key itself then keeps no value.
    QVariant refused(const QString& key) const;
    /// How real-time output files are opened, by "rnxAppend".
    t_outputFile::e_mode outputMode() const;

    /// Changes the settings in memory only.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    /// Writes the configuration file. A failure is reported, and gives false.
    bool sync();
    /// Takes over the configuration file if it has changed and reads whole, and logs what in it
    /// could not be taken: a value that its key cannot hold leaves the one in use as it is, and a
    /// file that does not read whole, is gone or holds no key that can be taken leaves them all.
    /// False when a changed file was not taken.
    bool reRead();

private:
    t_settingsStore& _store;
};
