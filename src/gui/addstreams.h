#pragma once

#include <QStringList>

class QWidget;
class t_settingsBinding;

/// "Add Stream": asks where the streams come from and runs the dialog for that source. Gives the
/// entries that were chosen.
///
/// The Network page is stored first, since the download of a source table reads it from there.
QStringList askForStreams(QWidget* window, const t_settingsBinding& fields);
