#pragma once

#include "tests/support/files.h"
#include "tests/support/madeupstation.h"

#include <array>
#include <cstdint>
#include <string>

/// Each input ends with a byte that chooses how the program is set up for it.
enum e_option : std::uint8_t {
    kVersion3 = 1 << 0, ///< of the RINEX files that are written
    kLive = 1 << 1,     ///< streams are checked and monitored, and PPP knows the position
    kPosition = 1 << 2,
    kCombine = 1 << 3,
    kUpload = 1 << 4, ///< encodes for an upload and writes its files; nothing is sent
    kSample = 1 << 5,
    kAlternative = 1 << 6, ///< the other method of positioning and of combining
    kEdit = 1 << 7,
};

/// The seconds between the blocks of a stream.
constexpr int kBlockSeconds = 10;
constexpr int kNumBlocks = 4;

inline ruxTime timeOfBlock(int block) {
    return t_madeUpStation::defaultStart() + block * kBlockSeconds;
}

/// The sound data around a hostile input, without which it would not get far: a made-up station
/// with its ephemerides, and the corrections for them.
struct t_scene {
    std::vector<t_ephPtr> ephemerides;
    std::array<std::vector<t_obs>, kNumBlocks> epochs;
    std::string stationFrames;
    std::array<std::string, kNumBlocks> observationFrames;
    std::array<std::string, kNumBlocks> correctionFrames;
};
const t_scene& scene();

/// The program for the time of one input. All but the application object, which takes too long to
/// make, is new each time.
class t_run {
public:
    explicit t_run(std::uint8_t options);

    bool has(e_option option) const { return (_options & option) != 0; }
    const t_tempDir& dir() const { return _dir; }

    /// Decodes the scene's streams "DEMO" and "SSR", and beside them the bytes as stream "FUZZ".
    /// `positioned` and `corrections` name the two streams that PPP uses.
    void streams(const char* format, std::string_view bytes, const char* positioned = "DEMO",
                 const char* corrections = "SSR") const;
    void replay(std::string_view rawFile) const;
    /// Post-processing, editing or quality check of the files with these contents.
    void batch(std::string_view obs, std::string_view nav, std::string_view corrections) const;

private:
    const std::uint8_t _options;
    const t_tempDir& _dir;
};
