#pragma once

#include <QCoreApplication>
#include <memory>

#include "YdWriteTicket.h"

class IYdDeviceControl;
class QEvent;
class QObject;
class QWidget;

// Which scheme each window speaks for. A window stamps itself with a ticket of its camera's
// login and load counts when the program shows it; its dialogs, menus and boxes speak for the
// same (a window under a stamped one takes no stamp of its own). A window of a scheme the client
// keeps and shows again still shows what it showed for its old ticket, and keeps that ticket
// unless the client filled it anew meanwhile (Refilled); shown again after its scheme went, it is
// closed as the load would have closed it. The main window and the
// monitor follow whatever is loaded: their ticket is taken again whenever the user clicks or
// types in them, and only their input and focus events carry it. Every event the GUI thread
// hands to a window's widgets (a click, a key, a focus change, a timer, a queued call) carries
// the window's ticket (YdApplication), and the control objects' gate checks each write against
// it. A load closes the windows of that camera's scheme whose ticket it made stale (one list of
// the windows that show or edit a scheme's content, and whatever they opened), innermost first,
// before the new scheme is shown; the others stay open, and a write of scheme content from them
// is held back as from any window opened for the old scheme.
class YdWindowTickets
{
    Q_DECLARE_TR_FUNCTIONS(YdWindowTickets)

public:
    // The ticket an event carries; stamps a window the program shows.
    static std::shared_ptr<YdWriteTicket> ForEvent(QObject* receiver, QEvent* event);
    // The event ends what the user did without the user: a field left because another window
    // took the keyboard, a window hidden or closed, input that reaches a hidden window.
    static bool ByTheProgram(QObject* receiver, QEvent* event);
    // A window that shows whatever its cameras have loaded (the main window, the monitor).
    static void MarkFollower(QWidget* window);
    // A part of the client that stands for one camera (a monitor cell): windows opened from it
    // are for that camera; others are for the current camera.
    static void MarkCamera(QWidget* part, int cameraIndex);
    // The camera a widget shows and writes to: the one it or the nearest part or window holding
    // it was marked for (MarkCamera, or a part filled for the scheme shown then), else the
    // current camera's (negative for none).
    static int CameraOf(const QWidget* widget);
    // That camera's control object; null when there is none or it is gone (nothing then reaches
    // another camera).
    static IYdDeviceControl* DeviceOf(const QWidget* widget);
    // The control object of the camera something is bound to; null for none (never the current
    // camera) or once it is gone.
    static IYdDeviceControl* DeviceOfCamera(int cameraIndex);
    // Tells the user over `over` that nothing was done because the bound camera is gone: once per
    // window for that camera (true when told now), again only after CameraSeen.
    static bool TellCameraGone(QWidget* over, int cameraIndex);
    // The window's camera answered again: a later loss of it is told again.
    static void CameraSeen(QWidget* over);
    // The tool box acts on the current camera: what the widget asks of it may go only while that
    // is still the widget's camera. Otherwise the user is told (over the widget) that nothing was
    // done (that the camera is gone once per window), and false is returned.
    static bool ToolBoxServes(QWidget* widget);
    // A part of a window that shows what a camera's scheme holds (an editor, a card, a step's
    // page): what the user does in it carries the ticket of the scheme it was filled with, which
    // no click renews, whatever the window around it follows. Called again each time the part is
    // filled anew for the scheme the client shows. The part is bound to the camera it was filled
    // for (CameraOf), whatever becomes current until it is filled again.
    static void MarkSchemePart(QWidget* part);
    // A copy of the ticket the user's action in this widget carries now, which nothing renews
    // (none for a widget of no window that speaks for a scheme): work begun there (a region drawn
    // on the image for a page) keeps it to its end.
    static std::shared_ptr<YdWriteTicket> HeldFor(QWidget* widget);
    // Closes the shown windows of a scheme this camera no longer has loaded.
    static void CloseStale(const QString& key);
    // Ends a window as the program does for the user (a load, a logout, the monitor, the end): a
    // dialog as its Cancel, another window closed. What its closing puts back on the camera (a
    // run mode it changed) is the window's own and carries its ticket, whatever event the program
    // handles meanwhile; a window of no camera's scheme writes under the current ticket.
    static void End(QWidget* window);
    // The client filled a hidden window anew from what its camera has now (Project Management's
    // list before it is shown again): shown, it speaks for that. A shown window keeps its ticket.
    static void Refilled(QWidget* window);
    // Telling and closing go to the GUI thread from here on.
    static void Install();
};
