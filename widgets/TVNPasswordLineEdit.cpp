/*
 * Adds an eye button to the base line edit's horizontal layout and keeps typed text clear of it
 * with a 62-pixel right text margin. Each click on the eye toggles between hidden and shown text
 * and switches the eye's icon set to match. Hiding the field resets it to hidden echo and empties
 * it. Margin, validator and password echo are set up only when the base provides a QHBoxLayout;
 * m_ownMargins records that, so the constructor and resizeEvent reapply the margin only then.
 */
#include "TVNPasswordLineEdit.h"

#include <QtGui/QRegExpValidator>
#include <QtWidgets/QHBoxLayout>

#include "TVNCustomPushButton.h"

TVNPasswordLineEdit::TVNPasswordLineEdit(QWidget* parent, int style)
    : TVNCustomLineEdit(parent, style)
{
    m_eye = new TVNCustomPushButton(this, 0);
    m_eye->setCursor(Qt::ArrowCursor);
    m_eye->cSetParentClassName(metaObject()->className());
    connect(m_eye, &QPushButton::clicked, this, &TVNPasswordLineEdit::onbtnClicked);

    // Without a horizontal layout from the base, the eye is not placed, and neither validator nor
    // password echo is set.
    if (QHBoxLayout* row = qobject_cast<QHBoxLayout*>(layout())) {
        row->setContentsMargins(0, 0, 12, 0);
        row->addWidget(m_eye, 0, Qt::AlignRight | Qt::AlignVCenter);
        setLayout(row);
        m_ownMargins = true;
        setTextMargins(10, 2, 62, 2);
        // Characters outside the class are refused as they are typed; the validator is parented to
        // the field.
        setValidator(new QRegExpValidator(QRegExp("[a-zA-Z0-9$@$!%*#_~?&]{15}"), this));
        setEchoMode(QLineEdit::Password);
    }

    cSetEnableSearchButton(false);
    // No context menu and no input method, so input-method composition never reaches the field.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Starts with the closed eye, matching Password echo.
    SetHiddenIcons();
    // Set again after the kit setup calls, so the margins end as the eye needs them.
    if (m_ownMargins)
        setTextMargins(10, 2, 62, 2);
}

TVNPasswordLineEdit::~TVNPasswordLineEdit() = default;

void TVNPasswordLineEdit::SetHiddenIcons()
{
    // The eye alone, without a push button's pale box, which would make it read as switched off.
    m_eye->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/ic_see_close_gery_normal.png"),
                            QStringLiteral(":/Client/VextraClient/ic_see_close_grey_hover.png"),
                            QStringLiteral(":/Client/VextraClient/ic_see_close_grey_hover.png"),
                            QStringLiteral(":/Client/VextraClient/ic_see_close_gery_disable.png")});
}

void TVNPasswordLineEdit::SetShownIcons()
{
    m_eye->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/ic_see_grey_normal.png"),
                            QStringLiteral(":/Client/VextraClient/ic_see_grey_hover.png"),
                            QStringLiteral(":/Client/VextraClient/ic_see_grey_hover.png"),
                            QStringLiteral(":/Client/VextraClient/ic_see_grey_disable.png")});
}

void TVNPasswordLineEdit::onbtnClicked()
{
    // Echo mode and icon set always flip together, so the open eye shows only while the text is
    // readable.
    if (echoMode() == QLineEdit::Password) {
        setEchoMode(QLineEdit::Normal);
        SetShownIcons();
    } else {
        setEchoMode(QLineEdit::Password);
        SetHiddenIcons();
    }
    update();
}

void TVNPasswordLineEdit::focusInEvent(QFocusEvent* event)
{
    // The signal goes out before the base handles the focus change.
    emit sigFocusIn();
    TVNCustomLineEdit::focusInEvent(event);
}

void TVNPasswordLineEdit::focusOutEvent(QFocusEvent* event)
{
    emit sigFocusOut();
    QLineEdit::focusOutEvent(event);
}

void TVNPasswordLineEdit::hideEvent(QHideEvent* event)
{
    // A password never stays readable or filled in once its field goes away.
    setEchoMode(QLineEdit::Password);
    SetHiddenIcons();
    // Clearing emits textChanged, so listeners see the field go empty.
    clear();
    update();
    TVNCustomLineEdit::hideEvent(event);
}

void TVNPasswordLineEdit::resizeEvent(QResizeEvent* event)
{
    TVNCustomLineEdit::resizeEvent(event);
    // The kit recomputes the margins from its layout; typed text must stay clear of the eye.
    if (m_ownMargins)
        setTextMargins(10, 2, 62, 2);
}

void TVNPasswordLineEdit::setVisible(bool visible)
{
    // When shown, the eye follows m_eyeVisible; the null check guards m_eye.
    if (visible && m_eye)
        m_eye->setVisible(m_eyeVisible);
    TVNCustomLineEdit::setVisible(visible);
}
