#pragma once

#include "YdControlTypes.h"
#include "YdResultTypes.h"

#include <QImage>
#include <QVariant>

// What a camera's result callback delivers, turned into what the image view takes
// (YfRenderWidget::UpdateImage): the frame decoded once, the mask overlay of that camera and the
// result as a variant. Called on the plug-in's callback thread; the arguments are only valid
// during the call, the outputs are the caller's own.
class ResultFrame
{
public:
    QImage image;
    QImage mask;
    QVariant result;
    // The frame shown already, once more at full size (a picture made for a zoom was shown):
    // its result has been taken.
    bool again = false;
    // What the submitter marked the frame with (the run page: the current camera's turn it came
    // in), carried unchanged.
    quint64 source = 0;

    // False when the frame is missing or does not decode (the result is still taken).
    bool FromCallback(int cameraIndex, const FrameInfo* frame, const SOLUTION_RESULT* solution, const void* maskData);
};

Q_DECLARE_METATYPE(ResultFrame)
