#pragma once

#include <QtCore/QString>
#include <memory>

class YdSimCamera;
class YdSimSession;

// Commands of the learning tools: a matching tool's template trained from the picture on screen,
// and the image galleries of the classification and anomaly tools grown by that picture or by
// images picked from the camera's saved and test images.
class YdSimToolCommands
{
public:
    static bool Handles(const QString& command);
    // Carries the command out on the tool moduleId; false with the reason set when refused.
    static bool Run(YdSimSession& session, const std::shared_ptr<YdSimCamera>& cam, int moduleId, const QString& command);
};
