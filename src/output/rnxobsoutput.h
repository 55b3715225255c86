#pragma once

#include "output/rnxconversion.h"
#include "support/outputfile.h"

/// Writes the epochs of one or more t_rnxObsFile into one observation file of a chosen version.
/// An input of which that version can hold nothing throws t_rnxError.
class t_rnxObsOutput {
public:
    explicit t_rnxObsOutput(t_reporter reporter) : _file(std::move(reporter)) {}

    /// Adopts the first input's header. The result may be edited, apart from its version and its
    /// observation types, until open().
    t_rnxObsHeader& setHeader(const t_rnxObsHeader& input, double targetVersion);
    /// Takes the header as it stands. The file is replaced only with the first epoch, so that an
    /// output without any leaves an earlier file as it was.
    void open(const QString& path, const t_rnxOrigin& origin);
    /// Adopts the header of the epochs that follow. If the output's observation types change with
    /// it, an event record says so.
    void checkNewHeader(const t_rnxObsHeader& input);
    /// The epoch has the observation types of the header that was adopted last.
    void writeEpoch(const t_rnxEpo& epoch);
    /// See t_rnxConverter::leftOutNote().
    std::string leftOutNote() const { return _converter.leftOutNote(); }
    /// Whether an epoch has been written, or tried to.
    bool hasEpochs() const { return _hasEpochs; }
    /// Whether the file could not be opened or given its header, which has been reported.
    bool failed() const { return _failed; }

private:
    /// Opens the file at the first record.
    void write(std::string_view record);

    t_outputFile _file;
    QString _path;
    std::string _headerText; ///< until the file is opened
    bool _hasEpochs = false;
    bool _failed = false;
    t_rnxConverter _converter;
    t_rnxObsHeader _header;
    std::string _text;
};
