#pragma once

#include <QString>

#include "TVNCustomWidget.h"

class QFrame;
class TVNCustomLabel;
class TVNCustomPushButton;

// One cell of the Camera Management layout preview: the camera placed there (name and a
// "Stop Monitoring" button) or the empty-cell tip.
class CFrameLayoutOneWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    explicit CFrameLayoutOneWidget(QWidget* parent = nullptr);

    // -1 empties the cell (and forgets the name).
    void SetCameraID(int nCameraID);
    int GetCameraID() const { return m_cameraId; }
    void SetCameraName(const QString& name);
    QString GetCameraName() const { return m_cameraName; }
    // Icon and font sizes for that many cells; unknown divisions change nothing.
    void SetWindowDivision(int nDivision);
    void Retranslate();
    // The frame a drag shows on the cell it would drop onto.
    void SetHighlighted(bool on);
    bool IsHighlighted() const;
    // The cell's visible face, in the cell's coordinates (the rest is the gap to its neighbours).
    QRect FaceRect() const;

    TVNCustomPushButton* StopButton() const { return m_stopButton; }
    TVNCustomLabel* NameLabel() const { return m_nameLabel; }
    TVNCustomLabel* TipLabel() const { return m_tipLabel; }
    TVNCustomLabel* CameraIcon() const { return m_cameraIcon; }

public slots:
    void Reset();

private:
    void InitUI();
    void UpdateVisibleParts();

    int m_cameraId = -1;
    QString m_cameraName;
    TVNCustomWidget* m_frame = nullptr;
    TVNCustomLabel* m_cameraIcon = nullptr;
    TVNCustomLabel* m_nameLabel = nullptr;
    TVNCustomLabel* m_noCameraIcon = nullptr;
    TVNCustomLabel* m_tipLabel = nullptr;
    TVNCustomPushButton* m_stopButton = nullptr;
    TVNCustomWidget* m_content = nullptr;
    QFrame* m_highlight = nullptr;
};
