#pragma once

#include <QPointer>

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"
#include "YdBoundCamera.h"

class TVNCustomLabel;
class TVNCustomLineWidget;
class TVNCustomPushButton;
class YdReadNotice;

// Common frame of the output-module editors: title, close, Test Run / Stop Run, the Normal /
// Abnormal status of the edited module's runs, OK and Cancel (or Close). It lies over the editing
// wizard (the grandparent of the widget that opens it) instead of opening a window of its own.
// It edits the scheme of the camera current when it opens, and writes there only.
class OutputBaseWidget : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT
public:
    // Test states: no result yet, the last test run failed, the last test run passed.
    enum TestState { TestNone = 1, TestNG = 2, TestOK = 3 };

    OutputBaseWidget(QWidget* parent, const QString& moduleName);
    ~OutputBaseWidget() override;

    bool SetContentWidget(QWidget* content);
    void SetTitle(const QString& title);
    QString Title() const;
    void RetranslateUi();
    int GetTestState() const { return m_testState; }
    // State for the Output page's chip: 2 / 3 after a test run here, else 1 finished, 0 not.
    virtual int GetModuleState();
    // Writes the editor's pending settings; true when written or nothing to write.
    virtual bool ApplySettings();

    QString ModuleName() const { return m_moduleName; }
    // The camera whose scheme the editor edits.
    const YdBoundCamera& Camera() const { return m_camera; }
    bool IsTestIdle() const { return m_testIdle; }
    QWidget* HostArea() const { return m_hostArea; }
    TVNCustomPushButton* OkButton() const { return m_okButton; }
    TVNCustomPushButton* CloseButton() const { return m_cancelButton; }
    TVNCustomPushButton* CrossButton() const { return m_closeButton; }
    TVNCustomPushButton* TestRunButton() const { return m_testButton; }
    TVNCustomLabel* StatusLabel() const { return m_statusLabel; }
    // The line that says what the editor could not read from the camera, left of its buttons.
    YdReadNotice* ReadNotice() const { return m_notice; }

    void notify(int messageId, void* param) override;

signals:
    void SigTestStatus(bool ok);

public slots:
    virtual void onOKClicked();
    void onCloseClicked();
    void onTestRunClicked();
    void onSigTestStatus(bool bOK);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Leaves the editor after a successful write: back to the base-image run, accepted.
    void FinishAccepted();

private:
    const YdBoundCamera m_camera;
    bool CreateWidgets();
    void FitGeometry();
    void ShowTestButton();
    void FitTestButton();

    TVNCustomLabel* m_titleLabel = nullptr;
    TVNCustomLineWidget* m_line = nullptr;
    TVNCustomPushButton* m_closeButton = nullptr;
    TVNCustomPushButton* m_okButton = nullptr;
    TVNCustomPushButton* m_cancelButton = nullptr;
    TVNCustomPushButton* m_testButton = nullptr;
    TVNCustomLabel* m_statusLabel = nullptr;
    YdReadNotice* m_notice = nullptr;
    QWidget* m_mainWindow = nullptr;
    QPointer<QWidget> m_hostArea;
    QPointer<QWidget> m_content;
    bool m_testIdle = true;
    bool m_lastTestStatus = false;
    QString m_moduleName;
    int m_testState = TestNone;
    bool m_listening = false;
};
