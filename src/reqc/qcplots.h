#pragma once

#include "reqc/plotdata.h"
#include "support/outputfile.h"

/// Opens the multipath, signal-strength and availability windows of one analysed file, and saves
/// them as PNG files when "reqcPlotDir" is set. A file that cannot be written goes to `reporter`.
///
/// For the main thread. The windows copy what they show, and delete themselves when they are
/// closed or the application ends.
void showQcPlots(const t_plotData& data, const t_reporter& reporter);
