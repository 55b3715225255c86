#include "retrieval/ruxnetqueryv0.h"

void ruxNetQueryV0::open(const QByteArray& /*gga*/) {
    if (!_connection.open({requestUrl().host(), requestUrl().port(0)},
                          t_deadline(kPlainPortTimeout))) {
        fail(aboutStream(_connection.errorText() + ", reconnecting"));
    }
}

QByteArray ruxNetQueryV0::read() {
    const QByteArray data = _connection.read(t_deadline(kPlainPortTimeout));
    if (data.isEmpty()) {
        // A port that closes says so at once; only silence is a timeout.
        if (_connection.isConnected()) {
            timeOut(aboutStream("read timeout"));
        } else {
            fail(aboutStream(_connection.errorText()));
        }
    }
    return data;
}
