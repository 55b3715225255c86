#pragma once

#include <QString>

#include <vector>

/// A setting that names a stream by its station id, as pppMount or a row of combineStreams does.
struct t_streamKey {
    QString key;  ///< "pppMount", or "combineStreams row 2"
    QString name; ///< the station id
    /// What a run lacks without that stream, as "no PPP".
    QString liveConsequence;
    /// What a replay without that stream has not done, as "PPP gave no position"; empty where a
    /// replay would not use the stream for what the settings ask.
    QString replayConsequence;

    /// "pppMount NAME", or "combineStreams row 2: NAME".
    QString subject() const;
};

/// Every key that names a stream, as the settings have them now. "ALL" of miscMount, and
/// "INTERNAL" of pppCorrMount, the combination, name none; nor does a row that cannot be used,
/// which the start of the run names.
std::vector<t_streamKey> streamKeys();
