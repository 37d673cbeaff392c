#pragma once

#include <QImage>
#include <QSize>

// A picture made for the size it is drawn at: fewer pixels than the picture it stands for, so
// the view copies it 1:1 instead of scaling a full-size picture on every paint. It carries the
// size of the full picture (coordinates, zoom and shapes follow that size) and whether the mask
// overlay is already blended into its pixels. Any thread.
class PLXDrawnPicture
{
public:
    // Pixels a picture of that size covers at that zoom.
    static QSize Size(const QSize& full, double zoom);
    // Marks a picture of its own (a shared one would be copied by the write).
    static void Mark(QImage* picture, const QSize& full, bool maskBlended);
    // The size of the picture it stands for: its own size when it carries no mark.
    static QSize FullSize(const QImage& picture);
    static bool MaskBlended(const QImage& picture);
};
