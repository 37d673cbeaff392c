/*
 * Shows the test-image strip under a toolbar with a counter and buttons to add files, add a
 * folder, import from the camera and clear. The buttons never change the list themselves: they
 * check names and paths, then broadcast requests through YdListenManager, and counts come back
 * through list-view signals and the messages handled in notify. m_count holds the image total and
 * m_nCurIndex the 1-based run position, with 0 meaning none; the counter shows them as
 * (current/total). A row click only restarts a single-shot 600 ms timer, and the run position is
 * broadcast when it fires.
 */
#include "QImageManagerWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <new>

#include "QImageListView.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "YdAnswerGuard.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {

// A function-local static shared by every widget; it stays empty until SetCameraImagePicker, and
// OnCameraImportBtn does nothing while it is empty.
QImageManagerWidget::CameraImagePicker& Picker()
{
    static QImageManagerWidget::CameraImagePicker picker;
    return picker;
}

constexpr int kMaxNameChars = 128;
constexpr int kMaxPathBytes = 256;

// Names go to the camera as at most 128 bytes of UTF-8: a longer one would be cut to another name.
bool NameTooLong(const QString& name)
{
    // The byte count can exceed the character count: 50 characters of three UTF-8 bytes each make
    // 150 bytes, which is too long.
    return name.size() > kMaxNameChars || name.toUtf8().size() > kMaxNameChars;
}

} // namespace

void QImageManagerWidget::SetCameraImagePicker(const CameraImagePicker& picker)
{
    Picker() = picker;
}

QImageManagerWidget::QImageManagerWidget(QWidget* parent)
    : TVNCustomWidget(parent)
{
    setObjectName(QStringLiteral("QImageManagerWidget"));
    m_counterText = QStringLiteral("(0/0)");
    // Short-circuits, so a false from any step skips the later ones and throws std::bad_alloc out
    // of the constructor.
    if (!InitWidgets() || !InitLayout() || !InitConnections())
        throw std::bad_alloc();
    setFixedHeight(121);
    cSetBackgroundColor(TVNCustom::hasDataBaseColor(QStringLiteral("TVN_DB_COLOR_Color_ImgManager_Bg"))
                            ? QStringLiteral("TVN_DB_COLOR_Color_ImgManager_Bg")
                            : QStringLiteral("#2E3034"));
    // Registers notify as a listener; the destructor removes it again.
    YdListenManager::Instance()->AddListener(this, 1);
}

QImageManagerWidget::~QImageManagerWidget()
{
    YdListenManager::Instance()->RemoveListener(this);
}

bool QImageManagerWidget::InitWidgets()
{
    m_counter = new TVNCustomLabel(this);
    m_counter->cSetFontColor(QStringLiteral("#FFFFFF"));
    m_counter->cSetFontSize(14);
    m_counter->setFixedSize(150, 22);

    struct Button
    {
        TVNCustomPushButton** slot;
        const char* icon;
        const char* objectName;
    };
    const Button buttons[] = {
        {&m_addImage, "ic_Imageadd", "AddImage"},
        {&m_addFolder, "ic_pcimport", "AddFolder"},
        {&m_cameraImport, "ic_cameraimport", "ImportFromCamera"},
        {&m_clear, "ic_delete", "ClearImage"},
    };
    for (const Button& b : buttons) {
        auto* button = new TVNCustomPushButton(this);
        button->setObjectName(QString::fromLatin1(b.objectName));
        // The first arg fills %1 and leaves %2, which each later arg fills, e.g.
        // ic_delete_normal.png.
        const QString base = QStringLiteral(":/Client/VextraClient/%1_%2.png").arg(QString::fromLatin1(b.icon));
        button->cSetBackgroundImage(base.arg(QStringLiteral("normal")), 0);
        // Button states 1 and 2 both use the click image.
        button->cSetBackgroundImage(base.arg(QStringLiteral("click")), 1);
        button->cSetBackgroundImage(base.arg(QStringLiteral("click")), 2);
        button->cSetBackgroundImage(base.arg(QStringLiteral("disable")), 3);
        // the bar's own colour behind the line icons
        for (int state = 0; state < 4; ++state) {
            button->cSetAttributeValue(QStringLiteral("background-color"), QStringLiteral("transparent"), state);
            button->cSetAttributeValue(QStringLiteral("border"), QStringLiteral("none"), state);
        }
        button->setFixedSize(32, 32);
        *b.slot = button;
    }
    // Hidden for device model types 2 and 3, here and again at each camera login.
    m_cameraImport->setVisible(CameraImportAllowed());
    m_clear->setEnabled(false);

    m_listView = new QImageListView(this);
    m_listView->setFixedHeight(112);
    m_topBar = new TVNCustomWidget(this);
    m_topBar->setFixedHeight(30);

    m_runOnceTimer.setParent(this);
    m_runOnceTimer.setInterval(600);
    // start() on a running single-shot timer restarts it, so only the last of quick clicks fires.
    m_runOnceTimer.setSingleShot(true);
    Retranslate();
    return true;
}

bool QImageManagerWidget::InitLayout()
{
    m_topRow = new QHBoxLayout(m_topBar);
    m_topRow->setContentsMargins(0, 0, 0, 0);
    m_topRow->setSpacing(0);
    m_topRow->addSpacing(12);
    m_topRow->addWidget(m_counter);
    m_topRow->addStretch();
    m_topRow->addWidget(m_addImage);
    m_topRow->addSpacing(6);
    m_topRow->addWidget(m_addFolder);
    m_topRow->addSpacing(6);
    m_topRow->addWidget(m_cameraImport);
    m_topRow->addSpacing(6);
    m_topRow->addWidget(m_clear);
    m_topRow->addSpacing(16);

    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(4, 0, 4, 0);
    listRow->addWidget(m_listView);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_topBar);
    m_column->addLayout(listRow);
    return true;
}

bool QImageManagerWidget::InitConnections()
{
    // The first failed connect stops the chain and makes the constructor throw.
    return connect(m_addImage, &QPushButton::clicked, this, &QImageManagerWidget::OnAddImageBtn)
           && connect(m_addFolder, &QPushButton::clicked, this, &QImageManagerWidget::OnPCImportBtn)
           && connect(m_cameraImport, &QPushButton::clicked, this, &QImageManagerWidget::OnCameraImportBtn)
           && connect(m_clear, &QPushButton::clicked, this, &QImageManagerWidget::OnClearImageBtn)
           && connect(m_listView, &QImageListView::SigMouseClicked, this, &QImageManagerWidget::OnImgListViewClicked)
           && connect(m_listView, &QImageListView::SigDeleteItem, this, &QImageManagerWidget::OnDeleteImage)
           && connect(m_listView, &QImageListView::SigImgTotalNumChanged, this,
                      &QImageManagerWidget::OnSigImgTotalNumChanged)
           && connect(m_listView, &QImageListView::SigCurrentItemIndexChanged, this,
                      &QImageManagerWidget::OnCurrentItemIndexChanged)
           && connect(&m_runOnceTimer, &QTimer::timeout, this, &QImageManagerWidget::OnRunOnceTimerOut);
}

void QImageManagerWidget::Retranslate()
{
    m_counter->setText(tr("Images") + m_counterText);
    m_addImage->setToolTip(tr("Add Image"));
    m_addFolder->setToolTip(tr("Add Folder"));
    m_cameraImport->setToolTip(tr("Import from Camera"));
    m_clear->setToolTip(tr("Clear Image"));
}

void QImageManagerWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TVNCustomWidget::changeEvent(event);
}

void QImageManagerWidget::UpdateCounterText()
{
    // Row 3 of 10 shows as "(3/10)".
    m_counterText = QStringLiteral("(%1/%2)").arg(m_nCurIndex).arg(m_count);
    m_counter->setText(tr("Images") + m_counterText);
}

bool QImageManagerWidget::CameraImportAllowed() const
{
    const int type = YdUtilInteface::GetCurrentDeviceModelType();
    return type != 2 && type != 3;
}

void QImageManagerWidget::AddTestImage(const QString& name, const QImage& image)
{
    m_listView->AddTestImage(name, image);
}

void QImageManagerWidget::ClearImages()
{
    m_listView->ClearImages();
    ResetState();
}

void QImageManagerWidget::ClearSelection()
{
    m_listView->clearSelection();
    m_nCurIndex = 0;
    UpdateCounterText();
}

void QImageManagerWidget::RemoveImage(int row)
{
    m_listView->RemoveImage(row);
}

QString QImageManagerWidget::GetImageName(int row) const
{
    return m_listView->GetImageName(row);
}

void QImageManagerWidget::ChangeImageCount(int delta)
{
    // Computed in 64 bits and clamped at 0, so a count of 2 with delta -5 gives 0 rather than
    // wrapping.
    m_count = quint32(qMax<qint64>(0, qint64(m_count) + delta));
    m_clear->setEnabled(m_count != 0);
    UpdateCounterText();
}

void QImageManagerWidget::ReloadImages()
{
    // The position is reset before the reload, so no stale row is selected afterwards.
    m_nCurIndex = 0;
    m_listView->ReloadImages();
}

void QImageManagerWidget::BroadcastRunPosition()
{
    // Reset before the second broadcast so a listener writing through the pointer during the first
    // cannot change what the second carries.
    quint32 position = m_nCurIndex;
    YdListenManager::Instance()->Broadcast(YD_MSG_SET_TEST_IMAGE_RUN_POS, &position);
    position = m_nCurIndex;
    YdListenManager::Instance()->Broadcast(YD_MSG_TEST_IMAGE_INDEX_CHANGED, &position);
}

void QImageManagerWidget::SetRunPosition(int position)
{
    quint32 value = quint32(position);
    YdListenManager::Instance()->Broadcast(YD_MSG_SET_TEST_IMAGE_RUN_POS, &value);
    value = quint32(position);
    YdListenManager::Instance()->Broadcast(YD_MSG_TEST_IMAGE_INDEX_CHANGED, &value);
}

void QImageManagerWidget::SetRunResult(unsigned position, int result)
{
    // Positions are 1-based, so row is position - 1; outside the accepted range the current row is
    // selected again instead.
    if (position == m_nCurIndex || position <= m_count) {
        m_listView->SetImageState(int(position) - 1, result);
        quint32 value = position;
        YdListenManager::Instance()->Broadcast(YD_MSG_TEST_IMAGE_INDEX_CHANGED, &value);
    } else {
        m_listView->SetCurrentRow(int(m_nCurIndex) - 1);
    }
}

void QImageManagerWidget::ResetState()
{
    m_count = 0;
    m_nCurIndex = 0;
    SetControlsEnabled(true);
    m_clear->setEnabled(false);
    UpdateCounterText();
}

void QImageManagerWidget::SetControlsEnabled(bool enabled)
{
    m_addImage->setEnabled(enabled);
    m_addFolder->setEnabled(enabled);
    m_cameraImport->setEnabled(enabled);
    m_listView->setEnabled(enabled);
    // Clear needs both enabled controls and at least one image.
    m_clear->setEnabled(enabled && m_count != 0);
}

void QImageManagerWidget::notify(int messageId, void* param)
{
    switch (messageId) {
    case YD_MSG_RUN_STARTED:
        SetControlsEnabled(false);
        break;
    case YD_MSG_RUN_ONCE_DONE:
    case YD_MSG_RUN_STOPPED:
        SetControlsEnabled(true);
        break;
    case YD_MSG_TEST_IMAGE_INDEX_CHANGED:
        if (param != nullptr) {
            // param points to a 1-based quint32; 0 selects row -1.
            m_nCurIndex = *static_cast<quint32*>(param);
            UpdateCounterText();
            m_listView->SetCurrentRow(int(m_nCurIndex) - 1);
            YD_CORE_LOG(2, "QImageManagerWidget::notify", "m_nCurIndex:%d", int(m_nCurIndex));
        }
        break;
    case YD_MSG_CURRENT_CAMERA_LOGGED_OUT:
    case YD_MSG_CURRENT_CAMERA_CHANGING:
        ResetState();
        break;
    case YD_MSG_CAMERA_LOGGED_IN:
        m_cameraImport->setVisible(CameraImportAllowed());
        break;
    default:
        break;
    }
}

void QImageManagerWidget::Refuse(const QString& text)
{
    TVNCustomMessageBox::simple(this, text, QString(), tr("Prompt"), 3, false);
}

// The list is taken by value, so the broadcast gets a pointer to this call's own copy; the
// appended message follows only when images already exist.
void QImageManagerWidget::Request(int messageId, QStringList list)
{
    YdListenManager::Instance()->Broadcast(messageId, &list);
    if (m_count != 0)
        YdListenManager::Instance()->Broadcast(YD_MSG_TEST_IMAGES_APPENDED);
}

QString QImageManagerWidget::StartFolder() const
{
    // The folder used last in this session, else the user's pictures, never the program's folder.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    // Falls back to the pictures folder, then the home folder, when the last folder is gone.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

void QImageManagerWidget::OnAddImageBtn()
{
    // The pictures go to the camera and login asked about, not one logged in anew meanwhile.
    YdAnswerGuard asked(this, -1, YdAnswerTarget::Camera);
    const QStringList paths = TVNCustom::getOpenFileNames(this, tr("Select Image"), StartFolder(),
                                                         QStringLiteral("Images(*.png *.jpg *.bmp)"));
    // A cancelled dialog or a null device from the guard ends without a request.
    if (paths.isEmpty() || asked.Device() == nullptr)
        return;
    // Remembered even when a later check refuses the selection.
    m_lastFolder = QFileInfo(paths.first()).absolutePath();
    for (const QString& path : paths) {
        // The text after the last '/', or the whole path if it has none.
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        // The first failing file refuses the whole selection and nothing is requested; checks go
        // path length, name length, then duplicate.
        if (path.toUtf8().size() > kMaxPathBytes)
            return Refuse(tr("The file path is too long."));
        if (NameTooLong(name))
            return Refuse(tr("The file name length is too long."));
        if (m_listView->ContainsImage(name))
            return Refuse(tr("Exist the same name in camera."));
    }
    Request(YD_MSG_IMPORT_TEST_IMAGES_FROM_PC, paths);
}

void QImageManagerWidget::OnPCImportBtn()
{
    YdAnswerGuard asked(this, -1, YdAnswerTarget::Camera);
    const QString folder = TVNCustom::getExistingDirectory(this, tr("Add Folder"), StartFolder());
    if (folder.isEmpty() || asked.Device() == nullptr)
        return;
    m_lastFolder = folder;
    // Unreadable files are listed too: the import names them instead of leaving them out silently.
    const QStringList entries =
        QDir(folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")},
                               QDir::Files, QDir::Name);
    if (entries.isEmpty())
        return;
    QStringList paths;
    for (const QString& name : entries) {
        const QString path = QStringLiteral("%1/%2").arg(folder, name);
        // Here the name is checked before the path, and the duplicate message names the file.
        if (NameTooLong(name))
            return Refuse(tr("The file name length is too long."));
        if (path.toUtf8().size() > kMaxPathBytes)
            return Refuse(tr("The file path is too long."));
        if (m_listView->ContainsImage(name))
            return Refuse(tr("Exist the same name in camera:%1").arg(name));
        paths.append(path);
    }
    Request(YD_MSG_IMPORT_TEST_IMAGES_FROM_PC, paths);
}

void QImageManagerWidget::OnCameraImportBtn()
{
    if (!Picker())
        return;
    QStringList names;
    YdAnswerGuard asked(this, -1, YdAnswerTarget::Camera);
    // Only a picker result of 1 with the device still valid goes on; the picker fills names.
    if (Picker()(this, &names) != 1 || asked.Device() == nullptr)
        return;
    if (names.isEmpty()) {
        TVNCustomMessageBox::error(this, tr("Import test image  from camera failed :no image"), QString());
        return;
    }
    Request(YD_MSG_IMPORT_TEST_IMAGES_FROM_CAMERA, names);
}

void QImageManagerWidget::OnClearImageBtn()
{
    YdAnswerGuard asked(this, -1, YdAnswerTarget::Camera);
    // The clear is broadcast only for an answer of 1 with the device still valid.
    if (TVNCustomMessageBox::ask(this, tr("Be sure to clear test images?"), tr("Prompt"), 3) == 1
        && asked.Device() != nullptr)
        YdListenManager::Instance()->Broadcast(YD_MSG_CLEAR_TEST_IMAGES);
}

void QImageManagerWidget::OnImgListViewClicked(int nIndex)
{
    // The row becomes a 1-based position at once, but the broadcast waits for the timer.
    m_nCurIndex = quint32(nIndex + 1);
    m_runOnceTicket = YdWriteTicket::Held();
    m_runOnceTimer.start();
}

void QImageManagerWidget::OnRunOnceTimerOut()
{
    // The ticket held at the last click moves into this scope for the broadcasts.
    const YdWriteTicket::Carry click(std::move(m_runOnceTicket));
    BroadcastRunPosition();
}

void QImageManagerWidget::OnDeleteImage(int nIndex)
{
    const quint32 countBefore = m_count;
    int row = nIndex;
    YdListenManager::Instance()->Broadcast(YD_MSG_DELETE_TEST_IMAGE, &row);
    // a refused delete leaves the run position where it was
    if (m_count >= countBefore) {
        m_listView->SetCurrentRow(int(m_nCurIndex) - 1);
        UpdateCounterText();
        return;
    }
    // With 5 images becoming 4: deleting row 4 at position 5 gives 4 (clamped); deleting row 0 at
    // position 3 gives 2; deleting row 3 at position 2 only reselects row 1.
    const quint32 k = quint32(nIndex + 1);
    const quint32 c = m_nCurIndex;
    if (c == k) {
        if (c > m_count)
            m_nCurIndex = m_count;
        // Deleting the last image leaves position 0, so an empty message goes out instead of a
        // position.
        if (m_nCurIndex == 0) {
            YdListenManager::Instance()->Broadcast(YD_MSG_TEST_IMAGES_EMPTY);
            UpdateCounterText();
            return;
        }
        BroadcastRunPosition();
    } else if (c > k) {
        m_nCurIndex = c - 1;
        BroadcastRunPosition();
    } else {
        m_listView->SetCurrentRow(int(c) - 1);
    }
    UpdateCounterText();
}

void QImageManagerWidget::OnSigImgTotalNumChanged(int nImgTotalNum)
{
    // A negative total counts as 0.
    m_count = quint32(qMax(0, nImgTotalNum));
    m_clear->setEnabled(m_count != 0);
    UpdateCounterText();
}

void QImageManagerWidget::OnCurrentItemIndexChanged(int nNewIndex)
{
    // Rows -1 and past the count are ignored; a valid row becomes a 1-based position.
    if (nNewIndex >= 0 && quint32(nNewIndex) < m_count) {
        m_nCurIndex = quint32(nNewIndex + 1);
        UpdateCounterText();
    }
}
