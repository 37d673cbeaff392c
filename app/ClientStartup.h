#pragma once
#include <QByteArray>
#include <QString>

class VextraClient;

// The program's start-up and shut-down steps around the main window, in their fixed order.
class ClientStartup
{
public:
    // The exit status of an end cut short: the watch ended the process (its time ran out, a
    // second stop, a window that does not answer), or the end left work undone (the cameras not
    // logged out, a worker still running). A clean end gives 0.
    static constexpr int kCutShortStatus = 3;

    // Copies the logging template, with every "$CurrentUserDataPath" replaced by the Log folder
    // under userDataPath, to <Log folder>/log4cxx.properties, unless the file holds that already.
    // Returns its path, empty when the template is missing or the copy cannot be written. Without
    // mayWrite (a client beside another one) nothing is written: a file that holds something else
    // gives an empty path and the configuration in *unwritten.
    static QString PrepareLogConfig(const QString& templatePath, const QString& userDataPath, bool mayWrite = true,
                                    QByteArray* unwritten = nullptr);
    // PrepareLogConfig from the application folder's template, then hands the file to the
    // logging library (beside another client, what it may not write through a temporary file).
    static void InitLogConfig();

    // When this client holds the data folders (ClientDataLock): closes to other users, once, the
    // files an earlier version of the client left open, and removes what cut-short writes of the
    // log set-up and the registry values left. Beside another client it changes nothing.
    static void TidyDataFolders();

    // The data folders tidied, thread-pool limit, logging, resource packages, library path, style, kit language,
    // crash reports and the window icon. Needs the application object.
    static void PrepareProcess();
    // Settings, remembered logins, then the device-control plug-in.
    static void BringUpServices();
    // Asks every worker thread to end and waits for them up to limitMs; false (and logged) when
    // one still runs.
    static bool StopWorkers(int limitMs);
    // The workers stopped (waiting up to limitMs), remembered logins saved and released, cameras
    // and the plug-in gone, settings released. A worker that does not end keeps the cameras and
    // settings (they are only written): false.
    static bool TearDownServices(int limitMs);
    // "MultiCamera/RunMonitor": the multi-camera window opens instead of the main window.
    static bool RunMonitorAtStart();

    // INT, TERM and HUP (Ctrl+C, kill, a closed terminal or session) run the window's Exit
    // without its question.
    static void ConnectStopSignals(VextraClient& window);
    // The last work when the display goes away under the running client: the services'
    // tear-down (logins and settings written, cameras and plug-ins gone), without the windows.
    // A worker that does not end makes it an end cut short: noted, and the process ends at once
    // with kCutShortStatus.
    static void EndAfterDisplayLoss(int status);

    // "the end was cut short" and why, in the client's log (the line the watch would otherwise
    // write).
    static void NoteEndCutShort(const char* why);
    // The last work of an ending cut short (its time limit run out, or a second stop) when the
    // GUI thread answers: the remembered logins and the settings written as they stand, unless
    // the tear-down has released them already, and the log written out. Without an answer the
    // watch only notes the end in the log file.
    static void EndNow();
    // The ending's watch: an end lasts at most its limit, also when the display goes away
    // under a GUI thread that waits on a camera.
    static void WatchEnding();
    // Where the watch notes an end it cuts short by itself: the text log, once its folder is made.
    static void NoteEndInLog();
    // The ending's lines for the terminal: a stop begun (and what a second Ctrl+C does), an end
    // cut short and why, the display gone.
    static void SayEndOnTerminal();
    // Before the application object: whether the display Qt would open (-display, else DISPLAY)
    // answers; when it does not, says so on the terminal (Qt would abort). Only for the X11
    // platform; true for any other.
    static bool DisplayOpens(int argc, char* argv[]);
    // Before the application object, without XDG_RUNTIME_DIR: Qt would make its fallback runtime
    // folder in the temporary folder and leave it there. The client names one of its own instead,
    // "runtime" in the user data folder, made and trusted as its other folders are.
    static void ProvideRuntimeFolder();
    // Right after DisplayOpens, before the application object: the display lost from now until
    // the first window (Qt's abort where it cannot connect any more, its exit() where the
    // connection breaks) ends the client with its own line and a lost display's status.
    static void WatchDisplayAtStart(int argc, char* argv[]);
    // The last work of a display lost during the start: said, in the log once that is up.
    static void EndDisplayLostAtStart(int status);
    // The exit status of a display lost or not opened.
    static constexpr int kDisplayLostStatus = 1;

    // Builds the main window, runs the event loop and shuts down; the process exit code. The
    // ending's watch covers everything up to its return (the window gone), nothing after it.
    static int Run();
    // The steps after the window's construction: set-up (1 when it fails, and nothing else runs),
    // the first window, the event loop, the services' tear-down.
    static int RunWindow(VextraClient& window);
};
