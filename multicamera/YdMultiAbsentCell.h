#pragma once

#include <QString>

#include "TVNCustomWidget.h"

class TVNCustomLabel;

// What a cell of the monitoring grid shows for a bound camera that is not logged in: the camera's
// name, "Not logged in." and, when its automatic login failed, why.
class YdMultiAbsentCell : public TVNCustomWidget
{
    Q_OBJECT

public:
    YdMultiAbsentCell(const QString& key, QWidget* parent = nullptr);

    QString GetCameraKey() const { return m_key; }
    void SetCameraName(const QString& name);
    // Empty: not logged in, nothing went wrong.
    void SetReason(const QString& reason);
    // The picture of the grid's empty cells for this division.
    void SetPicture(const QString& picture);

    TVNCustomLabel* NameLabel() const { return m_name; }
    TVNCustomLabel* StateLabel() const { return m_state; }
    TVNCustomLabel* ReasonLabel() const { return m_reason; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QString m_key;
    TVNCustomLabel* m_picture = nullptr;
    TVNCustomLabel* m_name = nullptr;
    TVNCustomLabel* m_state = nullptr;
    TVNCustomLabel* m_reason = nullptr;
};
