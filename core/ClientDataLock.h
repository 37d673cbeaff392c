#pragma once

#include <QString>

// One client at a time writes the user's own files (settings, remembered logins): the first
// client started on the data folders holds them until it ends. A client started beside it (a
// second window of the same user) reads them and writes none of them, so that it never puts back
// what the first one changed; its own changes count until it is closed.
class ClientDataLock
{
public:
    // Takes the program-data and user-data folders once per process; false when another client
    // holds one of them (HeldElsewhere) or a lock could not be made (a folder without the right to
    // write: the writes then fail and say so on their own).
    static bool Acquire();
    // Acquire found a folder held by another client.
    static bool HeldElsewhere();
    // Lets the folders go and forgets the answer (tests; the end of the process does it otherwise).
    static void Release();
    // Why a change is not written, for the messages that say so.
    static QString Reason();
};
