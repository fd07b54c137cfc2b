/*
 * Passes the owner and prompt to the dialog seam's folder picker, starting at dialogStartFolder().
 */
#include "window/pickfolder.h"

#include "window/dialogs.h"
#include "frame/helpers.h"

namespace bw {

QString PickFolder(Dialogs& dialogs, QWidget* owner, const QString& prompt)
{
    return dialogs.pickFolder(owner, prompt, dialogStartFolder());
}

} // namespace bw
