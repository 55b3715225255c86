/*
 * Builds two settings pages, one for the connection to the network and one for logging, files and
 * start-up. Each constructor works from top to bottom: addRow begins a row with its title, and the
 * calls after it add that row's fields, so the order of the calls is the layout. A key ties a
 * field to its setting and to the enabling rule, and has to be spelled alike in both places.
 */
#include "gui/pages/generalpages.h"

#include "retrieval/ruxsslconfig.h"

#include <QLabel>

t_networkPage::t_networkPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "Network",
                     "Settings for proxy in protected networks and for SSL authorization, leave "
                     "boxes blank if none.") {
    addRow("Proxy host");
    addLineEdit({.key = "proxyHost",
                 .width = 30,
                 .help = "In a protected local network, a proxy server may stand between RUX and "
                         "the Internet. Enter its host name or address here; your browser's "
                         "settings or your network administrator will tell you both host and port. "
                         "Some proxies do not pass streams on. Then ask for direct access to the "
                         "broadcasters, or run RUX on a host outside the protected network."});
    addRow("Proxy port");
    addLineEdit({.key = "proxyPort", .width = 9, .help = "The port of the proxy server."});
    addRow("Path to SSL Certificates");
    addLineEdit({.key = "sslCaCertPath",
                 .width = 30,
                 .help = "The directory with the certificates (*.crt) to trust, besides those of "
                         "the system, in SSL connections to broadcasters. Leave it empty for the "
                         "default directory. SSL usually runs on port 443."});
    // Shows the directory that an empty field stands for. It is asked of ruxSslConfig rather than
    // written out here, so that the page follows a change there.
    auto* defaultPath = new QLabel("Default:  " + ruxSslConfig::defaultPath());
    // A label otherwise guesses whether its text is rich text; a path is to appear exactly as it
    // is.
    defaultPath->setTextFormat(Qt::PlainText);
    // With Ignored, the length of the path does not count in the width that the layout asks for,
    // so a long path cannot force the page wider.
    defaultPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(defaultPath, 0, kToEdge);
    addRow("Ignore SSL Authorization Errors");
    addCheckBox({.key = "ignoreSslErrors",
                 .help = "Tick to connect to a broadcaster even though its certificate cannot be "
                         "verified. The connection is still encrypted, but you can no longer be "
                         "sure who is at its other end."});

    // A port means nothing without a host. The SSL fields apply without a proxy too, so they stay
    // out of the rule.
    enableWhenSet({"proxyHost"}, {"proxyPort"});
}

// None of these fields depends on another, so this page needs no call to enableWhenSet.
t_generalPage::t_generalPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "General",
                     "General settings for logfile, file handling, configuration on-the-fly, and "
                     "auto-start.") {
    addRow("Logfile (full path)");
    addLineEdit(
        {.key = "logFile",
         .span = kToEdge,
         .help = "The file that keeps the records shown in the Log tab. The date is appended to "
                 "its name, and a new file begins every day. Leave it empty for no logfile."});
    addRow("Append files");
    addCheckBox(
        {.key = "rnxAppend",
         .help = "Tick to continue output files that already exist when RUX is started again, for "
                 "example after a crash of the host. Otherwise they are overwritten."});
    addRow("Reread configuration");
    addComboBox(
        {.key = "onTheFlyInterval",
         .width = 9,
         .help =
             "How often a running RUX reads its configuration file again. The list of streams and "
             "the feed engine's wait and sampling can so be changed on the fly, without disturbing "
             "the other streams. In the window, saving the options applies them at once."});
    addRow("Auto start");
    addCheckBox(
        {.key = "autoStart",
         .help = "Tick to begin work as soon as the window opens, as if Start had been pressed."});
    addRow("Raw output file (full path)");
    addLineEdit({.key = "rawOutFile",
                 .span = kToEdge,
                 .help = "One file that records the data of all streams in the order and format in "
                         "which they arrive. It can be replayed with the command line option "
                         "--file. Leave it empty to record nothing."});
}
