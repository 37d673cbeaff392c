#pragma once
#include <QWidget>

// Scheme editing page. Stand-in: an empty page with the calls and signals the central window uses.
class SchemeEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SchemeEditWidget(QWidget* parent = nullptr);
    void StartEdit(bool existingScheme);
    bool IsCameraStep() const;
    bool LastStartEditFlag() const { return m_lastStartFlag; }

signals:
    void SigRunScheme();
    void SigShowIOSettingsWidget(int index);

private:
    bool m_lastStartFlag = false;
};
