#include "tagwrite/processsetup.h"

#include <QProcess>

#include <qt_windows.h>

namespace bw {

void applyWindowStyle(QProcess& process, int windowStyle)
{
    // Styles 0 to 6 map to the show commands hide, normal, minimised,
    // maximised, normal without focus, show, minimised without focus.
    static constexpr WORD kShow[] = {SW_HIDE,           SW_SHOWNORMAL,     SW_SHOWMINIMIZED,
                                     SW_SHOWMAXIMIZED,  SW_SHOWNOACTIVATE, SW_SHOW,
                                     SW_SHOWMINNOACTIVE};
    const int style = windowStyle < 0 || windowStyle > 6 ? 6 : windowStyle;
    process.setCreateProcessArgumentsModifier([style](QProcess::CreateProcessArguments* args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = kShow[style];
        // A console program gets no console window with style 0, and one
        // shown as asked otherwise (Qt hides it by default from a window program).
        if (style == 0)
            args->flags |= CREATE_NO_WINDOW;
        else
            args->flags &= ~DWORD(CREATE_NO_WINDOW);
    });
}

void endWithThisProgram(QProcess&)
{
    // Windows ends no child with its parent by itself; the owners kill their
    // processes when they are destroyed.
}

} // namespace bw
