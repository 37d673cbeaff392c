#pragma once

#include <QString>

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"

class TVNCustomLabel;
class TVNCustomPushButton;

// Dark frame of an output-module editor bound to one camera module by name: title, the editor's
// content, Cancel/Close and (for "logic" and "format") OK. Runs as a dialog of its own.
class OutputEditorFrame : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT

public:
    OutputEditorFrame(QWidget* parent, const QString& moduleName);
    ~OutputEditorFrame() override;

    // Builds the frame around content; false (nothing built) for a null content.
    bool SetContentWidget(QWidget* content);
    void SetTitle(const QString& title);
    QString Title() const;
    QString ModuleName() const { return m_moduleName; }
    QWidget* ContentWidget() const { return m_content; }
    TVNCustomPushButton* OkButton() const { return m_okButton; }
    TVNCustomPushButton* CloseButton() const { return m_closeButton; }

    // 1 no test result, 2 abnormal, 3 normal.
    int GetTestState() const { return m_testState; }
    // 0 unfinished (or no camera), 1 finished, 2/3 the test state when there is one.
    int GetModuleState();

    // Writes the editor's pending settings; true when written or nothing to write.
    virtual bool ApplySettings() { return true; }

    void notify(int messageId, void* param) override;

public slots:
    virtual void onOKClicked();
    void onCloseClicked();

protected:
    void changeEvent(QEvent* event) override;
    void RetranslateFrame();
    // Leaves the module: no current module, and the scheme runs on the base image again.
    void ReturnToBaseImageRun();

private:
    bool WritesOnOk() const;

    QString m_moduleName;
    TVNCustomLabel* m_title = nullptr;
    TVNCustomPushButton* m_okButton = nullptr;
    TVNCustomPushButton* m_closeButton = nullptr;
    QWidget* m_content = nullptr;
    int m_testState = 1;
};
