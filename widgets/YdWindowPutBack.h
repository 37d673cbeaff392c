#pragma once

#include <functional>

class QWidget;

// What a window changed on a camera while it is open (a run mode), and how to put it back. The
// window's close puts it back itself and lets go (Release); an end that cannot close the windows
// any more (the display gone) puts back what the open ones still hold, each for its window's
// project, before the cameras go.
class YdWindowPutBack
{
public:
    // Replaces what the window held before.
    static void Hold(QWidget* window, std::function<void()> putBack);
    static void Release(QWidget* window);
    // Each held put-back once, with its window's ticket; a window gone meanwhile put back its own.
    static void PutBackAll();
};
