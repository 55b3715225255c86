#include "retrieval/ruxnetquery.h"
#include "retrieval/ruxnetqueryrtp.h"
#include "retrieval/ruxnetquerys.h"
#include "retrieval/ruxnetqueryudp.h"
#include "retrieval/ruxnetqueryudp0.h"
#include "retrieval/ruxnetqueryv0.h"
#include "retrieval/ruxnetqueryv1.h"
#include "retrieval/ruxnetqueryv2.h"

std::unique_ptr<ruxNetQuery> makeTransport(const QByteArray& versionToken, const t_stopSignal& stop,
                                           const QString& writtenHost) {
    if (versionToken == "2" || versionToken == "2s") {
        return std::make_unique<ruxNetQueryV2>(versionToken == "2s", stop);
    }
    if (versionToken == "R") {
        return std::make_unique<ruxNetQueryRtp>(stop);
    }
    if (versionToken == "U") {
        return std::make_unique<ruxNetQueryUdp>(stop);
    }
    if (versionToken == "N") {
        return std::make_unique<ruxNetQueryV0>(stop);
    }
    if (versionToken == "UN") {
        return std::make_unique<ruxNetQueryUdp0>(stop);
    }
    if (versionToken == "S") {
        return std::make_unique<ruxNetQueryS>(stop, writtenHost);
    }
    return std::make_unique<ruxNetQueryV1>(stop);
}

bool isNtripToken(const QByteArray& versionToken) {
    return versionToken != "N" && versionToken != "UN" && versionToken != "S";
}

bool usesProxy(const QByteArray& versionToken) {
    return isNtripToken(versionToken) && versionToken != "U";
}
