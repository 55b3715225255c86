/*
 * Shows each stream entry as a table row and turns rows back into entries. addEntry() splits an
 * entry into cells and entry() joins them again, so the two must agree on the order of the
 * columns. The account is kept as item data in a hidden column, from which entry() puts it back.
 * counterOf() finds the row of a running thread by comparing position and URL.
 */
#include "gui/streamstable.h"

#include "gui/ruxtableitem.h"
#include "retrieval/mountpoint.h"
#include "retrieval/ruxgetthread.h"

namespace {

/// The account column shows nothing: its cells hold the account, if any, in kAccountRole.
enum e_column { kAccount, kResource, kDecoder, kLatitude, kLongitude, kNmea, kNtrip, kBytes };

// One line per value of e_column, in the same order, since those values serve as column indexes.
constexpr t_entryTable::t_column kColumns[] = {
    {"account", 0},  {" Streams:   resource loader / mountpoint", 34},
    {" decoder", 9}, {" lat", 7},
    {" long", 7},    {" nmea", 5},
    {" ntrip", 5},   {" bytes", 0},
};

constexpr int kAccountRole = Qt::UserRole;

/// A row has no scheme, and no "@" without an account; the entry of a thread may have both.
bool isSameStream(const QUrl& first, const QUrl& second) {
    constexpr auto kResourceOnly = QUrl::RemoveScheme | QUrl::RemoveUserInfo;
    // userInfo() is empty both without an account and with a bare "@", so the two forms compare
    // equal, while different accounts on one resource remain different streams.
    return first.userInfo() == second.userInfo() &&
           first.adjusted(kResourceOnly) == second.adjusted(kResourceOnly);
}

} // namespace

t_streamsTable::t_streamsTable() : t_entryTable(kColumns, ' ') {
    hideColumn(kAccount);
    setShowGrid(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWhatsThis(
        "<p>The streams that RUX retrieves. 'Add Stream' offers the sources of streams, and "
        "'Delete Stream' removes the highlighted rows; highlight several with Shift and Ctrl.</p>"
        "<p>The decoder is chosen by the stream's format. To change it, double-click the cell and "
        "enter RTCM_2, RTCM_3 or RTNET. ZERO bypasses decoding and saves the raw stream in daily "
        "files.</p>"
        "<p>The stream of a virtual reference station shows 'yes' under 'nmea'. Double-click its "
        "'lat' and 'long' cells to enter the approximate position of your rover, in degrees north "
        "and east, which is sent to the broadcaster.</p>");
}

void t_streamsTable::setEntries(const QStringList& entries) {
    t_entryTable::setEntries(entries);
    sortItems(kResource);
}

void t_streamsTable::slotNewMountPoints(const QStringList& mountPoints) {
    const int firstNew = rowCount();
    for (const QString& text : mountPoints) {
        addCheckedEntry(text, rowCount() + 1);
    }
    // Covers just the rows that were really added, however many that is. It must come before the
    // sorting, which mixes them with the older ones.
    for (int row = firstNew; row < rowCount(); ++row) {
        setReadOnly(row, kNtrip);
    }
    sortItems(kResource);
    emit rowsChanged();
}

ruxTableItem* t_streamsTable::counterOf(const ruxGetThread& thread) const {
    const QString latitude = thread.latitude();
    const QString longitude = thread.longitude();
    for (int row = 0; row < rowCount(); ++row) {
        // The cheap test first: this runs for every pair of stream and row.
        if (!isRefused(row) && item(row, kLatitude)->text() == latitude &&
            item(row, kLongitude)->text() == longitude &&
            isSameStream(t_mountPoint::fromEntry(entry(row)).value_or(t_mountPoint{}).url,
                         thread.mountPoint())) {
            // The cast relies on addEntry(), which puts a ruxTableItem into this column of each
            // row that it adds.
            return static_cast<ruxTableItem*>(item(row, kBytes));
        }
    }
    return nullptr;
}

QString t_streamsTable::problemOf(const QString& entry) const {
    return t_mountPoint::problemOf(entry);
}

void t_streamsTable::addEntry(const QString& entry) {
    // The entry must be one that t_mountPoint can read, because the result is used without a test.
    const t_mountPoint stream = *t_mountPoint::fromEntry(entry);
    // Seven texts for the columns from kAccount to kNtrip; the byte column gets its counter item
    // below.
    const int row = appendRow({QString(), stream.resource(), stream.format, stream.latitude,
                               stream.longitude, stream.nmea, stream.ntripVersion},
                              kBytes);
    item(row, kAccount)->setData(kAccountRole, stream.account());
    setItem(row, kBytes, new ruxTableItem);
    for (const int column : {kAccount, kResource, kNmea, kBytes}) {
        setReadOnly(row, column);
    }
    if (stream.nmea != "yes") {
        setReadOnly(row, kLatitude);
        setReadOnly(row, kLongitude);
    }
}

QString t_streamsTable::entry(int row) const {
    const QString account = item(row, kAccount)->data(kAccountRole).toString();
    // Without an account, the cells "host/M1", "RTCM_3", "50.1", "8.7", "no" and "2" give
    // "//host/M1 RTCM_3 50.1 8.7 no 2", with a blank as separator. The byte counter is left out.
    QString text = "//" + (account.isEmpty() ? account : account + '@') + cellValue(row, kResource);
    for (int column = kDecoder; column < kBytes; ++column) {
        text += separator() + cellValue(row, column);
    }
    return text;
}
