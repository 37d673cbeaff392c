#pragma once

#include "SchemeInfo.h"
#include "TVNCustomWidget.h"

class TVNCustomLabel;
class TVNCustomPushButton;

// One scheme of the camera as a card: base image, name, creation time, the Edit/Copy/Export/
// Delete buttons, the auto-switch summary and the Switch button. Deleting is the one thing the
// card does on the camera itself; every other click becomes a signal.
class SchemeExhibitWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 346;
    static constexpr int kHeight = 179;

    // nCameraIndex -1 = current camera; nMode 1 (opened from a multi-camera cell) keeps only
    // the Switch button. Throws std::bad_alloc when the card cannot be built.
    SchemeExhibitWidget(int nCameraIndex, const SCHEME_INFO& info, int nMode, QWidget* parent = nullptr);

    // New base image, creation time and switch settings; the name stays.
    void UpdateSchemeInfo(const SCHEME_INFO& info);
    void SetCurrentScheme(bool current);
    void UpdatePermissions();
    void SetSchemeSwitchParams(const SCHEME_SWITCH_PARAMS& params);

    QString GetSchemeName() const { return m_info.strSchemeName; }
    const SCHEME_INFO& GetSchemeInfo() const { return m_info; }
    // Text of the auto-switch button in full (the button shows it elided).
    QString GetSwitchSummary() const;

signals:
    void SigSwitchScheme(QString strSchemeName);
    void SigDeleteScheme(QString strSchemeName);
    void SigEditScheme(QString strSchemeName, bool bIsNeedSwitch);
    void SigCopyScheme(QString strSchemeName);
    void SigSetSchemeSwitchParams(QString strSchemeName, SCHEME_SWITCH_PARAMS stSwitchParams);
    void SigExportScheme(QString strSchemeName);

public slots:
    void OnBtnEditClicked();
    void OnBtnCopyClicked();
    void OnBtnExportClicked();
    void OnBtnDeleteClicked();
    void OnBtnSwitchSchemeClicked();
    void OnBtnTriggerSettingClicked();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool Init();
    void RetranslateUi();
    void UpdateBaseImage();
    void UpdateSummary();
    void UpdateCurrentStyle();
    void UpdateDeleteEnabled();

    const int m_cameraIndex;
    const int m_mode;
    SCHEME_INFO m_info;
    bool m_current = false;
    bool m_mayManage = true;  // the role may copy, export and delete schemes

    TVNCustomLabel* m_image = nullptr;
    TVNCustomLabel* m_name = nullptr;
    TVNCustomLabel* m_time = nullptr;
    TVNCustomPushButton* m_edit = nullptr;
    TVNCustomPushButton* m_copy = nullptr;
    TVNCustomPushButton* m_export = nullptr;
    TVNCustomPushButton* m_delete = nullptr;
    TVNCustomPushButton* m_trigger = nullptr;
    TVNCustomPushButton* m_switch = nullptr;
};
