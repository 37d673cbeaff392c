/*
 * Declares the shared base of the two camera image pages: a QWidget holding the filter controls,
 * the image list view, the paging control, the selection check boxes, the delete and export
 * buttons and a preview, with worker threads for name queries and image operations. The
 * constructor is protected, so only derived pages or friends create one, and they fix its kind and
 * selection mode there. Selection is kept in several fields at once: the names picked on the page,
 * a flag for selection across all pages, the names on the current page, and a per-name map for all
 * pages. The public accessors hand out the child widgets, the threads and the search parameters so
 * that a test can drive the page as a person would.
 */
#pragma once

#include <QMap>
#include <QStringList>
#include <QWidget>

#include "YdControlTypes.h"

class ImgListView;
class ImgRecordStore;
class ImgUpdateThread;
class QHBoxLayout;
class QVBoxLayout;
class TVNCustomCalendar;
class TVNCustomCheckBox;
class TVNCustomComboBox;
class TVNCustomLabel;
class TVNCustomLineEdit;
class TVNCustomLineWidget;
class TVNCustomPagingCtrl;
class TVNCustomPushButton;
class YdImgOperateThread;
class YdImgPreviewWidget;

// Page of the camera's images of one kind (0 saved while running, 1 imported test images):
// filters, paging, selection on a page or across all pages, delete, export and preview.
class YdDeviceImgPageBase : public QWidget
{
    Q_OBJECT

public:
    // The derived pages pass one of these values to the constructor, and it is stored in m_nKind.
    enum Kind { Acquired = 0, Imported = 1 };
    // As a value in an unnamed enum, this is a compile-time int constant of ten million with no
    // storage of its own.
    enum { kAllImagesPageSize = 10000000 };

    ~YdDeviceImgPageBase() override;

    QStringList GetSelectedImages() const;
    void HideOperationControls();
    void RefreshDeviceImg(bool bShowNoData, bool bFirstPage);
    // Lists the first page as Search does, without the "No data." prompt for an empty result.
    void ListImages();
    // Inside the class this function hides the enum's name, so the type must be written as enum
    // Kind there; Acquired and Imported stay usable as values, and the int it returns compares
    // with them through the implicit enum conversion.
    int Kind() const { return m_nKind; }
    int SelectionMode() const { return m_nSelectionMode; }

    // parts a test drives as a person would
    ImgListView* ListView() const { return m_pImgListView; }
    TVNCustomPushButton* SearchButton() const { return m_pSearchBtn; }
    TVNCustomPushButton* ExtendButton() const { return m_pExtendBtn; }
    TVNCustomPushButton* DeleteButton() const { return m_pDeleteBtn; }
    TVNCustomPushButton* ExportButton() const { return m_pExportBtn; }
    TVNCustomCheckBox* SelectAllCheck() const { return m_pSelectAllCheck; }
    TVNCustomCheckBox* CurPageAllCheck() const { return m_pCurPageAllCheck; }
    TVNCustomLabel* SelectedCountLabel() const { return m_pSelectedCountLabel; }
    TVNCustomPagingCtrl* PagingCtrl() const { return m_pPagingCtrl; }
    TVNCustomLineEdit* KeywordEdit() const { return m_pKeywordEdit; }
    TVNCustomComboBox* ImgTypeCombo() const { return m_pImgTypeCombo; }
    TVNCustomComboBox* ResultTypeCombo() const { return m_pResultTypeCombo; }
    YdImgPreviewWidget* PreviewWidget() const { return m_pPreviewWidget; }
    ImgUpdateThread* NameQueryThread() const { return m_pNameQueryThread; }
    YdImgOperateThread* OperateThread() const { return m_pImgOperateThread; }
    // This returns a reference to the member itself, so it is valid only while the page lives and
    // it reflects later searches.
    const IMAGE_SEARCH_PARAMS& SearchParams() const { return m_searchParams; }
    int CurrentPage() const { return m_nCurPage; }

public slots:
    void OnCurrentPageChange(int nCurPage, int nPrePage);
    void OnPageNumberChange(int nPageNumber);
    void OnImgListViewDoubleClicked(const QPixmap& clickedPixmap);
    void OnImgListSelectChanged(const QStringList& selectedImgNameList);
    void OnSelectAllStateChanged(int state);
    void OnSelectCurPageAllStateChanged(int state);
    void OnSearchBtnClicked();
    void OnSigImgTotalNumChanged(int nImgTotalNum);
    void OnDeleteBtnClicked();
    void OnExportBtnClicked();
    void OnSigImgOperateThreadEnd(int nThreadType, bool bResult, QString strError);
    void OnSigImgUpdateFinished(bool bSuc, QString strErr);
    void OnBtnExtendClicked();
    void OnSigDeleteImageNum(int nDeletedImageNum);
    void OnImgViewItemClicked(const QString& strImgName, bool bSelect);
    void onEndGetImgDataThread(int nType, bool bResult, QString strError);

protected:
    // The kind and selection mode are given only here; no public setter for either is declared.
    YdDeviceImgPageBase(QWidget* parent, int selectionMode, int kind);
    void resizeEvent(QResizeEvent* event) override;

private:
    // Largest size of the preview (the thumbnails are made no larger).
    static constexpr int kPreviewWidth = 616;
    static constexpr int kPreviewHeight = 512;
    static constexpr int kFilterComboWidth = 88;

    bool Init();
    void PlacePreview();
    bool InitUI();
    bool InitLayout();
    bool InitConnections();
    void InitPageSizes();
    void StartSearch(bool promptNoData);
    void InitFilterEntries();
    bool ReadEnum(const char* feature, EnumEntryList* entries) const;
    QStringList GetAllSelectedImages() const;
    void QueryAllImgNames();
    void ApplyAllSelectionToPage();
    void UpdateCurPageAllCheckState();
    void UpdateSelectedCountLabel();
    void SetDelAndExportBtnState();
    void UncheckAfterDelete(bool* wasAll);
    const char* Feature(int which) const;

    // These two have no default initializer, so the constructor's arguments are their only source.
    int m_nKind;
    int m_nSelectionMode;
    TVNCustomLabel* m_pTimePeriodLabel = nullptr;
    TVNCustomCalendar* m_pCalendar = nullptr;
    TVNCustomLabel* m_pFormatLabel = nullptr;
    TVNCustomComboBox* m_pImgTypeCombo = nullptr;
    TVNCustomLabel* m_pNameLabel = nullptr;
    TVNCustomLineEdit* m_pKeywordEdit = nullptr;
    TVNCustomLabel* m_pStateTypeLabel = nullptr;
    TVNCustomComboBox* m_pResultTypeCombo = nullptr;
    TVNCustomPushButton* m_pSearchBtn = nullptr;
    TVNCustomPushButton* m_pExtendBtn = nullptr;
    ImgListView* m_pImgListView = nullptr;
    ImgRecordStore* m_pNameStore = nullptr;
    ImgUpdateThread* m_pNameQueryThread = nullptr;
    TVNCustomCheckBox* m_pSelectAllCheck = nullptr;
    TVNCustomLineWidget* m_pCheckSeparator = nullptr;
    TVNCustomCheckBox* m_pCurPageAllCheck = nullptr;
    TVNCustomLabel* m_pSelectedCountLabel = nullptr;
    TVNCustomPushButton* m_pDeleteBtn = nullptr;
    TVNCustomPushButton* m_pExportBtn = nullptr;
    TVNCustomPagingCtrl* m_pPagingCtrl = nullptr;
    TVNCustomLineWidget* m_pFilterSeparator = nullptr;
    QHBoxLayout* m_pFormatRowLayout = nullptr;
    // The period (after Extend) on a line of its own under the format's: beside it, it would make
    // the page wider than a small desktop's dialog.
    QWidget* m_pPeriodRow = nullptr;
    QHBoxLayout* m_pFilterRowLayout = nullptr;
    QHBoxLayout* m_pOperateRowLayout = nullptr;
    QVBoxLayout* m_pMainLayout = nullptr;
    int m_nPageSize = 20;
    // Pages are counted from 1, as this default and the paging slots' page numbers show.
    int m_nCurPage = 1;
    QStringList m_selectedImgNameList;
    YdImgOperateThread* m_pImgOperateThread = nullptr;
    QString m_strLastExportDir;
    QString m_strExportDir;
    IMAGE_SEARCH_PARAMS m_searchParams;
    YdImgPreviewWidget* m_pPreviewWidget = nullptr;
    // The image the preview shows, and the images of the delete under way.
    QString m_previewName;
    QStringList m_deletingNames;
    bool m_bExtended = false;
    int m_nDeletedImageNum = 0;
    // When this is set, the selection spans every page rather than just m_selectedImgNameList.
    bool m_bSelectAll = false;
    QStringList m_curPageImgNameList;
    // Holds the per-name selection for all pages; as a QMap it keeps each name once, ordered by
    // name.
    QMap<QString, bool> m_allImgSelectMap;
    bool m_bShowNoDataPrompt = true;
};
