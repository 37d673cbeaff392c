#pragma once
#include <QImage>
#include <QMainWindow>
#include <QVariant>
#include "YdControlTypes.h"

class QStackedWidget;
class SchemeEditWidget;
class SchemeRunWidget;
class YfRenderWidget;

// Body of the main window: the run and edit pages stacked on the left, the image view on the
// right. The main window reaches the pages only through these operations.
class YdCentralWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum { RunPageWidth = 494 };

    explicit YdCentralWindow(QWidget* parent = nullptr);
    ~YdCentralWindow() override;

    bool Init();

    void ShowRunPage(bool restoreRenderMode, bool stopOnCamera);
    void ShowEditPage(bool fromCreate);

    void SyncRunStatus(bool resetCounters);
    void ApplyStartMode();
    void ResumeRun(const DEVICE_RUNTIME_INFO* info);
    void ShowCameraLastFrame();
    void ResetRunPage(bool resetCamera);
    void StopRunning();
    void RefreshRunPage();
    void UpdateSchemeName();
    // True only while the edit page is the page shown; its step is kept while it is not.
    bool IsEditPageShown() const;
    bool IsEditAtCameraStep();

    QStackedWidget* PageStack() const { return m_stack; }
    SchemeRunWidget* RunPage() const { return m_runPage; }
    SchemeEditWidget* EditPage() const { return m_editPage; }
    YfRenderWidget* RenderWidget() const { return m_render; }

public slots:
    void OnImageUpdated(QImage image, QImage maskImage, QVariant vecResult);
    void OnSigRunOnce();
    void OnSigShowIOSettingsWidget(int nIndex);

signals:
    void SigEditScheme();
    void SigRunScheme();
    void SigShowIOSettingsWidget(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

    // Steps of Init, each false on failure; virtual so a test can fail one.
    virtual bool CreatePages();
    virtual bool InitLayout();
    virtual bool InitConnections();

private:
    QStackedWidget* m_stack = nullptr;
    SchemeRunWidget* m_runPage = nullptr;
    SchemeEditWidget* m_editPage = nullptr;
    YfRenderWidget* m_render = nullptr;
};
