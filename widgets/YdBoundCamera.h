#pragma once

class IYdDeviceControl;
class QWidget;

// The camera a window shows, fixed when it opens: a window opened for "the current camera" keeps
// to the camera current then, whatever becomes current while it is up (a row of the camera box, a
// login handled meanwhile). What it reads and writes goes to that camera only; once that camera is
// logged out nothing is written, and a write says so.
class YdBoundCamera
{
public:
    // A negative index: the camera current now (none while the monitor is open).
    explicit YdBoundCamera(int cameraIndex = -1);
    // Bound to no camera (it reaches none) until Rebind.
    static YdBoundCamera Unbound();

    int Index() const { return m_index; }
    // Binds again (a window the client keeps and opens anew for the current camera).
    void Rebind(int cameraIndex = -1);
    // The camera's object, for reads; null once the camera is logged out (or none was current).
    IYdDeviceControl* Device() const;
    // The camera's object for a write; null once it is logged out, after telling the user so over
    // `asking` the first time (YdWindowTickets::TellCameraGone: once per window; no box when there
    // was no camera at the opening: nothing was shown of one).
    IYdDeviceControl* ForWrite(QWidget* asking) const;
    // Marks the window as this camera's: its ticket and the windows it opens are for it.
    void Mark(QWidget* window) const;
    // Whether the camera is the current one (a message about the current camera concerns it).
    bool IsCurrent() const;

private:
    struct NoCamera
    {
    };
    explicit YdBoundCamera(NoCamera) {}

    int m_index = -1;
    mutable bool m_told = false; // the user was told that the camera is gone
};
