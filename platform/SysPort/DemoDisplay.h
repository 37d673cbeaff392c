#pragma once

// Gives a demo program a display: with none (no DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM or
// -platform argument) it starts a virtual one (Xvfb, 1920 x 1080) of its own, as the client's
// launcher does, and says how to see it. The virtual display ends with the program. As the client,
// the demo survives a write to a display gone under it (PipeSignal). Call first in main, before
// the application object and any thread.
class DemoDisplay
{
public:
    // False when a virtual display was needed and could not be started (said on stderr).
    static bool Ensure(int argc, char** argv);

private:
    static void Stop();
};
