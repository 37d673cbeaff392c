#pragma once

#include "TVNCustomMainWindow.h"

class TVNCustomCheckBox;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomLineEdit;
class TVNCustomPushButton;
class TVNCustomSpinBox;

// "System Settings": automatic start, camera start mode and how tool results are drawn. OK stores
// the values in the client settings and updates the autostart entry; Cancel discards them.
class SystemSettingDlg : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    explicit SystemSettingDlg(QWidget* parent = nullptr);

    // Name of the autostart entry and the program it starts: the running program.
    static QString AutoStartName();
    static QString AutoStartProgram();
    // Creates or removes the autostart entry; an entry already naming the program is not rewritten.
    // False with the reason when the entry could not be written or removed.
    static bool ApplyAutoStart(bool enable, QString* reason = nullptr);
    // The entry is there and starts this client (its launcher or the program itself).
    static bool AutoStartIsSet();
    // The entry is a file the client wrote and nobody changed since; false without one.
    static bool AutoStartIsOwn();

    TVNCustomCheckBox* AutoStartBox() const { return m_chkAutoStart; }
    TVNCustomComboBox* StartModeBox() const { return m_cmbStartMode; }
    TVNCustomPushButton* ResetButton() const { return m_btnReset; }
    TVNCustomLineEdit* OKColorEdit() const { return m_editOKColor; }
    TVNCustomLineEdit* NGColorEdit() const { return m_editNGColor; }
    TVNCustomSpinBox* FontSizeBox() const { return m_spinFontSize; }
    TVNCustomSpinBox* TransparencyBox() const { return m_spinTransparency; }

public slots:
    void cOnOKClicked() override;
    void OnResetBtnClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TVNCustomLabel* MakeLabel(const QString& text, bool heading);
    // Before the entry is replaced or removed at the user's change: one the client did not
    // write (by hand, another program's, one the desktop changed) only when the user says so.
    bool ConfirmAutoStartChange(bool enable);
    void PickColor(TVNCustomLineEdit* field, TVNCustomLineEdit* other);

    TVNCustomLabel* m_lblBasic = nullptr;
    TVNCustomLabel* m_lblAutoStart = nullptr;
    TVNCustomCheckBox* m_chkAutoStart = nullptr;
    // What Auto Launch showed as the dialog opened: an OK acts on the entry only when it changed.
    bool m_autoStartShown = false;
    TVNCustomLabel* m_lblStartMode = nullptr;
    TVNCustomComboBox* m_cmbStartMode = nullptr;
    TVNCustomLabel* m_lblResultDisplay = nullptr;
    TVNCustomPushButton* m_btnReset = nullptr;
    TVNCustomLabel* m_lblOKColor = nullptr;
    TVNCustomLineEdit* m_editOKColor = nullptr;
    TVNCustomLabel* m_lblNGColor = nullptr;
    TVNCustomLineEdit* m_editNGColor = nullptr;
    TVNCustomLabel* m_lblFontSize = nullptr;
    TVNCustomSpinBox* m_spinFontSize = nullptr;
    TVNCustomLabel* m_lblTransparency = nullptr;
    TVNCustomSpinBox* m_spinTransparency = nullptr;
};
