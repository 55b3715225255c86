/*
 * Asks for a host and a port and joins the texts, as typed, with a colon, so that host "caster"
 * and port "2101" give "caster:2101".
 */
#include "gui/ruxipport.h"

#include <QLineEdit>

ruxIpPort::ruxIpPort(QWidget* parent) : t_portDialog(parent, "Add Stream from TCP/IP Port", "N") {
    _host = addLineEdit("Host", 0,
                        "Where no proxy server is involved, a stream can be taken over TCP without "
                        "the NTRIP protocol. Enter the name or IP address of the host that "
                        "provides it.");
    _port = addLineEdit("Port", 9, "The number of the port on that host.");
    addStreamFields(9);
    arrangeFields();
}

QString ruxIpPort::address() const {
    return _host->text() + ':' + _port->text();
}
