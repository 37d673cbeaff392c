#pragma once

#include <QByteArray>
#include <QString>

// Tells whether the bytes of a JPEG, PNG or BMP hold the whole picture their header announces.
// The decoders take a cut file (a copy broken off, a download half done) without an error and
// fill the missing part with grey or black, so the structure is walked here before decoding:
// JPEG segments up to the end marker, PNG chunks up to IEND, the pixel rows of an uncompressed
// BMP. Other formats pass. Reads only the bytes given; any thread.
class PictureIntegrity
{
public:
    enum Verdict
    {
        Whole,       // every part is there (or the format is not one of the three)
        CutOff,      // the file ends before the picture does
        Broken,      // a part that must be there is malformed
    };

    static Verdict Check(const QByteArray& bytes);
    // The reason for the user (translated); empty for Whole.
    static QString Reason(Verdict verdict);

private:
    static Verdict CheckJpeg(const QByteArray& bytes);
    static Verdict CheckPng(const QByteArray& bytes);
    static Verdict CheckBmp(const QByteArray& bytes);
};
