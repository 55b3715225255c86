#pragma once

#include <QString>

#include <optional>

/// Whether the window can be shown: Qt aborts when its platform finds no display, so this asks
/// first. `name` is an X display such as ":0"; without one, the environment's.
bool canOpenDisplay(const std::optional<QString>& name);
