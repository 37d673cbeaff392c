/*
 * Maps a scheme name between the camera's untranslated untitled name and the translated form the
 * client shows, in both directions.
 */
#include "UntitledScheme.h"

#include <QCoreApplication>

QString UntitledScheme::CameraName()
{
    return QStringLiteral("Untitled");
}

QString UntitledScheme::ShownName()
{
    return QCoreApplication::translate("UntitledScheme", "Untitled");
}

QString UntitledScheme::Shown(const QString& cameraName)
{
    return cameraName == CameraName() ? ShownName() : cameraName;
}

bool UntitledScheme::IsUntitled(const QString& text)
{
    return text == CameraName() || text == ShownName();
}

QString UntitledScheme::CameraNameOf(const QString& text, const QString& currentName)
{
    // A saved scheme whose real name equals the shown untitled form keeps that name instead of
    // becoming the camera's untitled name.
    if (!currentName.isEmpty() && text == Shown(currentName))
        return currentName;
    return IsUntitled(text) ? CameraName() : text;
}
