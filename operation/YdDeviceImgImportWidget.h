#pragma once

#include <QStringList>

#include "TVNCustomMainWindow.h"

class QVBoxLayout;
class YdDeviceImgWidget;
class YdDeviceTestImgWidget;

// Modal picker of images kept on the current camera, listed as soon as it shows.
//   page 0: the images the camera saved while running; page 1: its test images.
//   selectionMode 1: one image; 2: any number, with "Select All" across pages.
// Usage: construct, exec(); when exec() returns 1, GetSelectedImages() gives the chosen names
// (across pages in name order after "Select All", else those selected on the shown page).
class YdDeviceImgImportWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    YdDeviceImgImportWidget(QWidget* parent, int selectionMode, int page);
    ~YdDeviceImgImportWidget() override;

    QStringList GetSelectedImages() const;
    YdDeviceImgWidget* AcquiredPage() const { return m_pAcquiredPage; }
    YdDeviceTestImgWidget* ImportedPage() const { return m_pImportedPage; }

    // OK: refused with a warning while nothing is selected.
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool InitPages();
    bool InitLayout();
    void DeletePages();
    void Retranslate();

    int m_nPage;
    int m_nSelectionMode;
    YdDeviceImgWidget* m_pAcquiredPage = nullptr;
    YdDeviceTestImgWidget* m_pImportedPage = nullptr;
    QVBoxLayout* m_pPagesLayout = nullptr;
    bool m_bListed = false;
};
