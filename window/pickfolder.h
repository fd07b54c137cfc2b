#pragma once

#include <QString>

class QWidget;

namespace bw {

class Dialogs;

// The folder picker shared by the folder button and the output folder's
// browse button: it starts at the desktop folder (else the home folder), and answers the chosen
// folder in native form without a trailing separator (a root folder keeps
// its own), or empty when cancelled.
QString PickFolder(Dialogs& dialogs, QWidget* owner, const QString& prompt);

} // namespace bw
