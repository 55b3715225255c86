/*
 * Downloads a broadcaster's source table, shows its streams and emits the selected rows as
 * mountpoint entries. The fields for host, port, account and version yield one URL through
 * casterUrl(), which begins the entries and which addUrl() stores in "casterUrlList". That list in
 * turn fills the host box and, when another host is chosen, the fields beside it. A download
 * handles events while it runs, so buttons are disabled around it, and _closed, requested when the
 * dialog finishes, ends it and keeps the slots quiet. The map is drawn from the lines of the last
 * download.
 */
#include "gui/ruxtabledlg.h"

#include "app/ruxsettings.h"
#include "app/settingsdefaults.h"
#include "app/version.h"
#include "gui/recordtable.h"
#include "gui/ruxcastertabledlg.h"
#include "gui/ruxmap_svg.h"
#include "retrieval/sourcetable.h"
#include "support/numbertext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Limits both the host box and the number of stored URLs read into it. Once the box is full, a
// host inserted at the top pushes out the last one.
constexpr int kMaxHosts = 10;

// The columns follow the fields of an STR record after its type, and e_column indexes them, so
// both must change together.
constexpr t_recordTable::t_column kColumns[] = {
    {"mountpoint", 10}, {"identifier", 10}, {"format", 8},  {"format-details", 22},
    {"carrier", 5},     {"system", 8},      {"network", 8}, {"country", 7},
    {"lat", 6},         {"long", 6},        {"nmea", 6},    {"solution", 6},
    {"generator", 15},  {"compress.", 8},   {"auth.", 5},   {"fee", 5},
    {"bitrate", 7},     {"misc", 15},
};
// Counting on from latColumn gives lonColumn 9 and nmeaColumn 10.
enum e_column { mountpointColumn = 0, formatColumn = 2, latColumn = 8, lonColumn, nmeaColumn };

std::optional<double> degrees(const QString& text) {
    return parseDouble(text.toStdString());
}

/// The mountpoint entry for a row of the table; nothing for a path that is empty or climbs. The
/// cells are the broadcaster's text, which must not add, drop or shift a token.
std::optional<QString> entryOf(const QString& casterUrl, const QStringList& cells,
                               const QString& ntripVersion) {
    const QString& mountpoint = cells[mountpointColumn];
    // Only a whole path segment counts as climbing: "a/../b" is refused, while "a..b" passes.
    if (mountpoint.isEmpty() || mountpoint.split('/').contains("..")) {
        return std::nullopt;
    }
    // Spaces separate the tokens of an entry. An empty format would therefore drop a token and one
    // with a space would add one, so "RTCM 3.2" becomes "RTCM_3.2".
    QString format = cells[formatColumn].isEmpty() ? "unknown" : cells[formatColumn];
    for (QChar& character : format) {
        if (character.isSpace() || !character.isPrint()) {
            character = '_';
        }
    }
    // A cell that parses keeps its own text, so 50.10 is not reformatted; other text gives "0".
    const auto angle = [&](e_column column) {
        return degrees(cells[column]) ? cells[column] : "0";
    };
    // The slash is exempt from encoding so that a path keeps its segments, while a space becomes
    // %20 and cannot split the entry.
    return QStringList{casterUrl + '/' + QUrl::toPercentEncoding(mountpoint, "/"),
                       format,
                       angle(latColumn),
                       angle(lonColumn),
                       cells[nmeaColumn],
                       ntripVersion}
        .join(' ');
}

// Plain text is set because the message can quote mountpoint names from the broadcaster, which Qt
// would otherwise show as rich text if they looked like it. The call returns once the box is
// dismissed.
void warn(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, RUX_NAME, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

ruxTableDlg::ruxTableDlg(QWidget* parent) : t_addStreamDialog(parent, "Add Streams from Caster") {
    auto* content = new QVBoxLayout;
    content->addLayout(makeCasterFields());
    _table = new t_recordTable(this, "STR", kColumns);
    _table->setWhatsThis(
        "<p>Press Get table for the broadcaster's streams. Select rows, several with Shift and "
        "Ctrl, and press Select.</p><p>The format tells whether a stream can be decoded, as RTCM "
        "versions 2 and 3 can. The format-details list its message types with their rates, and "
        "nmea tells whether it comes from a virtual reference station.</p>");
    content->addWidget(_table);

    _mapButton = makeButton(
        "Map", [this] { slotShowMap(); }, "<p>Draws the streams of the table on a map.</p>");
    _mapButton->setEnabled(false);
    _getButton = makeButton(
        "Get table", [this] { slotGetTable(); },
        "<p>Downloads the source table of the broadcaster.</p>");
    _getButton->setDefault(true);
    QPushButton* selectButton = makeButton(
        "Select", [this] { select(); }, "<p>Takes the highlighted streams for processing.</p>");
    QPushButton* closeButton = makeButton(
        "Close", [this] { reject(); }, "<p>Closes this window.</p>");
    arrange(content,
            {makeHelpButton(), kStretch, _mapButton, _getButton, selectButton, closeButton});
    setMinimumSize(minimumSizeHint().expandedTo({600, 400}));
    resize(letterWidths(this, 90), letterWidths(this, 50));
    // This covers every way of finishing the dialog, so a download started from it does not
    // outlive the window's use.
    connect(this, &QDialog::finished, this, [this] { _closed.request(); });

    ruxSettings settings;
    for (const char* obsoleteKey :
         {"casterHostList", "casterHost", "casterPort", "casterUser", "casterPassword"}) {
        settings.remove(obsoleteKey);
    }
    // The first item added to an empty box becomes the current one. That signals
    // slotCasterHostChanged(), connected in makeCasterFields(), so port and account of the latest
    // broadcaster are filled in here too.
    for (const QString& url : settings.list("casterUrlList").mid(0, kMaxHosts)) {
        _host->addItem(QUrl(url).host());
    }
}

ruxTableDlg::~ruxTableDlg() {
    // The version is stored when the dialog is destroyed, however it was closed and whether or not
    // streams were taken.
    ruxSettings().setValue("ntripVersion", _version->currentText());
}

QLayout* ruxTableDlg::makeCasterFields() {
    _host = new QComboBox(this);
    _host->setEditable(true);
    _host->setMaxCount(kMaxHosts);
    _host->setFixedWidth(letterWidths(this, 20));
    _host->setWhatsThis("<p>The host name or IP address of the NTRIP broadcaster.</p>");
    connect(_host, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { slotCasterHostChanged(_host->itemText(index)); });
    _port = new QLineEdit(this);
    _showButton = makeButton("Show", [this] { slotCasterTable(); });
    _user = new QLineEdit(this);
    _password = new QLineEdit(this);
    _password->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    _version = makeComboBox(settingChoices("ntripVersion"), ruxSettings().text("ntripVersion"));
    for (QLineEdit* field : {_port, _user, _password}) {
        limitWidth(field, 9);
    }
    limitWidth(_showButton, 5);
    limitWidth(_version, 5);

    const QString account = "Some streams are restricted and need a valid user ID and password. "
                            "Each broadcaster issues its own accounts through a registration.";
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Caster host"), 0, 0);
    grid->addWidget(_host, 0, 1);
    addField(grid, 0, 2, "  Caster port", _port, "The port number of the broadcaster.");
    addField(grid, 0, 4, "Casters table", _showButton,
             "Opens the table of known broadcasters, to pick one.");
    addField(grid, 1, 0, "User", _user, account);
    addField(grid, 1, 2, "Password", _password, account);
    addField(grid, 1, 4, "  NTRIP Version", _version,
             "1: NTRIP version 1 over TCP/IP<br>2: NTRIP version 2 in TCP/IP mode<br>2s: NTRIP "
             "version 2 in TCP/IP mode over SSL<br>R: NTRIP version 2 in RTSP/RTP mode<br>U: NTRIP "
             "version 2 in UDP mode</p><p>Choose 1 when you are unsure whether the broadcaster "
             "supports version 2. R and U use no proxy, and some mobile Internet providers do not "
             "carry them.");
    grid->setColumnStretch(grid->columnCount(), 1);
    return grid;
}

int ruxTableDlg::port() const {
    // An empty field or one that is not a number gives 0.
    return _port->text().toInt();
}

QString ruxTableDlg::casterUrl() const {
    // User and password are encoded separately, so that a colon or an @ in them is not taken for a
    // separator: "ab" with "c:d" gives "ab:c%3Ad@". Without a password it is "ab@", and with both
    // empty nothing precedes the host.
    QString account = QUrl::toPercentEncoding(_user->text());
    if (!_password->text().isEmpty()) {
        account += ':' + QUrl::toPercentEncoding(_password->text());
    }
    if (!account.isEmpty()) {
        account += '@';
    }
    // QUrl puts an IPv6 address into brackets.
    QUrl address;
    address.setHost(_host->currentText().trimmed());
    address.setPort(port());
    return (_version->currentText() == "2s" ? "https://" : "http://") + account +
           address.authority(QUrl::FullyEncoded);
}

void ruxTableDlg::addUrl(const QString& url) {
    ruxSettings settings;
    QStringList urls{url};
    for (const QString& stored : settings.list("casterUrlList")) {
        // Only hosts are compared, so an entry with another port or account is replaced as well,
        // and a host keeps a single entry.
        if (QUrl(stored).host() != QUrl(url).host()) {
            urls << stored;
        }
    }
    settings.setValue("casterUrlList", urls);
}

void ruxTableDlg::select() {
    // The URL is built once, so the stored broadcaster and all entries of this selection share it.
    const QString url = casterUrl();
    addUrl(url);

    QStringList mountPoints;
    QStringList skipped;
    for (const QStringList& cells : _table->selectedRecords()) {
        if (const auto entry = entryOf(url, cells, _version->currentText())) {
            mountPoints << *entry;
        } else {
            skipped << '"' + cells[mountpointColumn] + '"';
        }
    }
    if (!skipped.isEmpty()) {
        warn(this, "Invalid mountpoint skipped: " + skipped.join(", "));
    }
    // The warning about skipped rows has been dismissed by now, and the signal is sent even if no
    // entry is left.
    emit newMountPoints(mountPoints);
}

void ruxTableDlg::slotGetTable() {
    _getButton->setEnabled(false);
    _mapButton->setEnabled(true);
    _showButton->setEnabled(false);

    // This call handles events until the download ends, so the dialog can be closed meanwhile;
    // _closed then stops it.
    const auto lines = getFullTable(_version->currentText(), _host->currentText().trimmed(), port(),
                                    true, _closed);
    if (lines) {
        _allLines = *lines;
        // After a success the Get button stays disabled, so a dialog loads at most one table.
        _table->setRecords(_allLines);
    } else if (!_closed.requested()) {
        // A download that failed because the dialog was closed needs no message.
        warn(this, "Cannot retrieve table of data");
        _getButton->setEnabled(true);
    }
}

void ruxTableDlg::slotShowMap() {
    auto* map = new t_ruxMap(this);
    for (const QString& line : qAsConst(_allLines)) {
        // Dropping the record type makes the positions agree with e_column: in "STR;ABCD;..." the
        // mountpoint is then cell 0.
        const QStringList cells = line.split(';').mid(1);
        // Other record types and lines too short to hold a longitude are passed over. An angle
        // that does not parse counts as 0.
        if (line.startsWith("STR") && cells.size() > lonColumn) {
            map->slotNewPoint(cells[mountpointColumn], degrees(cells[latColumn]).value_or(0.0),
                              degrees(cells[lonColumn]).value_or(0.0));
        }
    }
    // The map chooses its zoom from the points when it is shown, so they must all be added before.
    map->show();
}

void ruxTableDlg::slotCasterTable() {
    // The download handles events, and nothing here may be used meanwhile.
    const auto setFieldsEnabled = [this](bool enabled) {
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // The Map button follows slotGetTable(), and the second pass would switch it on
            // without a table. Child windows, such as open maps, stay usable.
            if (child != _mapButton && !child->isWindow()) {
                child->setEnabled(enabled);
            }
        }
    };
    setFieldsEnabled(false);
    // The constructor is given _closed because this dialog may be finished while the list loads;
    // the list is then not opened at all.
    ruxCasterTableDlg dialog(_version->currentText(), _closed, this);
    if (!_closed.requested()) {
        dialog.move(pos() + QPoint(50, 50));
        connect(&dialog, &ruxCasterTableDlg::newCaster, this, &ruxTableDlg::slotNewCaster);
        dialog.exec();
    }
    setFieldsEnabled(true);
}

void ruxTableDlg::slotNewCaster(const QString& newCasterHost, const QString& newCasterPort) {
    // Selecting the host can call slotCasterHostChanged(), which fills in a stored port and
    // account. The fields are therefore cleared and set after it, and addUrl() comes last because
    // casterUrl() reads them.
    _host->insertItem(0, newCasterHost);
    _host->setCurrentIndex(0);
    _user->clear();
    _password->clear();
    _port->setText(newCasterPort);
    addUrl(casterUrl());
}

// Fills port and account from the stored URL of the host; a host that is not stored leaves the
// fields as they are. QUrl decodes the account, so "c%3Ad" from casterUrl() shows as "c:d" again.
void ruxTableDlg::slotCasterHostChanged(const QString& host) {
    for (const QString& stored : ruxSettings().list("casterUrlList")) {
        if (const QUrl url(stored); url.host() == host) {
            _user->setText(url.userName());
            _password->setText(url.password());
            // QUrl reports a missing port as -1, which leaves the field empty, as 0 does.
            _port->setText(url.port() > 0 ? QString::number(url.port()) : QString());
        }
    }
}
