#pragma once

#include <QPointer>
#include <functional>

#include "IYdListen.h"
#include "TVNCustomWidget.h"

class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;
class SchemeIndexDesWidget;
class TVNCustomPushButton;
class ToolApplicateWidget;
class YdEditStepWidget;

// The edit page: the current camera's scheme edited in four steps (camera, base image, tools,
// output), opened as far as the login role's rights allow. Finishing the last step asks the main
// window to run the scheme.
class SchemeEditWidget : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT

public:
    explicit SchemeEditWidget(QWidget* parent = nullptr);
    ~SchemeEditWidget() override;

    void StartEdit(bool askCamera);
    // True while the camera step is open (the image view shows the live image then).
    bool IsCameraStep() const { return m_nCurrentStep == 0; }
    int CurrentStep() const { return m_nCurrentStep; }
    // The output step's page, built elsewhere; onOpen runs each time the step opens (it loads the
    // page's parameters). Until a page is set the step shows an empty page.
    void SetOutputPage(QWidget* page, std::function<void()> onOpen = {});
    QWidget* OutputPage() const { return m_pOutputPage; }

    void notify(int messageId, void* param) override;

    YdEditStepWidget* StepBar() const { return m_pStepWidget; }
    SchemeIndexDesWidget* Caption() const { return m_pIndexDes; }
    ToolApplicateWidget* ToolsPage() const { return m_pToolApplicate; }
    QStackedWidget* Pages() const { return m_pStack; }
    TVNCustomPushButton* BackButton() const { return m_pBtnBack; }
    TVNCustomPushButton* NextButton() const { return m_pBtnNext; }

signals:
    void SigRunScheme();
    void SigShowIOSettingsWidget(int index);

public slots:
    void OnBtnBackClicked();
    void OnBtnNextClicked();
    void OnSigListChanged(int nIndex);
    void OnSigShowIOSettingsWidget(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void UpdateNavButtons();
    void UpdateNextButtonStyle();
    void RetranslateUi();
    // The page of a step; the plug-in pages are asked again each time (they are rebuilt per camera).
    // The step's page read again from the camera (the camera, base-image and tools steps).
    void ReadStepAgain(int step);
    QWidget* PageOfStep(int step);
    QWidget* MakeEmptyOutputPage();

    QHBoxLayout* m_pRootLayout = nullptr;
    QHBoxLayout* m_pButtonLayout = nullptr;
    QWidget* m_pButtonRow = nullptr;
    SchemeIndexDesWidget* m_pIndexDes = nullptr;
    YdEditStepWidget* m_pStepWidget = nullptr;
    QStackedWidget* m_pStack = nullptr;
    ToolApplicateWidget* m_pToolApplicate = nullptr;
    QPointer<QWidget> m_pOutputPage;
    QList<QPointer<QWidget>> m_pluginPages; // pages of the camera and base-image plug-ins we hold
    QWidget* m_pEmptyOutputPage = nullptr;
    std::function<void()> m_fnOutputOpened;
    TVNCustomPushButton* m_pBtnBack = nullptr;
    TVNCustomPushButton* m_pBtnNext = nullptr;
    int m_nCurrentStep = 0;
};
