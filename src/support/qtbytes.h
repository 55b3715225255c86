#pragma once

// Computing code holds text as standard strings, wiring code as Qt's; these convert between them.

#include <QByteArray>

#include <string_view>

inline std::string_view asText(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

inline QByteArray toByteArray(std::string_view text) {
    return {text.data(), static_cast<int>(text.size())};
}
