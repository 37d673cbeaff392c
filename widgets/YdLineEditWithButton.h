#pragma once

#include <QtWidgets/QLineEdit>

#include "TVNCustomObject.h"

class TVNCustomPushButton;

// Line edit with a small push button built into its right end.
class YdLineEditWithButton : public QLineEdit, public TVNCustomObject
{
    Q_OBJECT
public:
    explicit YdLineEditWithButton(QWidget* parent = nullptr);

    void SetButtonText(const QString& text);
    TVNCustomPushButton* RightButton() const { return m_button; }

signals:
    void cSigRightBtnClicked();

private:
    TVNCustomPushButton* m_button = nullptr;
};
