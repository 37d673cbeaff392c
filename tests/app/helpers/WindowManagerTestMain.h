#pragma once

// The main() of a test program under a window manager: a virtual display of its own with openbox
// on it (WindowManagerDisplay) is up before the client's application object opens its
// connection, and goes after it has closed it. The test object is made with the display's name,
// what is missing to run at all (the tools: said, and the program runs offscreen) and what failed
// as the display started (the program runs offscreen too); each program decides whether that
// skips or fails its rows.

#include <QtTest>

#include <vector>

#include "YdApplication.h"
#include "helpers/WindowManagerDisplay.h"

struct WindowManagerTestOptions
{
    int firstDisplay = 0;   // the display numbers tried, the first free one taken
    int lastDisplay = 0;
    // The client is started with -display (DISPLAY unset), as one may start it from another
    // display: what it asks of the window manager must go to the display its windows are on.
    bool displayOption = false;
};

template <typename Test>
int WindowManagerTestMain(int argc, char** argv, const WindowManagerTestOptions& options)
{
    WindowManagerDisplay desktop;
    QString notReady;
    QString failed;
    const QStringList missing =
        WindowManagerDisplay::Missing({QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool")});
    if (!missing.isEmpty()) {
        notReady = QStringLiteral("Needs %1 (scripts/install-deps.sh installs them): not installed here.")
                       .arg(missing.join(QStringLiteral(", ")));
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        failed = desktop.Start(options.firstDisplay, options.lastDisplay);
        if (!failed.isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::vector<char*> arguments(argv, argv + argc);
    QByteArray displayOption = "-display";
    QByteArray displayName = desktop.Display().toLocal8Bit();
    if (options.displayOption && notReady.isEmpty() && failed.isEmpty()) {
        arguments.insert(arguments.begin() + 1, {displayOption.data(), displayName.data()});
        // The tools the steps run are told the display themselves.
        qunsetenv("DISPLAY");
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    int code = 0;
    {
        YdApplication app(count, arguments.data());
        app.setAttribute(Qt::AA_Use96Dpi, true);
        Test test(desktop.Display(), notReady, failed);
        code = QTest::qExec(&test, count, arguments.data());
    }
    desktop.Stop();
    return code;
}
