#pragma once

#include <atomic>
#include <memory>

#include "TVNCustomMainWindow.h"

class QThread;
class TVNCustomComboBox;
class TVNCustomLabel;

// "Add Virtual Camera": picks a series and model of the virtual-camera plug-in and starts the
// virtual camera on a thread of its own under the loading dialog. While the start runs the dialog
// cannot be cancelled or closed; a dialog that goes all the same (the client's end) hands the
// start to the application, whose end waits for it within its bound, and the loading window goes
// when the start ends. Nothing here waits for the plug-in.
class YdAddVirtualDevWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdAddVirtualDevWidget(QWidget* parent = nullptr);
    ~YdAddVirtualDevWidget() override;

    bool IsStarted() const { return m_started; }
    // True from OK until the start's end has been handled here.
    bool IsStarting() const { return m_start != nullptr; }
    // The start's thread while it runs or its end is not handled yet (null otherwise).
    QThread* StartThread() const { return m_start; }
    QString GetModel() const;

    TVNCustomComboBox* SeriesCombo() const { return m_seriesCombo; }
    TVNCustomComboBox* ModelCombo() const { return m_modelCombo; }

    // Detail text of a start result; empty for success and unknown results.
    static QString ResultDetail(int result);

signals:
    void SigEndStartVirtualApp(int nErrorCode);

public slots:
    void OnDevSeriesChanged(int nIndex);
    void OnEndStartVirtualApp(int nErrorCode);
    // The start thread has ended: reports its result.
    void OnStartThreadEnded();
    void cOnOKClicked() override;
    void cOnCancelCliked() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void InitUi();
    void LoadModels();

    bool m_started = false;
    TVNCustomLabel* m_seriesLabel = nullptr;
    TVNCustomComboBox* m_seriesCombo = nullptr;
    TVNCustomLabel* m_modelLabel = nullptr;
    TVNCustomComboBox* m_modelCombo = nullptr;
    // What the start thread shares with the dialog; it outlives a dialog that goes first.
    struct StartState
    {
        std::atomic<int> result{0};
    };
    QThread* m_start = nullptr;
    std::shared_ptr<StartState> m_startState;
};
