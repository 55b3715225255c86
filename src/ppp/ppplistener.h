#pragma once

#include <string_view>

/// Receives the texts that the estimator produces.
class t_pppListener {
public:
    virtual ~t_pppListener() = default;

    virtual void emitNewMessage(std::string_view msg, bool showOnScreen) = 0;
    /// A message that the user must see also where the others go to a file; the run goes on.
    virtual void emitWarning(std::string_view msg) = 0;
    /// An input that is refused, such as the ANTEX file. A run from files fails for it.
    virtual void reportRefusal(std::string_view reason) = 0;
    /// One sentence, with its line feed.
    virtual void emitNewNMEAstr(std::string_view sentence) = 0;
};
