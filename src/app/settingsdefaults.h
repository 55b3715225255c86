#pragma once

#include <QVariantMap>

#include <optional>
#include <string>
#include <utility>
#include <variant>

/// Every key with the value that it has when there is no configuration file.
const QVariantMap& defaultSettings();

/// Whether a key holds a list of entries rather than one text.
bool isListKey(const QString& key);

/// Whether some part of the program reads the key.
bool isKnownKey(const QString& key);

/// The items that the window offers for a key; empty for a key without a choice list.
QStringList settingChoices(const QString& key);

/// The smallest and the largest value of a whole-number key; nothing for other keys.
std::optional<std::pair<int, int>> settingRange(const QString& key);

/// A value given as one text from outside the file, as with --key: the value to store, or why the
/// key cannot hold it. A list whose entries hold no comma is split at commas, as in the file.
std::variant<QVariant, std::string> valueFromText(const QString& key, const QString& text);
