/*
 * Opens the folder picker through Dialogs, starting at dialogStartFolder().
 */
#include "app/pickfolder.h"

#include "app/dialogs.h"
#include "app/frame/helpers.h"

namespace bw {

QString PickFolder(Dialogs& dialogs, QWidget* owner, const QString& prompt)
{
    return dialogs.pickFolder(owner, prompt, dialogStartFolder());
}

} // namespace bw
