#pragma once

class QWidget;

// A window the client shows by itself, at the end of work the user started earlier, takes the
// keyboard only while the client is the program in use. With another program in front it opens
// without the keyboard and asks for attention (the window manager's urgency hint); the keyboard
// stays where the user types. A window opened by a click or key in the client finds the client in
// use and takes the keyboard as before. GUI thread only.
class TVNCustomAttention
{
public:
    // False while another program holds the display's keyboard.
    static bool ClientInUse();

    // For a window about to show (before its native window maps). With the client in use: true,
    // and the window is ordinary. Otherwise it maps without asking for the keyboard, asks for
    // attention once shown, and stays aside until the user comes to it: false.
    static bool PrepareShow(QWidget* window);
    // Shown aside and not yet come to by the user.
    static bool IsAside(const QWidget* window);
    // The window got the keyboard (the user came to it): ordinary from now on.
    static void Arrived(QWidget* window);
    // The user clicked the window shown aside: it (and every other one aside) takes the keyboard.
    static void ComeTo(QWidget* window);

    // Raises the window and asks for its keyboard where it may take it (not aside, the client in
    // use); otherwise asks for attention. True when it asked for the keyboard.
    static bool TakeKeyboard(QWidget* window);
};
