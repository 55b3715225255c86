#pragma once

#include "gui/pages/settingspage.h"

class t_serialPage : public t_settingsPage {
public:
    explicit t_serialPage(t_settingsBinding& binding);
};
