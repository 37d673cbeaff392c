#pragma once

#include "TVNCustomMainWindow.h"

class QVBoxLayout;
class TVNCustomLabel;

// The modal "About" window: logo, program version, client version with build date and camera SDK
// version.
class QAboutDlg : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    explicit QAboutDlg(QWidget* parent = nullptr);

    // Client version number shown in the version line.
    static constexpr const char* kVersion = "7.2.4";

    // Compiler date text ("May  7 2024") as yyyyMMdd; empty when it has an unexpected shape.
    static QString BuildDate(const QString& compilerDate);
    // "SDK:V<version>" from the camera SDK, empty when the SDK gives no camera interface.
    static QString SdkVersionText();
    // "V<version> build<date>(<sdk>)".
    static QString VersionLine(const QString& buildDate, const QString& sdkText);

    QString VersionLineText() const;
    QString ProgramVersionText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitContent();
    void Retranslate();

    TVNCustomLabel* m_lblLogo = nullptr;
    TVNCustomLabel* m_lblHeading = nullptr;
    TVNCustomLabel* m_lblProgramVersion = nullptr;
    TVNCustomLabel* m_lblVersionLine = nullptr;
    TVNCustomLabel* m_lblNotice = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
