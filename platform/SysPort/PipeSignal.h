#pragma once

// A write to a peer that has gone (the display's connection when the X server ends, a socket, a
// pipe whose reader ended) raises SIGPIPE, whose default kills the process on the spot: no
// orderly end, no settings written, an exit status the program never chose. Catch makes such a
// write fail with EPIPE instead, which its writer handles (Qt ends the program with status 1 when
// its display is gone). A handler that does nothing, not SIG_IGN: an ignored signal stays ignored
// in every program the process starts (ping, Xvfb), a caught one is back to its default there.
// Plain system calls, without Qt: call first in main, before any thread and connection.
class PipeSignal
{
public:
    static void Catch();
};
