// Takes the pictures of the manual: the window at work on made-up streams from a loopback caster.
// scripts/screenshots runs it.

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "gui/ruxfigureppp.h"
#include "gui/ruxmap_svg.h"
#include "support/numbertext.h"
#include "tests/gui/windowuser.h"
#include "tests/support/apptest.h"
#include "tests/support/scriptedcaster.h"
#include "tests/support/simulator.h"

#include <QDir>
#include <QTableWidget>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <random>

using namespace std::chrono_literals;

namespace {

struct t_site {
    const char* mountpoint;
    const char* town;
    const char* country;
    double latitude;  ///< [deg]
    double longitude; ///< [deg]
    const char* systems;
    int latencyMs;
};

constexpr t_site kSites[] = {
    {"CAPE0", "Cape Town", "ZAF", -33.92, 18.42, "GR", 750},
    {"LOND0", "London", "GBR", 51.51, -0.13, "GREC", 200},
    {"OTTA0", "Ottawa", "CAN", 45.42, -75.70, "GRE", 400},
    {"SANT0", "Santiago", "CHL", -33.45, -70.67, "G", 850},
    {"SYDN0", "Sydney", "AUS", -33.87, 151.21, "GREJC", 600},
    {"TOKY0", "Tokyo", "JPN", 35.68, 139.69, "GRJ", 500},
};
constexpr std::array kMarker = {3977999.512, -9025.791, 4968874.603}; // of London [m]

std::string sourceTable() {
    std::string table = "SOURCETABLE 200 OK\r\n\r\n";
    for (const t_site& site : kSites) {
        table += formatText(
            "STR;%s;%s;RTCM "
            "3.2;1006(10),1008(10),MSM7(1);2;%s;DEMO;%s;%.2f;%.2f;0;0;Simulator;none;B;N;9600;\r\n",
            site.mountpoint, site.town, site.systems, site.country, site.latitude, site.longitude);
    }
    return table + "ENDSOURCETABLE\r\n";
}

/// Answers with the source table, or with one epoch a second until `done`.
void serve(t_casterConnection& client, const std::atomic<bool>& done) {
    const std::string request = client.readRequest();
    const auto* site = std::ranges::find_if(kSites, [&](const t_site& candidate) {
        return request.starts_with(std::string("GET /") + candidate.mountpoint);
    });
    if (site == std::end(kSites)) {
        client.send(sourceTable());
        client.close();
        return;
    }
    client.send(kIcyOk);
    const t_simulator simulator({.systems = site->systems});
    while (!done) {
        const auto second =
            std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now());
        std::this_thread::sleep_until(second + std::chrono::milliseconds(site->latencyMs));
        const ruxTime now = currentGPSTime();
        client.send(simulator.stream(ruxTime(now.gpsw(), std::floor(now.gpssec()))));
    }
}

/// Five minutes of a solution that converges on the marker.
void plotPositions(ruxFigurePPP& plot) {
    constexpr int kSeconds = 300;
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 0.006);
    const ruxTime start = currentGPSTime() - double(kSeconds);
    std::array error = {-0.42, -0.22, -0.18};
    for (int second = 0; second < kSeconds; ++second) {
        for (double& component : error) {
            component = 0.985 * component + noise(random);
        }
        plot.slotNewPosition(start + double(second), kMarker[0] + error[0], kMarker[1] + error[1],
                             kMarker[2] + error[2]);
    }
}

void configure() {
    const std::pair<const char*, QVariant> values[] = {
        {"rnxPath", "rinex"},       {"rnxIntr", "15 min"},        {"rnxV3", 2},
        {"pppSPP", "Realtime-PPP"}, {"pppCorrMount", "INTERNAL"}, {"pppMount", "LOND0"},
        {"pppPlotCoordinates", 2},  {"pppRefCrdX", kMarker[0]},   {"pppRefCrdY", kMarker[1]},
        {"pppRefCrdZ", kMarker[2]},
    };
    for (const auto& [key, value] : values) {
        ruxSettings().setValue(key, value);
    }
    QDir().mkdir("rinex");
}

void letRun(std::chrono::milliseconds duration) {
    static_cast<void>(waitUntil([] { return false; }, duration));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: rux_screenshots FOLDER\n", stderr);
        return EXIT_FAILURE;
    }
    const QDir folder(QDir(argv[1]).absolutePath());
    bool saved = true;
    const auto shoot = [&](QWidget& widget, const char* name) {
        letRun(200ms);
        saved = widget.grab().save(folder.filePath(name)) && saved;
    };

    const t_tempDir scratch;
    QDir::setCurrent(scratch.path());
    ruxApp app(argc, argv, true);
    app.setMode(ruxApp::windowMode);
    app.setConfFileName("RUX.rux");
    configure();
    setUpApplicationLook();

    std::atomic<bool> done = false;
    const t_scriptedCaster caster([&done](t_casterConnection& client) { serve(client, done); });
    t_windowUser user;
    const auto show = [&user](int page, int status) {
        user.field<QTabWidget>("startTab").setCurrentIndex(page);
        user.field<QTabWidget>("statusTab").setCurrentIndex(status);
    };

    user.addFromCaster(caster.port(), "demo", "secret", [&](QTableWidget& table) {
        t_windowUser::clickCell(table, 1, 0);
        shoot(*table.window(), "sourcetable.png");
        table.selectAll();
    });
    user.click("Start");
    letRun(12s); // the throughput is a mean of ten seconds

    show(2, 1);
    shoot(user.window(), "throughput.png");
    show(6, 2);
    shoot(user.window(), "latency.png");
    show(1, 0);
    shoot(user.window(), "log.png");
    plotPositions(*user.window().findChild<ruxFigurePPP*>());
    show(10, 3);
    shoot(user.window(), "ppp.png");
    user.click("Map");
    shoot(*user.window().findChild<t_ruxMap*>(), "map.png");

    done = true;
    return saved ? EXIT_SUCCESS : EXIT_FAILURE;
}
