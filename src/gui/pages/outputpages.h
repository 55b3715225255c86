/*
 * Declares four settings pages for files and ports; each is built wholly by its constructor, which
 * takes the binding that ties fields to settings.
 */
#pragma once

#include "gui/pages/settingspage.h"

class t_observationsPage : public t_settingsPage {
public:
    explicit t_observationsPage(t_settingsBinding& binding);
};

class t_ephemerisPage : public t_settingsPage {
public:
    explicit t_ephemerisPage(t_settingsBinding& binding);
};

class t_correctionsPage : public t_settingsPage {
public:
    explicit t_correctionsPage(t_settingsBinding& binding);
};

class t_feedEnginePage : public t_settingsPage {
public:
    explicit t_feedEnginePage(t_settingsBinding& binding);
};
