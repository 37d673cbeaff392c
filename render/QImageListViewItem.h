#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

#include <memory>

// One test image of the strip. The update worker fills it off the GUI thread, so it holds the
// thumbnail as a QImage; the pixmap is made on first paint (GUI thread only).
class QImageListViewItem
{
public:
    qint64 id = 0;
    QString indexText;
    QString name;       // key of every camera request
    QString dateText;
    QString typeText;
    int state = -1;     // 0 OK, 1 NG, other: not run
    QImage thumbnail;
    bool closeHover = false;
    int dropMarker = 0; // 0 none, 1 left edge, 2 right edge

    const QPixmap& Pixmap()
    {
        if (!m_pixmap)
            m_pixmap.reset(new QPixmap(QPixmap::fromImage(thumbnail)));
        return *m_pixmap;
    }

private:
    std::unique_ptr<QPixmap> m_pixmap;
};
