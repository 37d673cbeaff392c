#pragma once

#include <QWidget>

class QDataExportProcess;
class QHBoxLayout;
class QVBoxLayout;
class TVNCustomCheckBox;
class TVNCustomFolderSelectWidget;
class TVNCustomLabel;

// The "Data Export" page: switches the current camera's run-data CSV export on or off and picks
// its folder. The setting is saved when the box is ticked or cleared and taken up at the camera's
// next login.
class YdDataExportWidget : public QWidget
{
    Q_OBJECT

public:
    explicit YdDataExportWidget(QWidget* parent = nullptr);
    ~YdDataExportWidget() override;

    // After a successful login: applies the camera's stored setting, creating its process.
    static void InitDataExportProc(const QString& key);

    QDataExportProcess* Process() const { return m_process; }
    TVNCustomCheckBox* ExportCheckBox() const { return m_exportCheckBox; }
    TVNCustomFolderSelectWidget* FolderSelector() const { return m_folderSelector; }
    TVNCustomLabel* ErrorLabel() const { return m_errorLabel; }

public slots:
    void onCheckBoxStateChanged(int nState);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void OnExportError(const QString& error);
    void OnExportResumed(int lost);

private:
    bool Build();
    void Retranslate();
    // The failure under way and the results lost since the export was switched on; empty when none.
    QString ErrorText() const;
    // The export settings of the page's camera into the client settings; save writes the file.
    void StoreSettings(bool save);

    TVNCustomLabel* m_pathLabel = nullptr;
    TVNCustomFolderSelectWidget* m_folderSelector = nullptr;
    TVNCustomLabel* m_exportLabel = nullptr;
    TVNCustomCheckBox* m_exportCheckBox = nullptr;
    TVNCustomLabel* m_titleLabel = nullptr;
    TVNCustomLabel* m_errorLabel = nullptr;    // the latest failed write, so it is not silent
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_pathRow = nullptr;
    QHBoxLayout* m_exportRow = nullptr;
    QDataExportProcess* m_process = nullptr;
};
