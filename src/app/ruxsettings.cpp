/*
 * Gives typed access by key to the settings store of the running ruxApp, which must exist before a
 * ruxSettings is built. The typed getters build on value() and fall back to empty, zero or
 * unticked instead of reporting an error. sync() and reRead() pass on to the user what the store
 * says about its file.
 */
#include "app/ruxsettings.h"

#include "app/ruxapp.h"
#include "app/ruxutils.h"
#include "app/settingsstore.h"
#include "support/numbertext.h"
#include "support/qtbytes.h"

ruxSettings::ruxSettings() : _store(ruxApp::instance()->settingsStore()) {}

QVariant ruxSettings::value(const QString& key, const QVariant& defaultValue) const {
    return _store.value(key, defaultValue);
}

QString ruxSettings::text(const QString& key) const {
    return value(key).toString();
}

QString ruxSettings::path(const QString& key) const {
    QString expanded = text(key);
    expandEnvVar(expanded);
    return expanded;
}

// An empty path stays empty, since a slash added to it would name the root directory; "/data"
// becomes "/data/".
QString ruxSettings::directory(const QString& key) const {
    const QString folder = path(key);
    return folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

// An unset key and text that does not parse both give 0, so callers cannot tell them from a stored
// 0.
int ruxSettings::integer(const QString& key) const {
    return parseInt(text(key).toStdString()).value_or(0);
}

double ruxSettings::number(const QString& key) const {
    return parseDouble(text(key).toStdString()).value_or(0.0);
}

// Qt::Checked is 2, so a stored 1 counts as not ticked.
bool ruxSettings::isTicked(const QString& key) const {
    return integer(key) == Qt::Checked;
}

QStringList ruxSettings::list(const QString& key) const {
    QStringList entries = value(key).toStringList();
    // In Qt a null string equals an empty one, so this drops both.
    entries.removeAll(QString());
    return entries;
}

QVariant ruxSettings::refused(const QString& key) const {
    return _store.refusedValue(key);
}

t_outputFile::e_mode ruxSettings::outputMode() const {
    return isTicked("rnxAppend") ? t_outputFile::e_mode::append : t_outputFile::e_mode::resume;
}

void ruxSettings::setValue(const QString& key, const QVariant& value) {
    _store.setValue(key, value);
}

void ruxSettings::remove(const QString& key) {
    _store.remove(key);
}

bool ruxSettings::sync() {
    const std::optional<std::string> failure = _store.save();
    if (failure) {
        reportFailure(*failure);
    }
    return !failure;
}

bool ruxSettings::reRead() {
    const t_fileCheck check = _store.reRead();
    // A running service goes on with what it has; the log tells what was not taken.
    ruxApp& app = *ruxApp::instance();
    for (const t_fileCheck::t_badValue& bad : check.badValues) {
        app.slotOnce(toByteArray(bad.text + "; the value in use is kept"), true);
    }
    for (const std::string& note : check.notes) {
        app.slotOnce(toByteArray(note), true);
    }
    if (check.refusal) {
        app.slotOnce(toByteArray(*check.refusal), true);
    }
    // Bad values and notes are only logged here; the result depends on the refused flag alone.
    return !check.refused;
}
