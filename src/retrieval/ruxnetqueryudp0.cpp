/*
 * Binds the UDP port that the URL names and returns what arrives there; a silent wait yields an
 * empty block, not a failure.
 */
#include "retrieval/ruxnetqueryudp0.h"

void ruxNetQueryUdp0::open(const QByteArray& /*gga*/) {
    const int port = requestUrl().port(0);
    if (!_port.open(port)) {
        fail(aboutStream("Cannot bind UDP port " + QByteArray::number(port) + ": " +
                         _port.errorText()));
    }
}

QByteArray ruxNetQueryUdp0::read() {
    return _port.receive(t_deadline(kPlainPortTimeout), QHostAddress(), 1).value_or(QByteArray());
}
