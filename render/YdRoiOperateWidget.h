#pragma once

#include "TVNCustomWidget.h"

class TVNCustomPushButton;

// A dark bar with "Finish" and "Cancel" pinned to the view's top-left corner while the image ROI
// of the camera settings is drawn.
class YdRoiOperateWidget : public TVNCustomWidget
{
    Q_OBJECT
public:
    explicit YdRoiOperateWidget(QWidget* parent);
    ~YdRoiOperateWidget() override;

    void SetImageSize(int width, int height);
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }

signals:
    void sigAction(int nAction); // 0 Finish, 1 Cancel

public slots:
    void onBtnClicked();
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Retranslate();
    void Pin();

    QWidget* m_parent;
    TVNCustomPushButton* m_finish = nullptr;
    TVNCustomPushButton* m_cancel = nullptr;
    int m_imageWidth = 1;
    int m_imageHeight = 1;
};
