#pragma once

// What one client may take of the FTP server, so that a careless or hostile one (on the LAN, or
// a camera set up wrongly) cannot keep the others out, guess the password, or hold the server's
// thread. The defaults follow the practice of common FTP servers: a connection cap and a cap
// per address before login, a time limit for the login, a pause after each failed password and
// a lock-out of an address after repeated failures.
struct FtpServerLimits
{
    // Control connections at once, logged in or not; 421 beyond.
    int maxSessions = 16;
    // Connections one address may hold before they log in; 421 beyond. Cameras log in at once.
    int maxLoginsPendingPerAddress = 4;
    // From connect to a successful login; nothing a client sends extends it (NOOP included).
    int loginTimeoutMs = 30 * 1000;
    // Without a command once logged in (a running transfer counts as activity).
    int idleTimeoutMs = 300 * 1000;
    // The wait before each "530 Login incorrect.": no further command is read meanwhile.
    int failureDelayMs = 1000;
    // Failed passwords after which a session is closed.
    int failuresPerSession = 3;
    // Failed passwords from one address (in all its sessions) that lock the address out ...
    int failuresPerAddress = 10;
    // ... for this long; an address's failures older than this are forgotten. A successful login
    // clears them. While locked out, even the right password is refused.
    int lockoutMs = 10 * 60 * 1000;
    // One command line; a longer one ends the session.
    int maxLineBytes = 4096;
    // Input waiting to be read as commands (while a failed login's reply waits, or the client
    // does not take its replies); more ends the session.
    int maxPendingInputBytes = 16 * 1024;
    // Replies the client has not taken; no further command is run beyond this.
    int maxPendingReplyBytes = 64 * 1024;
    // After the session's last reply, the time the client has to take it before the connection
    // is cut.
    int closeGraceMs = 2000;
    // The destructor's wait for the server's thread; a thread that takes longer is left to end
    // on its own, so the caller (the GUI thread) never waits longer.
    int stopWaitMs = 2000;
};
