#pragma once

#include <QPointer>

#include <functional>

#include "IYdListen.h"
#include "TVNCustomWidget.h"
#include "YdBoundCamera.h"

class QVBoxLayout;
class OutputBaseWidget;
class OutputInfoWidget;
class TVNCustomCheckBox;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomPushButton;
class TVNCustomSliderSpinBox;
struct EnumEntryList;

// The Output step of the editing wizard: the project-result logic, scheduled output, and the
// enables, status chips and editors of the save-image, format and IO output modules of the
// current camera. Every change is written to the camera at once: to the camera the page was last
// filled for (LoadOutputParams), whatever becomes current meanwhile.
class OutputMainWidget : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT
public:
    // Creates the editor of a module ("logic", "saveimage", "format") over the page, or null.
    using EditorFactory = std::function<OutputBaseWidget*(const QString& module, QWidget* page)>;

    explicit OutputMainWidget(QWidget* parent = nullptr);
    ~OutputMainWidget() override;

    // Reads the current camera's output settings into the page (each time the step is shown).
    void LoadOutputParams();
    void RetranslateUi();
    // Replaces the editors' factory; the default makes the logic, save-image and format editors.
    void SetEditorFactory(EditorFactory factory);

    // Text of a LogicType entry: the name map's list for its symbolic name (Chinese second),
    // else the camera's display name, else the symbolic name.
    static QString LogicEntryText(const QMap<QString, QStringList>& names, const EnumEntryList& entries, int i,
                                  bool chinese);

    void notify(int messageId, void* param) override;

    TVNCustomComboBox* LogicCombo() const { return m_logicCombo; }
    TVNCustomCheckBox* ScheduledCheck() const { return m_scheduledCheck; }
    TVNCustomSliderSpinBox* DelayControl() const { return m_delay; }
    QWidget* SaveImageContainer() const { return m_saveImageBox; }
    TVNCustomCheckBox* SaveImageCheck() const { return m_saveImageCheck; }
    TVNCustomCheckBox* ToolResultsCheck() const { return m_formatCheck; }
    OutputInfoWidget* LogicChip() const { return m_logicChip; }
    OutputInfoWidget* SaveImageChip() const { return m_saveImageChip; }
    OutputInfoWidget* ToolResultsChip() const { return m_formatChip; }
    OutputInfoWidget* IOChip() const { return m_ioChip; }
    TVNCustomPushButton* LogicEdit() const { return m_logicEdit; }
    TVNCustomPushButton* SaveImageEdit() const { return m_saveImageEdit; }
    TVNCustomPushButton* ToolResultsEdit() const { return m_formatEdit; }
    TVNCustomPushButton* IOEdit() const { return m_ioEdit; }

signals:
    void SigModuleState(QString strModuleName, int nSingleStatus, int nSingleParamStatus, int nModuleResult);
    void SigShowIOSettingsWidget(int index);

public slots:
    void OnCbxSchemeResultChanged(int index);
    void OnBtnSchemeResultEditClick();
    void OnBtnSaveImageEditClick();
    void OnBtnOutputInfoEditClick();
    void OnBtnIOOutputEditClick();
    void OnSaveImageStateChanged(int nState);
    void OnOutputInfoStateChanged(int nState);
    void OnIOOutputStateChanged(int nState);
    void OnSigModuleState(QString strModuleName, int nSingleStatus, int nSingleParamStatus, int nModuleResult);
    void OnTimingoutStateChanged(int nState);
    void OnTimingoutTimeChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool CreateWidgets();
    void ConnectLogicCombo(bool on);
    void ConnectControls(bool on);
    void ShowLogicControls(int value);
    void RefreshLogicState();
    // Writes a module's enable; the chip shows NG when the camera refuses it.
    void WriteEnable(const QString& module, const QString& key, int nState, int* state, OutputInfoWidget* chip,
                     TVNCustomPushButton* edit, int unfinishedState);
    void RunEditor(const QString& module, int* state, OutputInfoWidget* chip);
    void SetDelayTooltip(qint64 minimum, qint64 maximum, qint64 step);

    QVBoxLayout* m_layout = nullptr;
    TVNCustomLabel* m_logicLabel = nullptr;
    TVNCustomComboBox* m_logicCombo = nullptr;
    OutputInfoWidget* m_logicChip = nullptr;
    TVNCustomPushButton* m_logicEdit = nullptr;
    TVNCustomLabel* m_scheduledLabel = nullptr;
    TVNCustomCheckBox* m_scheduledCheck = nullptr;
    TVNCustomLabel* m_delayLabel = nullptr;
    TVNCustomSliderSpinBox* m_delay = nullptr;
    QWidget* m_saveImageBox = nullptr;
    TVNCustomLabel* m_saveImageLabel = nullptr;
    TVNCustomCheckBox* m_saveImageCheck = nullptr;
    OutputInfoWidget* m_saveImageChip = nullptr;
    TVNCustomPushButton* m_saveImageEdit = nullptr;
    TVNCustomLabel* m_formatLabel = nullptr;
    TVNCustomCheckBox* m_formatCheck = nullptr;
    OutputInfoWidget* m_formatChip = nullptr;
    TVNCustomPushButton* m_formatEdit = nullptr;
    TVNCustomLabel* m_ioLabel = nullptr;
    TVNCustomPushButton* m_ioEdit = nullptr;
    OutputInfoWidget* m_ioChip = nullptr;
    int m_logicState = 0;
    int m_formatState = 0;
    QPointer<OutputBaseWidget> m_openEditor; // the editor running modally, if any
    int m_saveImageState = 0;
    int m_ioState = 4;
    bool m_listening = false;
    EditorFactory m_factory;
    YdBoundCamera m_camera;
};
