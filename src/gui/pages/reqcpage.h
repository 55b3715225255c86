#pragma once

#include "gui/pages/settingspage.h"

/// "RINEX Editing & QC". The editing options have a dialog, which loads and stores them itself.
class t_reqcPage : public t_settingsPage {
public:
    explicit t_reqcPage(t_settingsBinding& binding);

private:
    void slotReqcEditOption();
};
