#pragma once

#include "app/ruxconst.h"

#include <array>
#include <optional>

/// The frequency channels of the GLONASS satellites, as far as they are known.
struct t_glonassChannels {
    static constexpr int kBias = 100;

    /// By slot - 1: the channel + kBias, or 0. This is the form in which streams share the table.
    std::array<int, kNumGlonassSlots> table = {};

    std::optional<int> channel(int slot) const {
        if (!isSlot(slot) || table[slot - 1] == 0) {
            return std::nullopt;
        }
        return table[slot - 1] - kBias;
    }

    /// Ignores a slot that does not exist.
    void learn(int slot, int channel) {
        if (isSlot(slot)) {
            table[slot - 1] = channel + kBias;
        }
    }

    static bool isSlot(int slot) { return slot >= 1 && slot <= kNumGlonassSlots; }
};
