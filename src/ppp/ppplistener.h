#pragma once

#include <string_view>

/// Receives the texts that the estimator produces.
class t_pppListener {
public:
    virtual ~t_pppListener() = default;

    virtual void emitNewMessage(std::string_view msg, bool showOnScreen) = 0;
    /// One sentence, with its line feed.
    virtual void emitNewNMEAstr(std::string_view sentence) = 0;
};
