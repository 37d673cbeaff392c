#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "YdAnswerTarget.h"

class IYdDeviceControl;

// Taken by a handler before it asks, picks or edits in a modal loop, and asked afterwards for the
// camera to write to: none when the camera, its login or its loaded scheme changed meanwhile, and
// the user is told why. The asking widget may be gone by then: the box then has no parent.
class YdAnswerGuard
{
    Q_DECLARE_TR_FUNCTIONS(YdAnswerGuard)

public:
    // A negative index is the current camera.
    explicit YdAnswerGuard(QWidget* asking, int cameraIndex = -1,
                           YdAnswerTarget::Scope scope = YdAnswerTarget::LoadedScheme);

    // The camera the answer may act on, or null after telling the user why not. Without a camera
    // at the start nothing was asked about one: null without a box, the caller says what failed.
    IYdDeviceControl* Device();
    bool HadCamera() const { return m_target.HadCamera(); }
    // The same without a box, for a caller that says it in its own way.
    IYdDeviceControl* DeviceOrNull(QString* why = nullptr);
    QString SchemeName() const { return m_target.SchemeName(); }
    // Takes the camera as it is now: the answer's own work (a save under a new name) changed it.
    void Renew() { m_target = YdAnswerTarget(Lookup(m_cameraIndex), m_scope); }

private:
    static IYdDeviceControl* Lookup(int cameraIndex);

    QPointer<QWidget> m_asking;
    int m_cameraIndex;
    YdAnswerTarget::Scope m_scope;
    YdAnswerTarget m_target;
};
