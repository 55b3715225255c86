#pragma once

#include "app/ruxtime.h"

#include <QVariantMap>

#include <optional>
#include <string>
#include <utility>
#include <variant>

/// Every key with the value that it has when there is no configuration file.
const QVariantMap& defaultSettings();

/// What a key holds, and so which values it takes. Every key has exactly one kind.
enum class e_settingKind {
    tickBox,     ///< 2 (ticked) or 0 (not ticked)
    wholeNumber, ///< within its range
    realNumber,  ///< finite, with "." before the decimals, within its range
    port,        ///< a TCP or UDP port, 1 to 65535
    choice,      ///< one of the items that the window offers
    dateTime,    ///< GPS time such as 2024-03-01T12:00:00
    list,        ///< entries, none with a control character
    path,        ///< a file or a folder, without a control character
    freeText,
};

/// The kind of a key that some part of the program reads; nothing for any other key.
std::optional<e_settingKind> settingKind(const QString& key);

/// Whether a key holds a list of entries rather than one text.
bool isListKey(const QString& key);

/// Whether some part of the program reads the key.
bool isKnownKey(const QString& key);

/// The items that the window offers for a key; empty for a key without a choice list.
QStringList settingChoices(const QString& key);

/// The smallest and the largest value of a whole-number or port key; nothing for other keys.
std::optional<std::pair<int, int>> settingRange(const QString& key);

/// Likewise for a real-number key; an end without a limit is infinite.
std::optional<std::pair<double, double>> settingRealRange(const QString& key);

/// The first and the last time that a date-and-time key takes.
std::pair<ruxTime, ruxTime> settingTimeRange();

/// A value given as one text from outside the file, as with --key: the value to store, or why the
/// key cannot hold it. A list whose entries hold no comma is split at commas, as in the file.
std::variant<QVariant, std::string> valueFromText(const QString& key, const QString& text);

/// A value as the file or a field of the window holds it, checked by its key's kind: the value to
/// store, or why the key cannot hold it. A list is checked entry by entry and kept as it is.
std::variant<QVariant, std::string> checkedValue(const QString& key, const QVariant& value);
