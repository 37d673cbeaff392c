#pragma once

#include "TVNCustomWidget.h"

class QLabel;
class QMovie;
class TVNCustomPushButton;

// An animated drawing hint: plays its animation once and closes; the close button ends it early.
class YdROIInfoWidget : public TVNCustomWidget
{
    Q_OBJECT
public:
    explicit YdROIInfoWidget(QWidget* parent);

    void SetGif(const QString& path);
    void Start();
    int FrameCount() const { return m_frameCount; }

public slots:
    void OnSigBtnClose();
    void OnFrameChanged(int frameNumber);

private:
    TVNCustomPushButton* m_close = nullptr;
    QLabel* m_label = nullptr;
    QMovie* m_movie = nullptr;
    int m_frameCount = 0;
};
