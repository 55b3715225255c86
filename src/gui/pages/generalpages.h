/*
 * Declares two settings pages that differ from their base only in what their constructors add.
 */
#pragma once

#include "gui/pages/settingspage.h"

class t_networkPage : public t_settingsPage {
public:
    explicit t_networkPage(t_settingsBinding& binding);
};

class t_generalPage : public t_settingsPage {
public:
    explicit t_generalPage(t_settingsBinding& binding);
};
