#pragma once

#include "corrections/ephemeris.h"
#include "output/rnxheaderline.h"
#include "support/outputfile.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

class t_lineReader;

/// A RINEX navigation file: its GPS and GLONASS records are read (versions 2 to 4), or a header
/// and records are written (versions 2 and 3).
class t_rnxNavFile {
public:
    enum e_inpOut { inputFile, outputFile };

    /// Expands environment variables in the name. An input file is read whole; an output file
    /// replaces what was there. Ask error() afterwards.
    t_rnxNavFile(QString fileName, e_inpOut inpOut);

    /// Why the file could not be read or written, with its name; empty while all is well. A
    /// damaged record is no error: it is left out.
    const std::string& error() const { return _error; }

    double version() const { return _version; }
    void setVersion(double version) { _version = version; }
    /// Whether a file of version 2 holds GLONASS records.
    bool glonass() const { return _glonass; }
    void setGlonass(bool glonass) { _glonass = glonass; }

    /// The records that getNextEph() has not handed out, in the order of the file.
    const std::vector<t_ephPtr>& ephs() const { return _ephs; }
    /// Takes out the next record that is due at the time `tt`; null when there is none. With
    /// `corrIODs`, only those are due that have a satellite's issue of data.
    t_ephPtr getNextEph(const ruxTime& tt, const std::map<t_prn, int>* corrIODs);

    void writeHeader(const t_rnxOrigin& origin);
    void writeEph(const t_eph& eph);
    /// Ends an output file. False when anything was lost, and error() then says why.
    bool close();

private:
    bool readHeader(t_lineReader& reader);
    void readRecords(t_lineReader& reader);

    std::string _error;
    double _version = 0.0;
    bool _glonass = false;
    std::vector<t_ephPtr> _ephs;
    t_outputFile _output;
};
