#pragma once

#include "IYdListen.h"
#include "TVNCustomWidget.h"
#include "YdResultTypes.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <functional>
#include <memory>
#include <QPointer>
#include <QVariant>

class IYdDeviceControl;
class ImportTestImageThread;
class QImageManagerWidget;
class PLXRenderWidget;
class QAction;
class QPrevStatusBar;
class QPrevTitleBar;
class TVNCustomMenu;
class QTimer;
class YdFileAccessProgressWidget;
class YdFileAccessThread;
class YdHisrogramGrphic;
class YdROIInfoWidget;
class YdRoiOperateWidget;
class YdWriteTicket;

namespace YdParseUIXml {
class ParamNode;
}

// The image pane: a render widget with the frames of a camera, the result shapes of the scheme's
// tools on the result layer and the result mask, between a title bar (zoom, saving) and a status
// bar (costs, mouse position). Mode 0 is the main window's view, mode 1 a multi-camera cell; one
// hidden paint-only instance paints results into the pictures the device-control plug-in saves.
// The main window's view also carries the test-image strip and acts on the bus's messages.
class YfRenderWidget : public TVNCustomWidget, public IYdListen
{
    Q_OBJECT

public:
    static constexpr int kResultLayer = 4097;

    YfRenderWidget(int nMode, QWidget* parent = nullptr, bool bPaintOnly = false);
    ~YfRenderWidget() override;

    void SetCameraIndex(int index) { m_cameraIndex = index; }
    int CameraIndex() const { return m_cameraIndex; }
    QPrevTitleBar* GetTitleBar() const { return m_titleBar; }
    QPrevStatusBar* GetStatusBar() const { return m_statusBar; }
    PLXRenderWidget* GetRenderWidget() const { return m_render; }
    static YfRenderWidget* GetResultPainter();

    // A frame with its mask and its SOLUTION_RESULT (GUI thread).
    void UpdateImage(const QImage& image, const QImage& maskImage, const QVariant& vecResult);
    void ClearDisplay();
    // The shown frame's results go (shapes, verdict badge, mask, costs); its picture stays.
    void ClearResults();
    // Redraws the result layer from a result (GUI thread, or the painter's caller).
    void UpdateResult(const SOLUTION_RESULT* result);
    // Paints the result over a copy of the image into a picture file (through a temporary
    // file), by the painter's rules: every marked module, the scheme badge. Any thread: no
    // widget is touched; calls are serialised.
    bool PaintResultToFile(const QString& path, const QImage& image, const SOLUTION_RESULT* result);

    IYdDeviceControl* GetBoundDevice() const;
    // The index GetBoundDevice looks up.
    int BoundCameraIndex() const;
    QImage CurrentImage() const;
    const SOLUTION_RESULT& CurrentResult() const { return m_result; }
    int Mode() const { return m_mode; }
    // The central window may squeeze the view to nothing beside the run page.
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    // 1 frames shown, -1 held back.
    void SetDisplayState(int state) { m_displayState = state; }
    int DisplayState() const { return m_displayState; }

    // Bus messages (registered first, level 0). A multi-camera cell only ever shows frames.
    void notify(int messageId, void* param) override;
    void OnRenderModeChanged(bool switchCamera);
    void OnCurrentModuleChanged();
    void OnToolEditorOpened();

    // Test images of the bound camera; the strip follows what the camera did.
    QImageManagerWidget* GetImageManager() const { return m_imageManager; }
    ImportTestImageThread* GetImportThread() const { return m_import; }
    bool SetTestImageMode(bool on);
    void SetCurRunIndex(int index);
    bool DeleteTestImage(int index);
    bool ClearTestImages();
    bool ImportTestImage(const QString& path);
    bool ImportTestImagesFromPC(const QStringList& paths);
    bool ImportTestImagesFromCamera(const QStringList& names);
    bool TestImagesLoaded() const { return m_testImagesLoaded; }
    // Modal progress of a base image sent from the PC, polled every 200 ms.
    void ShowFileAccessProgress(int importing);
    YdFileAccessProgressWidget* FileAccessProgress() const { return m_fileProgress; }

    // ROI editing. Owners: 0 base-image page, 1 tool editor, 2 camera settings, -1 nothing.
    int EditLayerOf(const YdParseUIXml::ParamNode* node, int* styleOut) const;
    void SetShapeStyleForLayer(int layer, int style);
    void StartRoiEdit(int owner, YdParseUIXml::ParamNode* node);
    void DrawExistROI(int owner, YdParseUIXml::ParamNode* node);
    // Ends the edit and clears `layer` (-1: every edit layer).
    void ResetRoiEdit(int layer);
    YdHisrogramGrphic* GetHistogram() const { return m_histogram; }
    YdROIInfoWidget* GetRoiHint() const { return m_roiHint; }
    YdRoiOperateWidget* GetRoiOperate() const { return m_roiOperate; }
    TVNCustomWidget* GetSchematic() const { return m_schematic; }
    // Base-image page action 7: a picture of the PC becomes the base image.
    void SelectLocalBaseImage(YdParseUIXml::ParamNode* node);
    // Shows the named drawing animation, or hides it when it is showing.
    void ToggleDrawingHint(const QString& name);
    // The camera settings' focus area: its square on layer 4103, and the point a click took.
    void DrawFocusArea(YdParseUIXml::ParamNode* node);
    void TakeFocusPoint();
    int RoiEditOwner() const { return m_roiOwner; }
    YdParseUIXml::ParamNode* RoiEditNode() const { return m_roiNode; }

    // Actions of the pages that edit on the image.
    void ExecToolBoxAction(unsigned action, YdParseUIXml::ParamNode* node);
    // A tool editor went: by its Close (the user's, action 6), or another way (its window seen to
    // close or go; its run left to whoever ended it).
    void EndToolEditing(bool closedByUser);
    void ExecBaseImageAction(int action, YdParseUIXml::ParamNode* node);
    void ExecCamSettingAction(int action, YdParseUIXml::ParamNode* node);
    // Owner 3: the position-correction dialog of a branch.
    void ExecBranchAction(int action, YdParseUIXml::ParamNode* node);
    // One of the images the camera saved while running becomes the base image.
    void ImportBaseImageFromAcquired(YdParseUIXml::ParamNode* node);

    // What the view needs of pages built above it, filled in by the main window:
    // the parameter page of the open position-correction dialog (null when none is open) ...
    using ParamPageSource = std::function<QWidget*()>;
    static void SetBranchParamPageSource(const ParamPageSource& source);
    // ... and the picker of the camera's images (purpose 1 one image, 2 several; page 0 saved
    // images, 1 test images), answering 1 when names were chosen.
    using CameraImagePicker = std::function<int(QWidget* parent, int purpose, int page, QStringList* names)>;
    static void SetCameraImagePicker(const CameraImagePicker& picker);
    // Callback forms for the plug-ins (user: the view; a null view does nothing).
    static void OnToolBoxAction(unsigned action, YdParseUIXml::ParamNode* node, void* view);
    static void OnBaseImagePageAction(int action, void* node, void* view);
    static void OnCamSettingPageAction(int action, void* node, void* view);
    static void OnBranchAction(int action, void* node, void* view);

signals:
    void SigRunOnce();

public slots:
    void OnSigZoomIn();
    void OnSigZoomOut();
    void OnSigFitToWindow(bool bFitToWindow);
    void OnSigMouseInImagePosChanged(QPoint point);
    void OnDeleteShape();
    // The schematic of the line and edge tools, under the title bar's button at nBtnPosX.
    void OnShowSchematic(int nBtnPosX);
    void OnDrawShapeDone(int nShapeType, int nIndex);
    void OnROIOperateAction(int nAction);
    void OnImageROIFinish();
    void OnImageROICancel();
    void OnSigImportTestImage(QString strName, QImage img);
    void OnSigImportTestImageErr(QString strError);
    // Marks the test image at that position (from 1) with a scheme result (0 OK, else NG), for
    // every result of a test-image run: pictures reach the view through the latest-frame
    // hand-over, which drops those the screen did not take, so the marks come their own way.
    void MarkTestImage(int position, int schemeResult);
    void OnSigFileAccessThreadStart(int nThreadType);
    void OnSigFileAccessThreadEnd(int nThreadType, bool bResult, QString strError);
    void OnUpdateFileAccessProgress();
    void OnFileAccessProgress(qint64 total, qint64 current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetDisplayImage(const QImage& image);
    void UpdateZoomState();
    bool IsCoderecog(IYdDeviceControl* device) const;
    QWidget* OwnerHandle(int owner) const;
    void ApplyToOwner();
    void RefreshImageRoiParam(YdParseUIXml::ParamNode* node);
    // The camera settings' page shows the node as the camera holds it, writing nothing (an edit
    // cancelled, or one that took no region).
    void ShowImageRoiParam(YdParseUIXml::ParamNode* node);
    // After every new picture: the image ROI's rectangle drawn before a picture of its recorded
    // size was shown is marked as made for the picture and drawn again once such a picture is.
    void RefreshImageRoiRect();
    void AdjustNode(int owner, YdParseUIXml::ParamNode* node);
    void ClearRoi(YdParseUIXml::ParamNode* node);
    void StopMouseDrawing();
    void TakeSearchShapes(int nShapeType, int layer);
    void TakeRegionShapes(int nShapeType, int nIndex, int layer, int& count);
    bool ConfirmSetBaseImage();
    void SetRoiNode(int owner, YdParseUIXml::ParamNode* node);
    bool RoiNodeAlive() const;
    // Layers a page drew on are cleared when the page hides or goes, and its edit ends.
    void WatchEditPage(int owner, int layer);
    void EndPageEdit(QObject* page, bool gone);
    // Actions 20, 21, 23, 25: the shown image becomes a model, template or collection image.
    void UseCurrentImage(unsigned action, YdParseUIXml::ParamNode* node);
    // The images of a learning tool's gallery, picked among the camera's saved images (page 0)
    // or its test images (page 1).
    void ImportGalleryImages(int page, YdParseUIXml::ParamNode* node);
    // ROI edit reset on every layer, result layer, mask and image emptied.
    void EmptyView();
    bool StartImport(int mode, const QString& path, const QStringList& list);
    // The tools of the current camera unticked in Result Display, read from the tool box when
    // the choice, the scheme or the camera may have changed.
    QSet<int> HiddenResults();
    // The open tool editor gets the result items of its tool from a frame's result.
    void ShowResultInToolEditor(const SOLUTION_RESULT& result);

    int m_cameraIndex = -1;
    int m_displayState = 1;
    QPrevTitleBar* m_titleBar = nullptr;
    PLXRenderWidget* m_render = nullptr;
    QPrevStatusBar* m_statusBar = nullptr;
    QImageManagerWidget* m_imageManager = nullptr;
    ImportTestImageThread* m_import = nullptr;
    bool m_testImagesLoaded = false;
    // The test-image mode each camera had before the client switched it, while that switch is
    // held to put back (YdCameraPutBack).
    QHash<int, bool> m_foundTestImageMode;
    bool m_listening = false;
    int m_imageWidth = 1;
    int m_imageHeight = 1;
    bool m_paintOnly;
    SOLUTION_RESULT m_result;
    int m_mode;
    TVNCustomMenu* m_menu = nullptr;
    QAction* m_deleteAction = nullptr;
    YdHisrogramGrphic* m_histogram = nullptr;
    YdFileAccessThread* m_fileAccess = nullptr;
    YdFileAccessProgressWidget* m_fileProgress = nullptr;
    QTimer* m_progressTimer = nullptr;
    YdROIInfoWidget* m_roiHint = nullptr;
    YdRoiOperateWidget* m_roiOperate = nullptr;
    int m_roiOwner = -1;
    YdParseUIXml::ParamNode* m_roiNode = nullptr;
    // The page that owns m_roiNode, when it had one: once it is gone the node is too.
    QPointer<QWidget> m_roiPage;
    bool m_roiPaged = false;
    // The scheme the region's page was showing when its editing began: the shape drawn is for it.
    std::shared_ptr<YdWriteTicket> m_roiTicket;
    QHash<QObject*, QSet<int>> m_pageLayers;
    TVNCustomWidget* m_schematic = nullptr;
    bool m_resultChoiceStale = true;
    int m_resultChoiceCamera = -1;
};
