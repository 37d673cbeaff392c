#pragma once

#include <QString>

#include "TVNCustomWidget.h"

class QFrame;
class TVNCustomLabel;
class TVNCustomPushButton;

// One cell of the Camera Management layout preview: the camera placed there (name and a
// "Stop Monitoring" button), a bound camera that is not logged in (its name, a tip and the same
// button), or the empty-cell tip.
class CFrameLayoutOneWidget : public TVNCustomWidget
{
    Q_OBJECT

public:
    explicit CFrameLayoutOneWidget(QWidget* parent = nullptr);

    // -1 empties the cell (and forgets the name). Any camera index forgets the bound key.
    void SetCameraID(int nCameraID);
    int GetCameraID() const { return m_cameraId; }
    // The key of the camera in the cell; for a camera that is not logged in the cell keeps its
    // binding by this key alone.
    void SetCameraKey(const QString& key);
    QString GetCameraKey() const { return m_cameraKey; }
    // A bound camera that is not logged in: no camera index, its key and the name to show.
    void SetAbsentCamera(const QString& key, const QString& name);
    bool HoldsAbsentCamera() const { return m_cameraId == -1 && !m_cameraKey.isEmpty(); }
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
    void UpdateTip();

    int m_cameraId = -1;
    QString m_cameraKey;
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
