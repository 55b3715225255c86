/*
 * Declares the settings page whose constructor sets up the fields for combining correction
 * streams.
 */
#pragma once

#include "gui/pages/settingspage.h"

class t_combinationPage : public t_settingsPage {
public:
    explicit t_combinationPage(t_settingsBinding& binding);
};
