/*
 * Builds the grid cell for a bound camera that is not logged in: a centred column of picture,
 * name, the translated "Not logged in." state and an optional reason, held between two stretches
 * so the group sits in the middle of the cell. The setters only change label text, tool tip,
 * pixmap and the reason's visibility, and the state text is set again on each language change.
 */
#include "YdMultiAbsentCell.h"

#include <QEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "TVNCustomLabel.h"

YdMultiAbsentCell::YdMultiAbsentCell(const QString& key, QWidget* parent)
    : TVNCustomWidget(parent)
    , m_key(key)
{
    setObjectName(QStringLiteral("MultiAbsentCell"));
    // The grid paints the cell's ground beneath.
    setAttribute(Qt::WA_TranslucentBackground);
    m_picture = new TVNCustomLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    m_name = new TVNCustomLabel(this);
    m_name->setObjectName(QStringLiteral("AbsentCameraName"));
    m_name->cSetFontSize(14, 0);
    m_name->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MultiCameraClient_OneRender_CameraName_Text"), 0);
    m_state = new TVNCustomLabel(this);
    m_state->setObjectName(QStringLiteral("AbsentCameraState"));
    m_state->cSetFontSize(12, 0);
    m_state->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MultiSquare_Text"), 0);
    m_reason = new TVNCustomLabel(this);
    m_reason->setObjectName(QStringLiteral("AbsentCameraReason"));
    m_reason->cSetFontSize(12, 0);
    m_reason->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_MultiSquare_Text"), 0);
    m_reason->setWordWrap(true);
    // The reason starts hidden; SetReason shows it only once it gets a non-empty text.
    m_reason->hide();
    for (TVNCustomLabel* label : {m_name, m_state, m_reason}) {
        label->setAlignment(Qt::AlignCenter);
        // A long name or reason wraps or is cut by the cell, never widens it.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    column->addStretch();
    column->addWidget(m_picture);
    column->addWidget(m_name);
    column->addWidget(m_state);
    column->addWidget(m_reason);
    column->addStretch();
    // Fills the state label at once, so it is not blank until the first language change.
    Retranslate();
}

void YdMultiAbsentCell::SetCameraName(const QString& name)
{
    m_name->setText(name);
    // The tool tip keeps the whole name readable when the ignored size policy lets the cell cut
    // it.
    m_name->setToolTip(name);
}

void YdMultiAbsentCell::SetReason(const QString& reason)
{
    m_reason->setText(reason);
    // An empty reason hides the label, so no blank wrapped line is left under the state.
    m_reason->setVisible(!reason.isEmpty());
}

void YdMultiAbsentCell::SetPicture(const QString& picture)
{
    // A path that does not load gives a null pixmap, which leaves the picture empty.
    m_picture->setPixmap(QPixmap(picture));
}

void YdMultiAbsentCell::Retranslate()
{
    m_state->setText(tr("Not logged in."));
}

void YdMultiAbsentCell::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    // The event still goes on to the base class after the texts are renewed.
    TVNCustomWidget::changeEvent(event);
}
