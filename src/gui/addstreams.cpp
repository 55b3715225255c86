/*
 * Runs the steps of adding streams in a fixed order: store the network options, ask for the
 * source, then run the dialog for it. The source dialogs share one base class, so a single
 * connection carries the new entries of any of them to the table. Cancelling the question for the
 * source ends the matter, but the network options are stored by then.
 */
#include "gui/addstreams.h"

#include "app/ruxsettings.h"
#include "gui/ruxipport.h"
#include "gui/ruxserialport.h"
#include "gui/ruxtabledlg.h"
#include "gui/ruxudpport.h"
#include "gui/settingsbinding.h"
#include "gui/streamstable.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

void storeNetworkOptions(QWidget* window, const t_settingsBinding& fields) {
    const ruxSettings stored;
    // The ports are compared as numbers, so "080" equals 80, and a text that is no number counts
    // as 0.
    const bool proxyChanged = fields.text("proxyHost") != stored.text("proxyHost") ||
                              fields.text("proxyPort").toInt() != stored.integer("proxyPort");
    // Answering "No" leaves the stored proxy as it was; the SSL options below are saved in either
    // case.
    if (proxyChanged &&
        QMessageBox::question(window, "Question", "Proxy options changed. Use the new ones?") ==
            QMessageBox::Yes) {
        fields.save("proxyHost");
        fields.save("proxyPort");
    }
    fields.save("sslCaCertPath");
    fields.save("ignoreSslErrors");
}

/// Null when the question is cancelled.
std::unique_ptr<t_addStreamDialog> chooseDialog(QWidget* window) {
    QMessageBox box(QMessageBox::Question, "Add Stream", "Add stream(s) coming from:");
    const auto addButton = [&box](const char* text) {
        return box.addButton(QObject::tr(text), QMessageBox::ActionRole);
    };
    const QPushButton* caster = addButton("Caster");
    const QPushButton* tcpPort = addButton("TCP/IP port");
    const QPushButton* udpPort = addButton("UDP port");
    const QPushButton* serialPort = addButton("Serial port");
    // All buttons have the same role, so the box cannot tell by itself which one Escape or closing
    // the window stands for. Either now counts as "Cancel" and leads to the null at the end.
    box.setEscapeButton(addButton("Cancel"));
    box.exec();

    const QAbstractButton* chosen = box.clickedButton();
    if (chosen == caster) {
        auto dialog = std::make_unique<ruxTableDlg>(window);
        dialog->move(window->pos() + kDialogOffset);
        return dialog;
    }
    if (chosen == tcpPort) {
        return std::make_unique<ruxIpPort>(window);
    }
    if (chosen == udpPort) {
        return std::make_unique<ruxUdpPort>(window);
    }
    if (chosen == serialPort) {
        return std::make_unique<ruxSerialPort>(window);
    }
    return nullptr;
}

} // namespace

void askForStreams(QWidget* window, const t_settingsBinding& fields, t_streamsTable& table) {
    storeNetworkOptions(window, fields);
    if (const auto dialog = chooseDialog(window)) {
        // Connected before exec, which returns only when the dialog closes, so entries given
        // meanwhile reach the table.
        QObject::connect(dialog.get(), &t_addStreamDialog::newMountPoints, &table,
                         &t_streamsTable::slotNewMountPoints);
        dialog->exec();
    }
}
