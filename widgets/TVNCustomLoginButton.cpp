/*
 * Paints a login button whose text and background image are worked out by FaceFor. They depend on
 * whether the button offers logging in (its user data), whether it is hovered and whether it is
 * enabled. paintEvent passes only a changed face image to cSetBackgroundImage and caches it in
 * m_faceImage. A style sheet set from outside the kit bypasses all of this and paints a plain push
 * button.
 */
#include "TVNCustomLoginButton.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionButton>

TVNCustomLoginButton::TVNCustomLoginButton(QWidget* parent)
    : QPushButton(parent)
    , TVNCustomObject(this, QString(), "Default")
    , TVNCustomQssHelper(this)
{
    cSetBackgroundImage(kDisabledImage, 3);
}


void TVNCustomLoginButton::FaceFor(bool logInOffered, bool hovered, bool enabled, QString* text, QString* image)
{
    // Offering login and not hovered gives no text and the arrow image; hovered gives "Log In" and
    // no image. Offering logout gives "Log Out" and no image either way.
    if (hovered) {
        *text = logInOffered ? tr("Log In") : tr("Log Out");
        *image = QString();
    } else {
        *text = logInOffered ? QString() : tr("Log Out");
        *image = logInOffered ? QString(kArrowImage) : QString();
    }
    if (!enabled)
        *text = QString();   // the disabled image shows
}

void TVNCustomLoginButton::CurrentFace(QString* text, QString* image) const
{
    FaceFor(cUserData().toBool(), underMouse(), isEnabled(), text, image);
}

void TVNCustomLoginButton::paintEvent(QPaintEvent* event)
{
    // The kit writes its own style values as the widget's style sheet; only a sheet set by
    // somebody else counts as the button's own.
    const QString sheet = styleSheet();
    if (!sheet.isEmpty() && sheet != cStyleSheet()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    QString text;
    QString image;
    CurrentFace(&text, &image);
    // The comparison with m_faceImage means cSetBackgroundImage is called only when hover or the
    // user data changes the face, not on every repaint.
    if (image != m_faceImage) {
        m_faceImage = image;
        cSetBackgroundImage(image, 0);
    }
    option.text = text;
    QPainter painter(this);
    cDrawWidget(&painter, rect(), &option);
}
