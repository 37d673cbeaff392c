#pragma once

#include "SysPortExport.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// Hooks for tests: answers instead of native dialogs, a fixed screen, a fake ping program.
// Inert until used; Reset() returns to the real behaviour.
namespace SysPort {
namespace Test {

SYSPORT_EXPORT void Enable(bool on = true);
SYSPORT_EXPORT bool IsEnabled();

// Dialog answers, taken in order; an empty queue answers "cancelled".
SYSPORT_EXPORT void PushFileAnswer(const QString& path);
SYSPORT_EXPORT void PushFileAnswers(const QStringList& paths);
SYSPORT_EXPORT void PushColorAnswer(const QColor& c);
SYSPORT_EXPORT QString TakeFileAnswer();
SYSPORT_EXPORT QStringList TakeFileAnswers();
SYSPORT_EXPORT QColor TakeColorAnswer(); // invalid colour = cancelled
// Folders the file dialogs would have opened in, oldest first.
SYSPORT_EXPORT void RecordFileDialogFolder(const QString& folder);
SYSPORT_EXPORT QStringList FileDialogFolders();

// Screen geometry seen by Screen:: (also announces the change); a null primary rect = real.
SYSPORT_EXPORT void SetScreen(const QRect& primary, const QRect& available);
SYSPORT_EXPORT bool ScreenOverride(QRect* primary, QRect* available);
SYSPORT_EXPORT void SetPixelSource(std::function<QColor(QPoint)> f);
SYSPORT_EXPORT std::function<QColor(QPoint)> PixelSource();

// A program run instead of ping with the same arguments (exit 0 = reply); empty = real ping.
SYSPORT_EXPORT void SetPingProgram(const QString& path);
SYSPORT_EXPORT QString PingProgram();
SYSPORT_EXPORT int PingProcessesStarted();
SYSPORT_EXPORT void NotePingProcessStarted();

// Also forgets the folder of the last file dialog.
SYSPORT_EXPORT void Reset();

} // namespace Test
} // namespace SysPort
