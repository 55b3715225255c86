#pragma once

#include "corrections/ruxephuser.h"

#include <memory>
#include <vector>

class ruxUploadCaster;

/// Uploads the latest broadcast ephemeris of every satellite as RTCM 3, if "uploadEphMountpoint"
/// is set; without "uploadEphHost" or "uploadEphPort" it only says so.
class ruxEphUploadCaster : public ruxEphUser {
    Q_OBJECT

public:
    ruxEphUploadCaster();
    /// Ends the upload within two seconds.
    ~ruxEphUploadCaster() override;

    /// Lets the upload end while others do, ahead of its destruction.
    void requestStop();

signals:
    /// After each send, with the mountpoint.
    void newBytes(const QByteArray& staID, double nbyte);

protected:
    void ephBufferChanged() override;

private:
    /// With the mutex held.
    void fillBuffer();

    std::vector<t_ephPtr> _buffered;
    std::unique_ptr<ruxUploadCaster> _connection;
};
