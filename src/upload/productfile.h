#pragma once

#include "output/ruxoutf.h"
#include "support/nameclaim.h"

#include <memory>

/// The SP3 or clock files of one entry of the upload table.
///
/// Every RTNet stream, and the combination, serves every entry. So that they do not write into one
/// file, the first with something to write takes the name, and keeps it for as long as it lives.
class t_productFile {
public:
    enum class e_format { sp3, clockRinex };

    /// With an empty name nothing is written.
    t_productFile(e_format format, const QString& sklFileName);

    void write(const ruxTime& time, std::span<const t_productRecord> records);

private:
    void createWriter();

    const e_format _format;
    ruxoutf::t_options _options;
    bool _wasRefused = false;
    t_nameClaim _claim{"product"};
    std::unique_ptr<ruxoutf> _writer;
};
