/*
 * Sets up and runs the program on one input within this process. The constructor of t_run empties
 * the shared folder and writes the settings that follow from the options; then streams, replay or
 * batch feeds the input to a real-time run or a file worker, which leaves its output in that
 * folder. Application, settings and folder last from one run to the next, so two runs must not
 * overlap, and the files of one must be read before the next is made. The scene is built once and
 * gives streams good data to go with the input.
 */
#include "bench/fuzz/run.h"

#include "app/realtimerun.h"
#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "decoders/observation.h"
#include "output/ruxcaster.h"
#include "ppp/ruxpostprocess.h"
#include "reqc/reqcanalyze.h"
#include "reqc/reqcedit.h"
#include "retrieval/decoderfactory.h"
#include "retrieval/ruxgetthread.h"
#include "retrieval/station.h"
#include "support/qtbytes.h"
#include "tests/support/rtcm3encoder.h"

#include <filesystem>

namespace {

using t_keys = std::initializer_list<std::pair<const char*, QVariant>>;

// Values stay for the next run, as the test of "ephIntr" below relies on. A setting that depends
// on an option must therefore be written in both cases, or the choice of an earlier input lives
// on.
void set(t_keys keys) {
    for (const auto& [key, value] : keys) {
        ruxSettings().setValue(key, value);
    }
}

Qt::CheckState tick(bool isOn) {
    return isOn ? Qt::Checked : Qt::Unchecked;
}

/// A stream of that name and format, made as one of the list would be.
t_mountPoint mountPointOf(const QString& name, const char* format) {
    return {QUrl("//caster/" + name), format, "0", "0", "no", "N"};
}

/// With a problem, so that the thread makes no station of its own beside ours.
t_mountPoint unconnected(t_mountPoint mountPoint) {
    mountPoint.problem = "handed its blocks";
    return mountPoint;
}

/// A stream whose blocks are handed to it. Its thread never runs, and only carries the signals.
class t_stream {
public:
    // The format must be one that findStreamFormat knows, since its result is dereferenced at
    // once.
    t_stream(ruxCaster& caster, const QString& name, const char* format, bool replay)
        : _thread(unconnected(mountPointOf(name, format))),
          _station(_thread, _stop, mountPointOf(name, format), *findStreamFormat(format), replay) {
        // Under Qt's automatic connection a signal emitted in the thread where the caster lives
        // calls the slot directly. No event loop is then needed to deliver observations.
        QObject::connect(&_thread, &ruxGetThread::newObs, &caster, &ruxCaster::newObs);
    }

    void process(std::string_view block) { _station.process(toByteArray(block)); }

private:
    // The station is handed the other two members, so it is declared last: it is made after them
    // and destroyed before them.
    t_stopSignal _stop;
    ruxGetThread _thread;
    t_station _station;
};

/// Empties the folder of the last run. The first call makes it, and the application.
const t_tempDir& emptyFolder() {
    static const t_tempDir dir;
    // Static because Qt keeps a reference to argc for as long as the application exists.
    static int argc = 0;
    // Never deleted, since Qt's own statics are gone before ours.
    static auto* const app = new ruxApp(argc, nullptr, false);
    app->setConfFileName(dir.path("rux.conf"));
    app->setMode(ruxApp::batchMode);
    // This does not go into subfolders, and remove throws on one that is not empty, so a run has
    // to keep its files directly in this folder.
    for (const auto& file : std::filesystem::directory_iterator(dir.path().toStdString())) {
        std::filesystem::remove(file);
    }
    return dir;
}

/// Runs a worker in this thread: under the sanitizers a new one costs more than its work.
struct t_inThisThread : QThread {
    // QThread::run is protected. Naming it through the derived struct gives access, and the
    // pointer's type is still that of a QThread member, so it can be called on any worker. The
    // call is virtual and reaches the worker's own run.
    static void runToEnd(QThread&& worker) { (worker.*&t_inThisThread::run)(); }
};

/// With no more satellites than a position needs, since each one slows every run.
t_scene makeScene() {
    const t_madeUpStation station("GRE");
    t_scene scene;
    std::map<char, int> numWanted = {{'G', 5}, {'R', 1}, {'E', 1}};
    for (const t_ephPtr& eph : station.ephemerides()) {
        // Counts down the satellites still wanted: the first five of 'G' pass and the sixth finds
        // 0. A system not in the map starts at 0 and is not taken.
        if (numWanted[eph->prn().system]-- > 0) {
            scene.ephemerides.push_back(eph);
            scene.stationFrames += eph->RTCM3();
        }
    }
    for (int i = 0; i < kNumBlocks; ++i) {
        scene.epochs[i] = station.observations(timeOfBlock(i));
        // Drops the satellites that were not chosen above. This has to come before encodeMsm, so
        // that the frames and the epochs hold the same observations.
        std::erase_if(scene.epochs[i], [&](const t_obs& obs) {
            return std::ranges::count(scene.ephemerides, obs.prn(), &t_eph::prn) == 0;
        });
        scene.observationFrames[i] = encodeMsm(scene.epochs[i]);
        scene.correctionFrames[i] = station.correctionFrames(timeOfBlock(i));
    }
    return scene;
}

} // namespace

const t_scene& scene() {
    static const t_scene made = makeScene();
    return made;
}

// The folder is emptied, and on the first run the application made, in the initializer list,
// before any setting is touched.
t_run::t_run(std::uint8_t options) : _options(options), _dir(emptyFolder()) {
    // Goes back to the first block, since the run before may have left the time at its last one.
    setReplayTime(timeOfBlock(0));
    const QString folder = _dir.path();
    // With kSample 20 s, twice the distance of the blocks, so that sampling has something to leave
    // out; otherwise 0.
    const int sampling = has(kSample) ? 2 * kBlockSeconds : 0;

    set({{"outFile", _dir.path("feed")},
         {"binSampl", sampling},
         {"rnxPath", folder},
         {"rnxSampl", sampling},
         {"rnxV3", tick(has(kVersion3))},
         {"ephPath", folder},
         {"ephV3", Qt::Checked},
         // A new navigation file makes the application forget the ephemerides of the last run.
         {"ephIntr", ruxSettings().text("ephIntr") == "1 day" ? "1 hour" : "1 day"},
         {"corrPath", folder},
         {"corrTime", 0},
         {"miscMount", "FUZZ"},
         {"scanRTCM", Qt::Checked},
         {"perfIntr", "2 sec"}});
    set({{"pppSPP", has(kAlternative) ? "Realtime-SPP" : "Realtime-PPP"},
         {"pppUsePhase", Qt::Checked},
         {"pppEstTropo", Qt::Checked},
         {"pppGLONASS", tick(!has(kCombine) || has(kEdit))},
         {"pppGalileo", Qt::Checked},
         {"pppAverage", 1},
         {"nmeaFile", _dir.path("nmea")}});
    // Without kLive the reference position is all zeros.
    const Vector3 known = has(kLive) ? t_madeUpStation::position() : Vector3::Zero();
    set({{"pppRefCrdX", known.x()},
         {"pppRefCrdY", known.y()},
         {"pppRefCrdZ", known.z()},
         {"pppQuickStart", kBlockSeconds},
         {"pppSync", has(kSample) ? kBlockSeconds : 0}});
    set({{"reqcRnxVersion", has(kVersion3) ? 3 : 2}, {"reqcSampling", sampling}});
    // A list of fields split by commas: the first four stay empty, and the last two name the orbit
    // and clock files in the run's folder.
    const QString upload = ",,,,ETRF2000,0," + _dir.path("orbits") + ',' + _dir.path("clocks");
    set({{"combineStreams", has(kCombine) ? QStringList{"FUZZ A 1", "SSR B 1"} : QStringList()},
         {"cmbMethod", has(kAlternative) ? "Single-Epoch" : "Filter"},
         {"uploadMountpointsOut", has(kUpload) ? QStringList{upload} : QStringList()},
         {"uploadSamplRtcmEphCorr", sampling},
         {"uploadSamplSp3", has(kSample) ? 1 : 0}});
}

void t_run::streams(const char* format, std::string_view bytes, const char* positioned,
                    const char* corrections) const {
    set({{"pppMount", has(kPosition) ? positioned : ""}, {"pppCorrMount", corrections}});
    // Made after the settings, so that what it reads from them belongs to this input. The streams
    // are declared behind it and so are destroyed first, while the caster they are connected to
    // still exists.
    t_realTimeRun run;
    t_stream station(run.caster(), "DEMO", "RTCM_3", !has(kLive));
    t_stream ssr(run.caster(), "SSR", "RTCM_3", !has(kLive));
    t_stream fuzzed(run.caster(), "FUZZ", format, !has(kLive));

    // The ephemerides go in once before the blocks, since corrections and observations need them
    // from the first epoch on.
    station.process(scene().stationFrames);
    // Rounded up past a quarter, so that four blocks hold all bytes: 10 bytes give blocks of 3, 3,
    // 3 and 1, and no bytes give four empty ones.
    const std::size_t blockSize = bytes.size() / kNumBlocks + 1;
    for (int i = 0; i < kNumBlocks; ++i) {
        setReplayTime(timeOfBlock(i));
        // Corrections come ahead of the observations of the same block, so that they are there
        // when the epoch is used.
        if (has(kPosition) || has(kCombine)) {
            ssr.process(scene().correctionFrames[i]);
        }
        // substr throws if it starts behind the end. With a single byte the third block would
        // start at 2, so the start is held at 1 and the block is empty.
        fuzzed.process(bytes.substr(std::min(i * blockSize, bytes.size()), blockSize));
        // If PPP uses another stream, such as the fuzzed one, DEMO's observations are left out to
        // save their decoding.
        if (has(kPosition) && std::string_view(positioned) == "DEMO") {
            station.process(scene().observationFrames[i]);
        }
    }
}

void t_run::replay(std::string_view rawFile) const {
    set({{"pppMount", has(kPosition) ? "DEMO" : ""}, {"pppCorrMount", "SSR"}});
    t_realTimeRun().replay(_dir.write("raw", rawFile));
}

void t_run::batch(std::string_view obs, std::string_view nav, std::string_view corrections) const {
    const QString obsFile = _dir.write("obs", obs);
    const QString navFile = _dir.write("nav", nav);
    set({{"reqcObsFile", obsFile},
         {"reqcNavFile", navFile},
         {"reqcOutLogFile", _dir.path("report")},
         {"reqcOutObsFile", _dir.path("edited obs")},
         {"reqcOutNavFile", _dir.path("edited nav")}});
    set({{"pppSPP", "Post-Processing"},
         {"postObsFile", obsFile},
         {"postNavFile", navFile},
         {"postCorrFile", has(kAlternative) ? "" : _dir.write("corrections", corrections)}});
    // Position goes before edit: with both options set the files are post-processed. The quality
    // check runs if neither is set.
    if (has(kPosition)) {
        t_inThisThread::runToEnd(t_postProcessing());
    } else if (has(kEdit)) {
        t_inThisThread::runToEnd(t_reqcEdit());
    } else {
        t_inThisThread::runToEnd(t_reqcAnalyze());
    }
}
