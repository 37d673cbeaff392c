#include "YdCameraWaitWindow.h"

#include <QApplication>

#include "TVNCustomLoading.h"
#include "TVNCustomMessageBox.h"
#include "YdCameraWait.h"
#include "YdGatedDeviceControl.h"
#include "YdWriteTicket.h"

namespace {
// The waits' one window: the waits stack on the client's thread, the outermost shows it, the
// innermost camera names it, and it goes once the stack has unwound. Lives as long as the program.
TVNCustomLoading& Loading()
{
    static TVNCustomLoading* const loading = new TVNCustomLoading();
    return *loading;
}

void TellNotMade(const QString& key, const QString& call)
{
    // Outside the handling whose write was not made: this box is the one that says so.
    const YdWriteTicket::Carry apart(nullptr);
    TVNCustomMessageBox::warningLater(QApplication::activeWindow(), YdCameraWaitWindow::NotMadeText(key, call),
                                      YdCameraWaitWindow::tr("Prompt"));
}
} // namespace

void YdCameraWaitWindow::Install()
{
    YdCameraWait::Window window;
    window.show = [](const QString& key) { Loading().Show(Text(key)); };
    window.hide = [] { Loading().Hide(); };
    YdCameraWait::SetWindow(std::move(window));
    YdGatedDeviceControl::SetNotMadeTeller(&TellNotMade);
}

TVNCustomLoadingDialog* YdCameraWaitWindow::Shown()
{
    return Loading().Window();
}

QString YdCameraWaitWindow::Text(const QString& key)
{
    return tr("Waiting for the camera %1...").arg(key);
}

QString YdCameraWaitWindow::NotMadeText(const QString& key, const QString& call)
{
    return tr("Not written: the camera %1 has not answered its earlier calls yet, so %2 was not made. Try it again "
              "once the camera answers.")
        .arg(key, call);
}
