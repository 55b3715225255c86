#pragma once

class QWidget;
class t_settingsBinding;
class t_streamsTable;

/// "Add Stream": asks where the streams come from and runs the dialog for that source. Each choice
/// goes into the table at once, while the dialog may still be open.
///
/// The Network page is stored first, since the download of a source table reads it from there.
void askForStreams(QWidget* window, const t_settingsBinding& fields, t_streamsTable& table);
