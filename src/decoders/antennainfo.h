#pragma once

/// A reference station's report of where its antenna is.
struct t_antInfo {
    enum e_refPoint {
        ARP, ///< antenna reference point
        APC, ///< antenna phase centre
    };

    double X = 0.0; ///< Earth-centred [m]
    double Y = 0.0;
    double Z = 0.0;
    e_refPoint refPoint = ARP;
    double height = 0.0; ///< above the marker [m]
    bool heightValid = false;
    int msgNumber = 0; ///< of the message that carried the report
};
