#pragma once

#include <QObject>
#include <QPointer>

#include "YdPluginCallbacks.h"

class BranchPosCorrectionWidget;
class QWidget;

// Broker between the image view and a branch's position-correction dialog: the view registers
// its drawing callback here, the branch-condition dialog opens and closes the dialog through it,
// and the view asks it for the parameter page of the open dialog.
class BranchBaseImgInstance : public QObject
{
    Q_OBJECT
public:
    static BranchBaseImgInstance* GetInstance();

    void RegisterCallback(YdParamChangeCallback callback, void* owner);
    // Parameter page of the open dialog; null when no dialog is open (the page is released with
    // its dialog, so a handle kept past the close would point at a freed page).
    QWidget* GetParamHandle() const;
    // Runs the dialog for the branch modally; returns when it was closed.
    void OpenPosCorrection(int moduleId, QWidget* parent);
    void ClosePosCorrection();
    BranchPosCorrectionWidget* OpenDialog() const;

    YdParamChangeCallback Callback() const { return m_pCallback; }
    void* CallbackOwner() const { return m_pOwner; }

private:
    BranchBaseImgInstance() = default;

    YdParamChangeCallback m_pCallback = nullptr;
    void* m_pOwner = nullptr;
    QPointer<QWidget> m_pParamHandle;
    QPointer<BranchPosCorrectionWidget> m_pDialog;
};
