#pragma once

#include "gui/pages/settingspage.h"

class ruxBytesCounter;
class t_uploadTable;

class t_uploadCorrectionsPage : public t_settingsPage {
public:
    explicit t_uploadCorrectionsPage(t_settingsBinding& binding);

    t_uploadTable& table() const { return *_table; }

private:
    void slotSetUploadTrafo();

    t_uploadTable* const _table;
};

class t_uploadEphemerisPage : public t_settingsPage {
public:
    explicit t_uploadEphemerisPage(t_settingsBinding& binding);

    /// Adds up over all runs.
    ruxBytesCounter& counter() const { return *_uploadEphBytesCounter; }

private:
    ruxBytesCounter* const _uploadEphBytesCounter;
};
