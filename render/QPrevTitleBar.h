#pragma once
#include "IYdListen.h"
#include "TVNCustomWidget.h"

class BarOverflowButton;
class CRunStateWidget;
class CSaveSettingButton;
class TVNCustomLabel;
class TVNCustomPushButton;
class TVNCustomSwitchButton;

// Strip above the image: zoom controls, and either the image-source switch with the saving
// buttons (main window, mode 0) or an OK/NG badge with two run buttons (multi-camera cell).
class QPrevTitleBar : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT

public:
    explicit QPrevTitleBar(int mode, QWidget* parent = nullptr);
    ~QPrevTitleBar() override;

    void SetRunState(int state);
    TVNCustomPushButton* GetRunButton() const { return m_run; }
    TVNCustomPushButton* GetRunOnceButton() const { return m_runOnce; }
    void SetZoomPercent(unsigned percent);
    // No picture, no zoom: the figure's placeholder.
    void ClearZoomPercent();
    void SetZoomButtonsDisabled(bool zoomInDisabled, bool zoomOutDisabled);
    void SetFitState(bool actualSize);
    void SetSchematicButtonVisible(bool visible);
    TVNCustomPushButton* SchematicButton() const { return m_schematic; }
    void ShowModeLabel(bool show);
    void SetModeLabelText(bool baseImage);
    void UpdateSaveButton();

    void notify(int messageId, void* param) override;

    // For the view's tests and the multi-camera cell.
    TVNCustomPushButton* ZoomInButton() const { return m_zoomIn; }
    TVNCustomPushButton* ZoomOutButton() const { return m_zoomOut; }
    TVNCustomPushButton* FitButton() const { return m_fit; }
    TVNCustomPushButton* SaveButton() const { return m_save; }
    CSaveSettingButton* SaveSettingButton() const { return m_saveSetting; }
    TVNCustomSwitchButton* RenderModeSwitch() const { return m_switch; }
    TVNCustomLabel* ModeLabel() const { return m_modeLabel; }
    BarOverflowButton* OverflowButton() const { return m_more; }
    QString ZoomText() const;
    bool IsActualSize() const { return m_actualSize; }
    int RunState() const;

signals:
    void SigZoomIn();
    void SigZoomOut();
    void SigFitToWindow(bool bFitToWindow);
    void SigShowSchematic(int nBtnPosX);

public slots:
    void OnBtnFitToWindow();
    void OnRenderModeChanged(int nIndex);
    void OnSaveBtnClicked();
    void OnSchematicBtnClicked();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Retranslate();
    // A narrow view drops the zoom percentage, then the fit button, before anything overlaps; the
    // buttons dropped stay in the overflow menu.
    void FitToWidth();
    // Where the bar has no room for the zoom figure, the zoom buttons' tool tips (and their
    // entries in the More menu) give it.
    void ShowZoomFigure();
    void ShowFitLook();

    int m_mode;
    TVNCustomSwitchButton* m_switch = nullptr;
    TVNCustomLabel* m_modeLabel = nullptr;
    bool m_baseImage = false;
    TVNCustomPushButton* m_save = nullptr;
    CSaveSettingButton* m_saveSetting = nullptr;
    TVNCustomPushButton* m_schematic = nullptr;
    TVNCustomPushButton* m_zoomIn = nullptr;
    TVNCustomPushButton* m_zoomOut = nullptr;
    TVNCustomPushButton* m_fit = nullptr;
    TVNCustomLabel* m_zoomLabel = nullptr;
    BarOverflowButton* m_more = nullptr;
    QList<QWidget*> m_zoomDashes;
    QString m_zoomFigure;   // "45%"; empty while there is no picture
    bool m_saveWanted = true;   // the save buttons belong to the run view only
    bool m_actualSize = false;
    CRunStateWidget* m_badge = nullptr;
    TVNCustomPushButton* m_runOnce = nullptr;
    TVNCustomPushButton* m_run = nullptr;
};
