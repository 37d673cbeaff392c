#pragma once

#include <QtCore/QMap>
#include <QtCore/QRect>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include "YdResultTypes.h"
#include "YdSimExport.h"
#include "YdSimScheme.h"

// Cumulative statistics of one module since the last counter reset.
struct YdSimModuleStats
{
    qint64 okNum = 0;
    qint64 ngNum = 0;
    QMap<qint64, qint64> bins;   // bin start -> count
    qint64 binWidth = 0;         // of the bins above; 0 before the first value
};

// Inspection of one frame: a result per module of the scheme by the tool's judge type, judged
// against the limits of its limit features, branches, and the scheme result by its logic. A tool's
// value depends on the picture and the tool alone: it lies inside the tool's factory OK range on
// about nine pictures in ten and always on the factory base image (the factory settings were made
// on it), so a limit the user narrows fails the pictures outside it. A still picture (base image,
// test image) gives the same values on every run; camera frames differ.
class YDSIM_EXPORT YdSimResultBuilder
{
public:
    struct Input
    {
        YdSimScheme scheme;
        qint64 frameNo = 0;
        quint32 seed = 0;
        bool still = false;          // a stored picture: its values follow from its bytes
        quint32 pictureKey = 0;      // of a still picture
        bool setUpOn = false;        // the picture the factory settings were made on: every tool passes them
        int testRunPos = 0;          // 1-based test-image position, 0 camera images
        int lastModuleId = -1;       // single-module run: modules after it are not executed
        QVector<QRect> objects;      // object boxes in camera pixels
        int width = 1280;
        int height = 960;
        QString receivedString;      // last string received by a protocol (branch judge kind 1)
    };
    struct Mask
    {
        int moduleId = 0;
        int objectIndex = 0;
        QRect box;                   // where the tool found its object, in camera pixels
    };
    struct Output
    {
        SOLUTION_RESULT result;      // counters and distributions not yet filled
        bool ok = true;
        QVector<Mask> masks;
    };

    static Output Build(const Input& in);
    // Adds the frame to the statistics and fills the distributions and counters of the result.
    static void Account(SOLUTION_RESULT* result, QMap<int, YdSimModuleStats>* stats, qint64 total, qint64 ng);

    // Value of a module feature, its catalogue default when never written.
    static QVariant ModuleValue(const YdSimModule& module, const QString& feature);
    // Scheme result of the logic rule over the executed tool results (module id -> OK).
    static bool SchemeOk(const YdSimScheme& scheme, const QVector<QPair<int, bool>>& toolResults);
    // Whether the "iomodule" sets its output line for a frame of that result (enabled, and the
    // condition OK, NG or always holds), and whether "saveimage" keeps the picture (enabled, and
    // all, OK or NG pictures).
    static bool DrivesOutput(const YdSimModule& io, bool ok);
    static bool SavesImage(const YdSimModule& save, bool ok);
    // Width of a distribution bin of a tool (at most 64 bins over the feature range).
    static qint64 BinWidth(const YdSimModule& module);
    // Width of a count tool's bins: one count per bin while 64 bins reach past its upper limit
    // (NG counts lie up to 3 above it), wider only for larger limits.
    static qint64 CountBinWidth(qint64 limitHigh);
    // Key of a stored picture's bytes (the same bytes, the same key in every run of the program).
    static quint32 PictureKey(const QByteArray& bytes);
};
