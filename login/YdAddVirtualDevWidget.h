#pragma once

#include <atomic>
#include <thread>

#include "TVNCustomMainWindow.h"

class TVNCustomComboBox;
class TVNCustomLabel;

// "Add Virtual Camera": picks a series and model of the virtual-camera plug-in and starts the
// virtual camera on a thread of its own under the loading dialog. While the start runs the dialog
// cannot be cancelled or closed, and it waits for the start before it goes.
class YdAddVirtualDevWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdAddVirtualDevWidget(QWidget* parent = nullptr);
    ~YdAddVirtualDevWidget() override;

    bool IsStarted() const { return m_started; }
    // True from OK until the start's end has been handled here.
    bool IsStarting() const { return m_start.joinable(); }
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
    // The start thread has ended: joins it and reports its result.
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
    std::thread m_start;
    std::atomic<bool> m_startRunning{false}; // the start thread is in the plug-in
    int m_startResult = 0; // written by the start thread, read after joining it
};
