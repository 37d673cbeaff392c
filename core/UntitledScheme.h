#pragma once

#include <QString>

// A new scheme carries the name "Untitled" on the camera until it is first saved. That name is
// an identifier: it travels to the camera and is compared as it stands. A person reads it in the
// client's language, so every place that shows the name or reads it back from a text maps here.
class UntitledScheme
{
public:
    // The camera's name of an unsaved scheme, never translated.
    static QString CameraName();
    // The same name as the client shows it now.
    static QString ShownName();
    // What to show for a scheme's camera name.
    static QString Shown(const QString& cameraName);
    // A text that stands for the unsaved scheme: the camera name or its shown form.
    static bool IsUntitled(const QString& text);
    // The camera name behind a text the user sees or typed. A text that shows currentName is
    // that name: a saved scheme may really be called what the untitled one is shown as.
    static QString CameraNameOf(const QString& text, const QString& currentName = QString());
};
