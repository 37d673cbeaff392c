/*
 * Keeps one process-wide table from camera index to the set of hidden tool ids, guarded by a
 * single mutex that each accessor holds for its whole lookup or change. Storing an empty set
 * erases the camera's entry, so Hidden gives an empty set in both cases.
 */
#include "ResultDisplayChoice.h"

std::mutex& ResultDisplayChoice::Mutex()
{
    static std::mutex m;
    return m;
}

std::unordered_map<int, QSet<int>>& ResultDisplayChoice::Table()
{
    static std::unordered_map<int, QSet<int>> table;
    return table;
}

void ResultDisplayChoice::SetHidden(int cameraIndex, const QSet<int>& tools)
{
    std::lock_guard<std::mutex> lock(Mutex());
    if (tools.isEmpty())
        Table().erase(cameraIndex);
    else
        Table()[cameraIndex] = tools;
}

QSet<int> ResultDisplayChoice::Hidden(int cameraIndex)
{
    std::lock_guard<std::mutex> lock(Mutex());
    const auto it = Table().find(cameraIndex);
    // Returns the set by value, so the caller can use it after the lock is released.
    return it == Table().end() ? QSet<int>() : it->second;
}

bool ResultDisplayChoice::IsHidden(int cameraIndex, int toolId)
{
    std::lock_guard<std::mutex> lock(Mutex());
    const auto it = Table().find(cameraIndex);
    return it != Table().end() && it->second.contains(toolId);
}

void ResultDisplayChoice::Forget(int cameraIndex)
{
    std::lock_guard<std::mutex> lock(Mutex());
    Table().erase(cameraIndex);
}
