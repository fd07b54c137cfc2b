/*
 * Passes the folder question to the dialogs object and returns its answer.
 */
#include "filelist/pickfolder.h"

#include "app/dialogs.h"

namespace bw {

QString PickFolder(Dialogs& dialogs, QWidget* owner, const QString& prompt)
{
    return dialogs.pickFolder(owner, prompt);
}

} // namespace bw
