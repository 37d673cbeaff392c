#pragma once

#include <QSet>

#include <mutex>
#include <unordered_map>

// The tools whose results the user unticked in Result Display, per camera. The main window's
// view writes it on the GUI thread from the tool box's choice; the result renderer, the mask
// overlay and the result painter read it on any thread (frames, saved pictures).
class ResultDisplayChoice
{
public:
    static void SetHidden(int cameraIndex, const QSet<int>& tools);
    static QSet<int> Hidden(int cameraIndex);
    static bool IsHidden(int cameraIndex, int toolId);
    static void Forget(int cameraIndex);

private:
    static std::mutex& Mutex();
    static std::unordered_map<int, QSet<int>>& Table();
};
