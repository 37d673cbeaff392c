/*
 * Shows a hint animation in a fixed 260×180 label, with a close button laid over its top-right
 * corner. SetGif loads the file and records its frame count, and Start plays it. The widget stops
 * and closes after the last frame, or earlier on the close button.
 */
#include "YdROIInfoWidget.h"

#include "TVNCustomPushButton.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

YdROIInfoWidget::YdROIInfoWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    setObjectName(QStringLiteral("YdROIInfoWidget"));
    setFixedSize(260, 180);
    m_movie = new QMovie(this);
    m_movie->setCacheMode(QMovie::CacheAll);
    m_label = new QLabel(this);
    m_label->setFixedSize(260, 180);
    m_label->setMovie(m_movie);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_label);
    m_close = new TVNCustomPushButton(this);
    m_close->setObjectName(QStringLiteral("btnCloseHint"));
    m_close->setFixedSize(24, 24);
    const QString pressed = QStringLiteral(":/Client/VextraClient/icon_topbar_close_click.png");
    m_close->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/icon_topbar_close_normal.png"), pressed, pressed});
    // The button sits outside the layout at a fixed point over the label, and raise() keeps it
    // above the label.
    m_close->move(228, 16);
    m_close->raise();
    connect(m_close, &QPushButton::clicked, this, &YdROIInfoWidget::OnSigBtnClose);
    connect(m_movie, &QMovie::frameChanged, this, &YdROIInfoWidget::OnFrameChanged);
    hide();
}

void YdROIInfoWidget::SetGif(const QString& path)
{
    if (m_movie->state() == QMovie::Running)
        m_movie->stop();
    m_movie->setFileName(path);
    // When the format reports no frame count (0), no frame matches in OnFrameChanged, and playback
    // ends only through the close button.
    m_frameCount = m_movie->frameCount();
}

void YdROIInfoWidget::Start()
{
    m_movie->start();
}

void YdROIInfoWidget::OnSigBtnClose()
{
    if (m_movie->state() == QMovie::Running)
        m_movie->stop();
    close();
}

void YdROIInfoWidget::OnFrameChanged(int frameNumber)
{
    // One pass only.
    if (frameNumber + 1 == m_frameCount) {
        m_movie->stop();
        close();
    }
}
