#pragma once

#include <QtCore/QFutureWatcher>

#include "TVNCustomMainWindow.h"

class TVNCustomComboBox;
class TVNCustomLabel;

// "Add Virtual Camera": picks a series and model of the virtual-camera plug-in and starts the
// virtual camera on a pool thread under the loading dialog. While the start runs the dialog
// cannot be cancelled or closed, and it waits for the start before it goes.
class YdAddVirtualDevWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdAddVirtualDevWidget(QWidget* parent = nullptr);
    ~YdAddVirtualDevWidget() override;

    bool IsStarted() const { return m_started; }
    bool IsStarting() const { return m_start.isRunning(); }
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
    QFutureWatcher<int> m_start;
};
