// Takes the pictures of the manual: the window at work on made-up streams from a loopback caster.
// scripts/screenshots runs it. Given a second folder, it also takes one of every page, status tab
// and dialog there, to look at after a change of the window.

#include "app/ruxapp.h"
#include "app/ruxsettings.h"
#include "app/ruxutils.h"
#include "gui/infodialogs.h"
#include "gui/ruxfigureppp.h"
#include "gui/ruxhlpdlg.h"
#include "gui/ruxmap_svg.h"
#include "support/numbertext.h"
#include "tests/gui/windowuser.h"
#include "tests/support/apptest.h"
#include "tests/support/scriptedcaster.h"
#include "tests/support/simulator.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTableWidget>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>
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
    // For the list of broadcasters, which comes through this caster as a proxy.
    table +=
        "CAS;caster.example;2101;DEMO;Made-up operator;0;DEU;50.09;8.66;http://caster.example;\r\n";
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
    // On whole seconds, as a receiver gives them, so that the minutes are marked.
    const ruxTime now = currentGPSTime();
    const ruxTime start = ruxTime(now.gpsw(), std::floor(now.gpssec())) - double(kSeconds);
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

using t_shoot = std::function<void(QWidget&, const QString&)>;

/// A dialog that the next click opens is taken, and then left with `leave`.
void expectToShoot(t_windowUser& user, const t_shoot& shoot, const QString& name,
                   const QString& leave) {
    user.expectDialog([=](QWidget& dialog) {
        shoot(dialog, name);
        t_windowUser::click(dialog, leave);
    });
}

template <class Window>
void shootWindowOf(const t_shoot& shoot, const QString& name) {
    letRun(200ms);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<Window*>(widget); window && window->isVisible()) {
            shoot(*window, name);
            window->close();
        }
    }
}

void shootEverything(t_windowUser& user, int casterPort, const t_shoot& shoot) {
    auto& pages = user.field<QTabWidget>("startTab");
    auto& status = user.field<QTabWidget>("statusTab");
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        shoot(user.window(), QString("page%1.png").arg(page + 1, 2, 10, QChar('0')));
    }
    pages.setCurrentIndex(0);
    for (int tab = 0; tab < status.count(); ++tab) {
        status.setCurrentIndex(tab);
        shoot(user.window(), QString("status%1.png").arg(tab + 1));
    }

    expectToShoot(user, shoot, "addstream.png", "Cancel");
    user.click("Add Stream");
    for (const char* kind : {"TCP/IP port", "UDP port", "Serial port"}) {
        user.expectQuestion("Add stream(s) coming from:", kind);
        expectToShoot(user, shoot, QString(kind).remove('/').remove(' ') + ".png", "Cancel");
        user.click("Add Stream");
    }

    user.field<QComboBox>("reqcAction").setCurrentText("Edit/Concatenate");
    expectToShoot(user, shoot, "editoptions.png", "Cancel");
    user.expectQuestion("Save Options?", "No");
    user.click("Set Edit Options");
    user.field<QComboBox>("reqcAction").setCurrentIndex(0);
    expectToShoot(user, shoot, "customtrafo.png", "Cancel");
    user.click("Custom Trafo");
    expectToShoot(user, shoot, "stop.png", "No");
    user.click("Stop");
    expectToShoot(user, shoot, "close.png", "Cancel");
    user.window().close();

    user.action("Help Contents").trigger();
    shootWindowOf<ruxHlpDlg>(shoot, "help.png");
    user.action("About RUX").trigger();
    shootWindowOf<ruxAboutDlg>(shoot, "about.png");
    user.action("Flow Chart").trigger();
    shootWindowOf<ruxFlowchartDlg>(shoot, "flowchart.png");

    // The list of broadcasters comes through the proxy, which the streams have no need of.
    t_windowUser::type(user.field("proxyHost"), "127.0.0.1");
    t_windowUser::type(user.field("proxyPort"), QString::number(casterPort));
    user.expectQuestion("Proxy options changed. Use the new ones?", "Yes");
    user.expectQuestion("Add stream(s) coming from:", "Caster");
    user.expectDialog([&](QWidget& dialog) {
        shoot(dialog, "sourcetable-empty.png");
        expectToShoot(user, shoot, "broadcasters.png", "Cancel");
        t_windowUser::click(dialog, "Show");
        t_windowUser::click(dialog, "Get table");
        t_windowUser::click(dialog, "Map");
        shoot(*dialog.findChild<t_ruxMap*>(), "sourcetable-map.png");
        t_windowUser::click(dialog, "Close");
    });
    user.click("Add Stream");
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: rux_screenshots FOLDER [FOLDER FOR ALL]\n", stderr);
        return EXIT_FAILURE;
    }
    bool saved = true;
    const auto shootInto = [&saved](const QString& path) {
        const QDir folder(QDir(path).absolutePath());
        return [&saved, folder](QWidget& widget, const QString& name) {
            letRun(200ms);
            saved = widget.grab().save(folder.filePath(name)) && saved;
        };
    };
    const auto shoot = shootInto(argv[1]);
    const QString allFolder = argc == 3 ? argv[2] : "";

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

    if (!allFolder.isEmpty()) {
        shootEverything(user, caster.port(), shootInto(allFolder));
        saved = saved && user.sawAllDialogs();
    }
    done = true;
    return saved ? EXIT_SUCCESS : EXIT_FAILURE;
}
