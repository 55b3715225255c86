#pragma once

#include <QVariantMap>

/// Every key with the value that it has when there is no configuration file.
const QVariantMap& defaultSettings();

/// Whether a key holds a list of entries rather than one text.
bool isListKey(const QString& key);
