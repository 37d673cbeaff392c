#pragma once

#include <QtCore/QStringList>
#include <memory>

#include "YdSimExport.h"

class YdSimCamera;

// Automatic scheme switching of a camera: IO patterns and the switches triggered by IO levels
// or by a received communication string ("DISwitch" messages).
class YDSIM_EXPORT YdSimSwitching
{
public:
    // IO patterns of the current switching sources, ascending ("*00", "*01", ...) (mutex held).
    static QStringList Patterns(const YdSimCamera& camera);
    // True when text is a pattern of the current sources (mutex held).
    static bool IsPattern(const YdSimCamera& camera, const QString& text);
    // True when every line the pattern names (0 or 1, not *) is a source now: a pattern kept
    // from other sources (set before a line mode change) applies then too (mutex held).
    static bool InEffect(const YdSimCamera& camera, const QString& pattern);
    // Rows of the switch table: the patterns of the current sources, then patterns schemes keep
    // from other sources that are in effect (mutex held).
    static QStringList Rows(const YdSimCamera& camera);
    // Whether the levels match the pattern (mutex held).
    static bool Matches(const YdSimCamera& camera, const QString& pattern, quint32 levels);

    static void OnInputLevels(const std::shared_ptr<YdSimCamera>& camera);
    static void OnReceivedString(const std::shared_ptr<YdSimCamera>& camera, const QString& text);

private:
    // Marks a switch as started; false while a scheme operation or another switch runs (mutex held).
    static bool Claim(YdSimCamera& camera);
    static void StartSwitch(const std::shared_ptr<YdSimCamera>& camera, const QString& target);
};
