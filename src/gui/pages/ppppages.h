#pragma once

#include "gui/pages/settingspage.h"

/// "PPP (1)": the mode, the streams, the reference position, and the files.
class t_pppInputPage : public t_settingsPage {
public:
    explicit t_pppInputPage(t_settingsBinding& binding);

private:
    void addModeRow();
    void addPositionRows();
    void addOutputRow();
    void addPostProcessingRows();
    void addGreyingRules();
};

/// "PPP (2)": the observation model and the filter. Its greying follows the first page.
class t_pppModelPage : public t_settingsPage {
public:
    explicit t_pppModelPage(t_settingsBinding& binding);

private:
    void addAntennaRow();
    void addBasicsRows();
    void addSigmaRows();
    void addGreyingRules();

    void addSwitch(const char* key, const QString& caption, const char* help);
    void addNumber(const char* key, const QString& caption, const char* help);
};
