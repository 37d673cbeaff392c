#pragma once

#include <QPointer>

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"
#include "YdPluginCallbacks.h"

class IYdDeviceControl;

class TVNCustomLabel;
class TVNCustomLineWidget;
class TVNCustomPushButton;

// "Fixture" dialog of a branch: the branch's position-correction parameters, a test run of the
// branch alone on the test images, and the page's drawing requests passed on to the image view.
// It lies exactly over the editing (or run) page it was opened from.
class BranchPosCorrectionWidget : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT
public:
    BranchPosCorrectionWidget(int moduleId, QWidget* parent);
    ~BranchPosCorrectionWidget() override;

    void SetDrawCallback(YdParamChangeCallback callback, void* owner);
    QWidget* ParamPage() const { return m_pParamPage; }
    QWidget* Anchor() const { return m_pAnchor; }
    bool IsIdle() const { return m_bIdle; }
    int ModuleId() const { return m_nModuleId; }
    TVNCustomPushButton* TestButton() const { return m_pBtnTest; }
    TVNCustomPushButton* CloseButton() const { return m_pBtnClose; }

    // Page event to the image view's drawing kind (0: nothing to draw).
    static int DrawKindOfEvent(int event);
    void notify(int messageId, void* param) override;

public slots:
    void onCloseClicked();
    void onTestRunClicked();

public:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static void OnParamChanged(int event, void* data, void* owner);
    void PlaceOverAnchor();
    // The camera the window is opened for; null once it is gone.
    IYdDeviceControl* Camera() const;
    // Ends a test run on the camera and returns the client to the whole scheme; once per showing.
    void FinishOnCamera();
    void RetranslateUi();
    void SetTestIcons(bool stopIcons);

    QPointer<QWidget> m_pAnchor;
    QPointer<QWidget> m_pParamPage;
    TVNCustomLabel* m_pTitle = nullptr;
    TVNCustomPushButton* m_pBtnCross = nullptr;
    TVNCustomPushButton* m_pBtnClose = nullptr;
    TVNCustomPushButton* m_pBtnTest = nullptr;
    TVNCustomLineWidget* m_pLine = nullptr;
    YdParamChangeCallback m_pCallback = nullptr;
    void* m_pCallbackOwner = nullptr;
    int m_nModuleId = -1;
    // The camera the window is opened for (that of the card it opens from, else the current one):
    // it runs on, and puts back, that camera only, whatever becomes current while it is up.
    int m_cameraIndex = -1;
    bool m_bIdle = true;
    bool m_bBuilt = false;
    bool m_bFinished = false;
};
