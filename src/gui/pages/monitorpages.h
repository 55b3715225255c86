/*
 * Declares two settings pages that consist of a constructor each and add no state of their own.
 */
#pragma once

#include "gui/pages/settingspage.h"

class t_outagesPage : public t_settingsPage {
public:
    explicit t_outagesPage(t_settingsBinding& binding);
};

class t_miscellaneousPage : public t_settingsPage {
public:
    explicit t_miscellaneousPage(t_settingsBinding& binding);
};
