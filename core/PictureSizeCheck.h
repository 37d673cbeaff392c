#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// Reads a picture's size from its header before anything is decoded: a small file may hold a
// picture of billions of pixels, and decoding it would take the memory of the whole client with
// every running camera. Any thread.
class PictureSizeCheck
{
public:
    // Whatever the camera, a picture of up to 4096 x 4096 pixels may be decoded; a larger one
    // only when the camera's own image is at least a quarter of it.
    static constexpr qint64 kFloorPixels = 4096LL * 4096LL;
    static constexpr int kCameraFactor = 4;

    enum Verdict
    {
        Fits,        // may be decoded
        TooLarge,    // far above the camera's size: refused
        Unreadable,  // no picture the decoders know (damaged, empty, another format)
        Damaged,     // a size that fits, but the bytes do not hold the whole picture (PictureIntegrity)
    };

    // The reason given for bytes that are no picture.
    static QString DamagedText();
    // Most pixels a picture may have for a camera of width x height (0 or less: size unknown).
    static qint64 MaxPixels(int cameraWidth, int cameraHeight);
    // The verdict for encoded bytes, the picture's size into size (when read) and the reason for
    // the user into error (translated).
    static Verdict Check(const QByteArray& bytes, int cameraWidth, int cameraHeight, QSize* size = nullptr,
                         QString* error = nullptr);
};
