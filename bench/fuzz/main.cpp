// libFuzzer's entry points; see scripts/fuzz. RUX_FUZZ_TARGET names the target, and without it the
// program lists them. The seeds are written into the folder RUX_FUZZ_SEEDS, if that is set.

#include "bench/fuzz/run.h"
#include "bench/fuzz/seeds.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <iostream>
#include <random>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// Longest part of a seed that is kept. The options byte comes on top, so a file has at most 16001
// bytes.
constexpr std::size_t kMaxSeedBytes = 16000;
// Each seed is written once with each of these eight bytes, so ten seeds become eighty files.
constexpr std::uint8_t kSeedOptions[] = {
    0,
    kVersion3 | kEdit | kSample,
    kVersion3 | kLive | kUpload,
    kPosition,
    kPosition | kLive | kSample,
    kPosition | kAlternative | kEdit,
    kCombine | kUpload,
    kCombine | kUpload | kAlternative | kEdit,
};

// Changing single bytes seldom makes such numbers.
constexpr std::string_view kWildTexts[] = {
    "0",         "-1",   "1e-320", "1e9",  "-1e9",  "1e19",   "1e154",      "1e308",
    "-1e308",    "nan",  "99",     "9999", "86400", "604800", "2147483647", "-2147483648",
    "999999999", "1e-9", "1e5",    "-1e5", "1e12",  "1e30",   "-1e30",      "4294967296"};
constexpr double kWildDoubles[] = {0.0, -1.0, 1.0, 1e-320, 1e9, -1e12, 1e19, 1e154, 1e308, -1e308};
constexpr int kWildIntegers[] = {0, -1, 9999, 604799, INT_MAX, INT_MIN};

// Set by LLVMFuzzerInitialize. The functions below dereference it without a test, so none of them
// may run earlier.
const t_target* target = nullptr;

template <typename Value, std::size_t count>
Value pick(const Value (&values)[count], std::minstd_rand& random) {
    return values[random() % count];
}

/// Replaces a number. The columns hold if there is room for the new one.
void putWildText(std::string& input, std::minstd_rand& random) {
    constexpr std::string_view kNumberCharacters = "0123456789.+-eED";
    // The search starts at a random place and takes the next digit from there, so the input must
    // not be empty. The mutator sees to that, and no replacement here makes the input shorter.
    const std::size_t digit = input.find_first_of("0123456789", random() % input.size());
    if (digit == std::string::npos) {
        return;
    }
    // If number characters reach back to the beginning, find_last_not_of returns npos, and adding
    // 1 wraps it to 0, the right start. A number at the very end is handled by the min below.
    const std::size_t start = input.find_last_not_of(kNumberCharacters, digit) + 1;
    const std::size_t end =
        std::min(input.find_first_not_of(kNumberCharacters, digit), input.size());
    std::string text(pick(kWildTexts, random));
    // Pads on the left to the old width: "12.50" replaced by "-1" becomes "   -1". A longer text
    // gets no blanks and shifts the rest, as when "7" becomes "1e154".
    text.insert(0, std::max(end - start, text.size()) - text.size(), ' ');
    input.replace(start, end - start, text);
}

/// At a place where the first frame of a ZEBO stream has a field of that size.
template <typename Value>
void putWildValue(std::string& input, Value value, std::minstd_rand& random) {
    constexpr std::size_t kFirstField = 6;
    // Rounds a random offset down to a multiple of the value's size and adds the first field's
    // offset. For a double, 29 becomes 24 + 6 = 30, so the places are 6, 14, 22, 30 and so on; for
    // an int they are 6, 10, 14.
    const std::size_t place = random() % input.size() / sizeof value * sizeof value + kFirstField;
    // The added offset can lead past the end, where replace would throw. There the value is
    // appended instead, and close to the end it overwrites what is left and lengthens the input.
    input.replace(std::min(place, input.size()), sizeof value,
                  reinterpret_cast<const char*>(&value), sizeof value);
}

void putWildNumbers(std::string& input, std::minstd_rand& random) {
    // The remainder is taken before the shift, so this makes 1, 2, 4 or 8 replacements.
    for (int count = 1 << random() % 4; count > 0; --count) {
        if (target->isText) {
            putWildText(input, random);
        } else if (random() % 2 == 0) {
            putWildValue(input, pick(kWildDoubles, random), random);
        } else {
            putWildValue(input, pick(kWildIntegers, random), random);
        }
    }
}

[[noreturn]] void failSeeds(const std::string& why) {
    std::cerr << "Seeds of " << target->name << ": " << why << '\n';
    std::exit(EXIT_FAILURE);
}

// The names stand in the order of the bits of e_option and must change with them. The byte 132,
// which is 128 + 4, gives "position, edit".
std::string optionNames(std::uint8_t options) {
    constexpr const char* kNames[] = {"version 3", "live",   "position",    "combine",
                                      "upload",    "sample", "alternative", "edit"};
    std::string names;
    for (int bit = 0; bit < 8; ++bit) {
        if ((options & 1U << bit) != 0) {
            names += (names.empty() ? "" : ", ") + std::string(kNames[bit]);
        }
    }
    return names.empty() ? "no option" : names;
}

std::string escaped(std::string_view text) {
    std::string shown(text);
    for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at)) {
        shown.replace(at, 1, "\\n");
    }
    return shown;
}

// Runs one seed and looks for the path's text in the files it wrote. Messages count seeds from 1,
// while the files in the seed folder count every seed eight times: seed 3 is in seed17 to seed24.
void checkPath(const t_path& path, std::size_t i, const t_seeds& seeds) {
    const std::string seed = "seed " + std::to_string(i + 1);
    if (i >= seeds.size()) {
        failSeeds("there is no " + seed);
    }
    // The needed options are added as in LLVMFuzzerTestOneInput, so the check sees the run that
    // the fuzzer will see.
    const t_run run(path.options | target->neededOptions);
    target->read(run, seeds[i]);
    const QString files = QString::fromUtf8(path.files.data(), path.files.size());
    // The files must be read while this run is the latest, since the next t_run empties the
    // folder.
    if (run.dir().read(files).find(path.text) == std::string::npos) {
        failSeeds(seed + ", with " + optionNames(path.options) + ", writes no " +
                  std::string(path.files) + " that holds \"" + escaped(path.text) + "\", only " +
                  run.dir().names().join(", ").toStdString());
    }
}

/// Fails the run where the seeds would leave the fuzzer working on what rejects them: each seed
/// made for a way through the program must come out at its end.
void checkSeeds(const t_seeds& seeds) {
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        if (seeds[i].empty()) {
            failSeeds("seed " + std::to_string(i + 1) + " is empty");
        }
    }
    for (const t_path& path : target->paths) {
        for (std::size_t i = path.seed; i < path.seed + path.numSeeds; ++i) {
            checkPath(path, i, seeds);
        }
    }
}

void writeSeeds(const QDir& folder) {
    const t_seeds seeds = target->seeds();
    // Checked before the first file is written, because a failed check ends the process and should
    // leave no seeds behind.
    checkSeeds(seeds);
    int count = 0;
    for (const std::string& seed : seeds) {
        for (const std::uint8_t options : kSeedOptions) {
            // The options go last, behind the shortened seed, which is where the mutator and
            // LLVMFuzzerTestOneInput take them from.
            writeFile(folder.filePath("seed" + QString::number(++count)),
                      seed.substr(0, kMaxSeedBytes) + static_cast<char>(options));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const std::string name = qgetenv("RUX_FUZZ_TARGET").toStdString();
    const auto found = std::ranges::find(fuzzTargets(), name, &t_target::name);
    // An empty name only asks for the list and succeeds. An unknown name prints the same list but
    // fails, so that a script notices a misspelt target.
    if (found == fuzzTargets().end()) {
        for (const t_target& known : fuzzTargets()) {
            std::cout << known.name << '\n';
        }
        std::exit(name.empty() ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    target = &*found;
    // Done even if no seeds are wanted. The first call makes a t_run of its own, which would
    // change the settings and empty the folder under a target that was already running.
    sceneFiles();
    if (const QString folder = qEnvironmentVariable("RUX_FUZZ_SEEDS"); !folder.isEmpty()) {
        writeSeeds(folder);
    }
    return 0;
}

// Of 16 equally likely choices, 0 flips one option bit, 1 to 6 put in wild numbers, and the other
// nine leave the input to libFuzzer's own mutation.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    const auto choice = random() % 16;
    // With fewer than two bytes nothing stands before the options byte, and the remainder by the
    // input's size would divide by zero.
    if (size < 2 || choice > 6) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::string input(data, data + size - 1);
    std::uint8_t options = data[size - 1];
    if (choice == 0) {
        options ^= 1U << random() % 8;
    } else {
        putWildNumbers(input, random);
    }
    // Wild numbers can lengthen the input. It is cut to leave one byte for the options: with a
    // maxSize of 100, 99 bytes of input and the byte behind them.
    const std::size_t length = std::min(input.size(), maxSize - 1);
    std::copy_n(input.begin(), length, data);
    data[length] = options;
    return length + 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no options byte to read, so it is passed over.
    if (size > 0) {
        target->read(t_run(data[size - 1] | target->neededOptions),
                     {reinterpret_cast<const char*>(data), size - 1});
    }
    return 0;
}
