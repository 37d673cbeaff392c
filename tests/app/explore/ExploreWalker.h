#pragma once

// One life of the explorer inside the client's process: from a timer, steps [first, last) each
// pick a visible, enabled control of the window on top (modal dialogs and popups included) and
// act on it as a person would, through the window system's event path. Every step is said on
// stdout before it acts ("@step N [Window] what"), so a crash names the step that caused it.
// At `last` the life ends the way the parent chose: the walker says "@end <way>" and stops,
// and for "exit" closes the dialogs and the windows itself and answers "Exit now?"; when a step
// has begun the client's end already, it says "@end self" and that end is waited for. An event
// loop that ends before is said: "@asked-end" when a step of the walk asked for it.
// A window at work (a loading or progress window, a modal box with nothing to use) is waited
// for, not clicked away: one that stays up 30 s without progress is a failure naming it and the
// step that opened it; while the client ends, one without progress for 8 s (or an event loop
// silent that long) is, as the client's own limit for its end is 10 s. A step waits for a dialog
// answered whose loop is still closing (ExploreClosingDialogs). Now and then a step changes the
// cameras under the client instead (one goes offline and comes back, stops answering an
// operation for a while, or slows its asynchronous operations). Controls and windows used less often so far (the parent's count of earlier
// lives, in the file "visits" beside the test files) are chosen more often. Now and then the
// walk takes a route instead: a few steps of ordinary clicks toward a window that lies deep (the
// output step's editors, a branch's condition, the firmware upgrade, a new project's name or
// file, the image saving, a virtual camera, a login or an address from the camera list, an
// operator's Edit in the monitor), said like any other step ("route <name>: ..."), after which
// the random walk goes on from there. A route draws its own numbers, so a replay takes it alike.
// The life also fails on a worker deleted while it ran (its owner did not hand it over), on a
// write the client made without a ticket (its fault line), and on a
// write held back for a camera that, by the simulated camera's account, neither loaded a scheme
// nor was logged in or out since the ticket took its counts (a false refusal).

#include <QObject>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

#include "ExploreClosingDialogs.h"
#include "ExploreWorkWatch.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

class QAction;
class QFileDialog;
class QWidget;
class QTreeWidgetItem;
class SwitchUserRoleDlg;
class YdDeviceTree;

class ExploreWalker : public QObject
{
    Q_OBJECT

public:
    ExploreWalker(quint64 seed, int first, int last, const QString& ending, const QString& filesDir);
    ~ExploreWalker() override;

    // Starts the steps, the heartbeat and the watchdog; call with the application object up.
    void Start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Critical and fatal messages of the client are failures of the walk.
    static void InstallMessageCheck();

private:
    enum class Kind { Button, Combo, Text, Spin, Items, Slider, Tabs, Surface, MenuItem };
    struct Control
    {
        QPointer<QWidget> widget;
        Kind kind = Kind::Button;
        QAction* action = nullptr;
    };

    // A change the watchdog thread undoes at a time: a camera back online, an operation that
    // answers again, asynchronous operations that go on.
    struct Undo
    {
        qint64 atMs = 0;
        std::function<void()> undo;
    };

    int Weight(const Control& control) const;
    static QString VisitKey(const Control& control);
    void LoadVisits();
    bool WaitingOnLogin();
    QString ChangeCameras(std::mt19937_64& rng);
    void Later(qint64 ms, std::function<void()> undo);
    void UndoAll();
    // The client is still at work on the last step.
    static bool Busy();
    // The windows and their controls still change (laid out, mapped or sized by the display
    // later than asked): true until they stand as at the previous look.
    bool WindowsMoving();
    // A camera the client is logged in to went offline: true until the client has logged it out,
    // as it does once the camera's disconnection reaches it.
    bool NoticingOffline();
    // Why the client ends because of the walk's own steps ("Exit now?" answered Yes, the main
    // window closed); empty when nothing the walk did asked for its end.
    QString EndAsked() const;
    // The event loop is over: said whether the walk asked for it.
    void OnEventLoopOver();
    void Step();
    void ScheduleStep(int delayMs);
    // Every 100 ms from the end of the steps on: the windows shown, and those at work held up.
    void WatchEnding();
    void Say(const QString& line);
    QWidget* TopWindow(std::mt19937_64& rng) const;
    QWidget* TopLevel(std::mt19937_64& rng) const;
    QVector<Control> Controls(QWidget* top) const;
    QString Act(const Control& control, QWidget* top, std::mt19937_64& rng);
    QString ActOnItems(QWidget* view, QWidget* top, std::mt19937_64& rng);
    QString ActOnSurface(QWidget* widget, QWidget* top, std::mt19937_64& rng);
    QString TypeInto(QWidget* field, bool number, std::mt19937_64& rng);
    QString AnswerFileDialog(QFileDialog* dialog, std::mt19937_64& rng);
    // The file the route under way came for (a firmware package, a project file); empty when
    // the route has none to choose here.
    QString RouteFileAnswer(QFileDialog* dialog, std::mt19937_64& rng);
    // The login panel in `top` filled in and Log In pressed; empty when there is none. Role 0:
    // a role at random, now and then with a wrong password; `fits`: the cameras to choose from.
    QString LogIn(QWidget* top, std::mt19937_64& rng, int role = 0,
                  const std::function<bool(YdDeviceTree*, QTreeWidgetItem*)>& fits = nullptr);
    // The switch of role filled in for `role` with its password and confirmed; empty when the
    // dialog does not offer that role.
    QString SwitchRole(SwitchUserRoleDlg* dialog, int role, const QString& code);
    // "@window" said for a window (or a dialog laid in one) the first time it shows.
    void NoteWindow(const QWidget* window);
    // The next step of the route under way toward its windows; empty when the route has no way
    // on from `top`.
    QString RouteMove(QWidget* top, std::mt19937_64& rng);
    void StartRoute(std::mt19937_64& rng);
    QString Perform(QWidget* w, const QString& how, std::function<void()> events);
    QString ClickMove(QWidget* w);
    void ExitMove();

    const quint64 m_seed;
    int m_step;
    const int m_last;
    const QString m_ending;
    const QString m_filesDir;
    bool m_ended = false;
    // The events of the step being planned, sent once the step is said.
    std::function<void()> m_perform;
    int m_exitMoves = 0;
    QHash<QString, int> m_visits;
    // The controls of the window the last step acted in, and the windows said so far.
    // Guarded: a control made after the last step where a gone one stood (the same address) is new.
    QVector<QPointer<QWidget>> m_lastControls;
    QSet<QString> m_windowsSaid;
    ExploreWorkWatch m_work;
    // The windows at work while the client ends: their limit is the ending's.
    ExploreWorkWatch m_endWork;
    ExploreClosingDialogs m_closing;
    bool m_afterLogin = false;
    // The main window's close was accepted (the client ends with it).
    bool m_mainClosed = false;
    // The route under way (an index of the explorer's routes, -1: none), its steps and misses.
    int m_route = -1;
    int m_routeSteps = 0;
    int m_routeMisses = 0;
    // A window of the route's showed since it began (one that goes before the next step too).
    bool m_routeReached = false;
    std::mutex m_undoMutex;   // not QMutex: the thread checker sees this one
    QVector<Undo> m_undo;
    int m_settledMs = 0;
    // Worker destructors reached on a running thread outside the end, seen so far.
    int m_unhandedWaits = 0;
    QString m_windowsLook; // the windows as WindowsMoving last saw them
    QString m_goneOffline; // the serial of a logged-in camera a step took offline
    // The step in progress, for the watchdog's report.
    std::atomic<int> m_current{-1};
    std::atomic<qint64> m_heartbeat{0};
    std::atomic<bool> m_stopWatch{false};
    // The steps are over and the client ends.
    std::atomic<bool> m_endingNow{false};
    std::thread m_watchdog;
};
