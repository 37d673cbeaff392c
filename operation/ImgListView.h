#pragma once

#include <QItemSelection>
#include <QListView>
#include <QMap>
#include <QPixmap>

#include "YdControlTypes.h"

class ImgListViewModel;
class ImgRecordStore;
class ImgUpdateThread;

// Thumbnail grid of one page of the camera's images (kind 0 saved, 1 test images). Owns the
// records, their model and the worker that fills them.
class ImgListView : public QListView
{
    Q_OBJECT

public:
    ImgListView(QWidget* parent, int nType, int selectionMode);
    ~ImgListView() override;

    void SearchImg(const IMAGE_SEARCH_PARAMS* params);
    void SetSelectAll(bool bSelectAll);
    void SetImgSelectState(const QMap<QString, bool>& states);
    QStringList GetAllImgNames() const;
    int GetImgCount() const;
    ImgUpdateThread* Worker() const { return m_pWorker; }
    ImgRecordStore* Store() const { return m_pStore; }
    // Name of the image last double-clicked (the one a preview shows).
    QString DoubleClickedName() const { return m_doubleClickedName; }

signals:
    void SigSelectChange(QStringList selectedImgNameList);
    void SigDoubleClicked(QPixmap clckedPixmap);
    void SigImgTotalNumChanged(int nImgTotalNum);
    void SigImgUpdateFinished(bool bSuc, QString strErr);
    void SigItemClicked(QString strImgName, bool bSelect);

public slots:
    void onClearImg();
    void onEndUpdateThread(int nType, bool bResult, QString strError);
    void onSelectChange(const QItemSelection& selected, const QItemSelection& deselected);
    void onDoubleClicked(const QModelIndex& index);
    void onClicked(const QModelIndex& index);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_bSelectAll = false;
    // The selection before the last press: a double click (a preview) gives it back.
    QItemSelection m_beforePress;
    QString m_doubleClickedName;
    ImgListViewModel* m_pModel;
    ImgRecordStore* m_pStore;
    ImgUpdateThread* m_pWorker;
};
