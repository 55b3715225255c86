#pragma once

#include "support/outputfile.h"

#include <QString>

#include <memory>

class ruxCaster;
class ruxEphUploadCaster;

/// The components of a real-time run, with or without a window, made and ended in the right order.
class t_realTimeRun {
public:
    /// Opens the ports and files that the settings name, and logs the start line. No stream runs
    /// yet, so that the caller can connect to the components first.
    t_realTimeRun();
    /// Ends the streams within two seconds, writes all that is still held, and closes the ports:
    /// their clients get what is queued for them until t_portDrain::kLimit after the start of the
    /// end, whatever they do.
    ~t_realTimeRun();

    ruxCaster& caster() { return *_caster; }
    ruxEphUploadCaster& ephUpload() { return *_ephUpload; }

    /// Runs a raw stream file through the components, in this thread, until its end or Ctrl-C.
    void replay(const QString& fileName);

private:
    t_interruptedFiles _interruptedFiles;
    std::unique_ptr<ruxEphUploadCaster> _ephUpload;
    std::unique_ptr<ruxCaster> _caster;
};
