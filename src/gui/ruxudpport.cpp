/*
 * Asks for a UDP port of this computer and appends it to the loopback address, so that 7777 ends
 * the address as ":7777".
 */
#include "gui/ruxudpport.h"

#include <QLineEdit>

ruxUdpPort::ruxUdpPort(QWidget* parent) : t_portDialog(parent, "Add Stream from UDP Port", "UN") {
    _port = addLineEdit("UDP Port", 9,
                        "A stream that arrives at a UDP port of this computer can be picked up "
                        "without the NTRIP protocol. Enter the number of that port.");
    addStreamFields(9);
    arrangeFields();
}

QString ruxUdpPort::address() const {
    return "127.0.0.1:" + _port->text();
}
