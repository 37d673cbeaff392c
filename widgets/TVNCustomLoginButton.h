#pragma once

#include <QtWidgets/QPushButton>

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

// Round login button: an arrow while it offers Log In, "Log In" under the mouse, "Log Out" while
// it offers Log Out. What it offers is its user data (true = Log In), set by the login panel.
class TVNCustomLoginButton : public QPushButton, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    explicit TVNCustomLoginButton(QWidget* parent = nullptr);

    static constexpr const char* kArrowImage = ":/Client/VextraClient/ic_loginarrow_normal.png";
    static constexpr const char* kDisabledImage = ":/Client/VextraClient/ic_loginarrow_disable.png";

    // Text and normal-state image the face shows in a state; the image is empty for none.
    static void FaceFor(bool logInOffered, bool hovered, bool enabled, QString* text, QString* image);
    // The face for the button's present state (mouse over it or not).
    void CurrentFace(QString* text, QString* image) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_faceImage;
};
