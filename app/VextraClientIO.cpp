// The IO-setting plug-in's page fed with the IO lines of the camera it was opened for (the current
// one then), and its changes written back to that camera.
#include "VextraClient.h"

#include <QCoreApplication>
#include <cstring>
#include <memory>

#include "IOSettings.h"
#include "IYdDeviceControl.h"
#include "QebLog.h"
#include "SchemeManagerWidget.h"
#include "TVNCustomMessageBox.h"
#include "YdCamSettingInterface.h"
#include "YdControlManager.h"
#include "YdIOSettingInterface.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {
// Mode values as LineNMode reports them: an output line shows only the shared polarity, an input
// line also reads its trigger activation, and any other mode reads only the debounce time.
constexpr int kModeOutput = 2;
constexpr int kModeInput = 0;
// Kinds that the page's callback passes to WriteIOSettingValue to pick an enum write, an integer
// write or a command; any other kind writes nothing.
constexpr int kWriteEnum = 0;
constexpr int kWriteInt = 1;
constexpr int kWriteCommand = 2;

// Text of a fixed slot of the camera's record: it need not be terminated.
QString SlotText(const char* slot, int size)
{
    // qstrnlen stops at the first NUL or at size, so a slot filled to its end with no terminator
    // is still read inside its bounds.
    return QString::fromUtf8(slot, int(qstrnlen(slot, size)));
}
} // namespace

// Fills options with value-to-text pairs for the entries the camera marks available. It returns
// false when there is no IO page or device, or when either read fails. current is set only once
// GetEnumValue has succeeded.
bool VextraClient::ReadEnumOptions(const QString& feature, QMap<int, QString>* options, int* current)
{
    IYdDeviceControl* device = IODevice(false);
    if (m_ioSetting == nullptr || device == nullptr)
        return false;
    options->clear();
    const QByteArray name = feature.toUtf8();
    EnumValueInfo value;
    if (!device->GetEnumValue(name.constData(), &value, true))
        return false;
    *current = int(value.nCurValue);
    // On the heap and zeroed, so slots past the camera's entries read as empty names.
    auto entries = std::make_unique<EnumEntryList>();
    std::memset(entries.get(), 0, sizeof(EnumEntryList));
    if (!device->GetEnumEntries(name.constData(), entries.get()))
        return false;
    QMap<QString, QStringList> names;
    device->GetModuleNameMap(&names);
    const bool english = ZRNInterface::language() == QLatin1String("ENG");
    // The count is clamped so that a reported nCount larger than the arrays never indexes past
    // them.
    const quint32 count = qMin<quint32>(entries->nCount, EnumEntryList::kMaxEntries);
    for (quint32 i = 0; i < count; ++i) {
        bool available = true;
        // An entry may name up to two integer features that gate it. It is dropped only when one
        // of them reads 0. An empty slot or a failed read leaves the entry available.
        for (const char* slot : {entries->szAvailable1[i], entries->szAvailable2[i]}) {
            const QByteArray availability = SlotText(slot, EnumEntryList::kNameSize).toUtf8();
            IntValueInfo flag;
            if (!availability.isEmpty() && device->GetIntValue(availability.constData(), &flag, true)
                && flag.nCurValue == 0)
                available = false;
        }
        if (!available)
            continue;
        // With spaces removed, the display name keys the module name map: "Rising Edge" looks up
        // "RisingEdge". With at least two names, index 0 is shown in English and index 1
        // otherwise; if not, the key itself is shown.
        const QString key = SlotText(entries->szDisplayName[i], EnumEntryList::kDisplaySize).remove(QLatin1Char(' '));
        const QStringList display = names.value(key);
        QString text = key;
        if (display.size() > 1)
            text = english ? display.at(0) : display.at(1);
        // Entries that share a value keep the text of the later one.
        options->insert(int(entries->nValues[i]), text);
    }
    return true;
}

// range receives min, max and increment as decimal strings, in that order, and current receives
// the value. On failure range is left cleared.
bool VextraClient::ReadIntRange(const QString& feature, QStringList* range, QString* current)
{
    IYdDeviceControl* device = IODevice(false);
    if (m_ioSetting == nullptr || device == nullptr)
        return false;
    range->clear();
    IntValueInfo value;
    if (!device->GetIntValue(feature.toUtf8().constData(), &value, true))
        return false;
    *current = QString::number(value.nCurValue);
    *range = QStringList{QString::number(value.nMin), QString::number(value.nMax), QString::number(value.nInc)};
    return true;
}

// Rebuilds m_ioLines from the camera and hands it to the page in order: polarity, sync time, line
// count, then each line's fields. The first failed read shows an error and returns false; values
// already given to the page stay, and SetLineList is not called.
bool VextraClient::LoadIOSettingParams()
{
    IYdDeviceControl* device = IODevice(false);
    if (m_ioSetting == nullptr || device == nullptr)
        return false;
    m_ioLines.clear();
    const auto fail = [this](const QString& text) {
        TVNCustomMessageBox::error(this, text, tr("Prompt"));
        return false;
    };
    QMap<int, QString> polarity;
    const int model = device->GetDeviceModelType();
    // These two model types get an empty polarity list. The polarity map then stays empty, so
    // every line's polarity options are empty too.
    if (model == 7 || model == 6) {
        m_ioSetting->SetPolarity(QStringList(), QString());
    } else {
        int value = 0;
        if (!ReadEnumOptions(QStringLiteral("IOPolarity"), &polarity, &value))
            return fail(tr("Getting I/O polarity failed."));
        m_polarity = polarity.value(value);
        m_ioSetting->SetPolarity(polarity.values(), m_polarity);
    }
    QStringList range;
    QString text;
    if (!ReadIntRange(QStringLiteral("LineBackTime"), &range, &text))
        return fail(tr("Get IO SyncTime failed"));
    m_ioSetting->SetSyncTime(range, text);
    IntValueInfo total;
    if (!device->GetIntValue("LineTotalNum", &total, true))
        return fail(tr("Get LineTotalNum failed"));
    // Lines are named LINE0 to LINE(n-1); a count of 0 or less gives an empty list.
    m_ioLineCount = int(total.nCurValue);
    m_ioSetting->SetLineCount(total.nCurValue);
    for (int i = 0; i < m_ioLineCount; ++i) {
        IO_LINE_INFO line;
        line.mapPolarityOptions = polarity;
        line.strLineName = QStringLiteral("LINE%1").arg(i);
        QMap<int, QString> options;
        int mode = 0;
        if (!ReadEnumOptions(QStringLiteral("Line%1Mode").arg(i), &options, &mode))
            return fail(tr("Getting LINE%1 mode failed.").arg(i));
        line.strModeText = options.value(mode);
        line.mapModeOptions = options;
        // Output lines take the shared polarity text and skip trigger and debounce reads.
        if (mode == kModeOutput) {
            line.strPolarityText = m_polarity;
            m_ioLines.append(line);
            continue;
        }
        if (mode == kModeInput) {
            int trigger = 0;
            // Reusing options is fine: ReadEnumOptions clears it first, and mapModeOptions already
            // holds its own copy.
            if (!ReadEnumOptions(QStringLiteral("Line%1TriggerActivation").arg(i), &options, &trigger))
                return fail(tr("Getting triggering event of LINE%1 failed.").arg(i));
            line.strTriggerText = options.value(trigger);
            line.mapTriggerOptions = options;
        }
        if (!ReadIntRange(QStringLiteral("Line%1DebouncerTime").arg(i), &range, &text))
            return fail(tr("Getting LINE%1 debounce time failed.").arg(i));
        line.lstDebounceRange = range;
        line.strDebounceText = text;
        m_ioLines.append(line);
    }
    m_ioSetting->SetLineList(m_ioLines);
    return true;
}

// With no camera bound (index below 0) it falls back to the current device. Otherwise writes go
// through ForWrite with the front window, and reads go through Device().
IYdDeviceControl* VextraClient::IODevice(bool forWrite)
{
    if (m_ioCamera.Index() < 0)
        return CurrentDevice();
    return forWrite ? m_ioCamera.ForWrite(FrontWindow()) : m_ioCamera.Device();
}

bool VextraClient::SelectIOModule()
{
    IYdDeviceControl* device = IODevice(false);
    if (device == nullptr)
        return false;
    // Following feature reads and writes must address the module named "iomodule", so it is made
    // current first.
    return device->SetCurrentModule(device->GetModuleIdByName(QStringLiteral("iomodule")).nModuleID);
}

bool VextraClient::InitIOSettingWidget(int cameraIndex)
{
    if (m_ioSetting == nullptr)
        return false;
    // Rebinding first makes IODevice resolve to the chosen camera. Loading runs even when
    // selection failed; both results are checked afterwards.
    m_ioCamera.Rebind(cameraIndex);
    const bool selected = SelectIOModule();
    const bool loaded = LoadIOSettingParams();
    if (!selected || !loaded)
        return false;
    QEB_LOG_Format(QEB_LOG_LEVEL_DEBUG, kLogModule, "<%d>\t<%s>,ShowIOSettingWidget", __LINE__, __FUNCTION__);
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
        camSetting->Refresh();
    return true;
}

void VextraClient::OnIOSettingValueCallBack(int kind, QString feature, int value, void* user)
{
    // user carries the VextraClient that registered; a null user drops the write.
    if (user != nullptr)
        static_cast<VextraClient*>(user)->WriteIOSettingValue(kind, feature, value);
}

bool VextraClient::WriteIOSettingValue(int kind, const QString& feature, int value)
{
    IYdDeviceControl* device = IODevice(true);
    if (device == nullptr)
        return false;
    const QByteArray name = feature.toUtf8();
    bool ok = false;
    switch (kind) {
    case kWriteEnum:
        // A successful enum write reloads every line. A reload error shows its own box but does
        // not change the returned result.
        ok = device->SetEnumValue(name.constData(), quint32(value));
        // A mode change changes which fields the lines carry.
        if (ok)
            LoadIOSettingParams();
        break;
    case kWriteInt:
        ok = device->SetIntValue(name.constData(), value);
        break;
    case kWriteCommand:
        ok = device->ExecuteCommand(name.constData());
        break;
    default:
        return false;
    }
    // The camera settings page is refreshed after every known kind, even a failed write.
    if (YdCamSettingInterface* camSetting = YdUtilInteface::GetCamSettingInterface())
        camSetting->Refresh();
    return ok;
}

bool VextraClient::OpenIOSettings(int page, bool checkRole, int cameraIndex)
{
    const int camera = YdControlManager::CameraFor(cameraIndex);
    if (checkRole) {
        const int role = YdUtilInteface::GetLoginRole(camera);
        // A Technician needs right 1 on that camera. Maintain and Operator are always refused, and
        // any other role is let in.
        const bool allowed = role == USER_ROLE_TECHNICIAN ? YdUtilInteface::IsFunctionAllowed(1, camera)
                                                          : role != USER_ROLE_MAINTAIN && role != USER_ROLE_OPERATOR;
        if (!allowed) {
            TVNCustomMessageBox::warning(this, tr("The current role cannot enter the camera setting page."),
                                         tr("Prompt"));
            return false;
        }
    }
    if (!InitIOSettingWidget(camera))
        return false;
    IYdDeviceControl* device = IODevice(false);
    if (device == nullptr)
        return false;
    // This check comes after the parameters are loaded, so a failed load on a virtual camera
    // returns before the notice is shown.
    if (device->IsVirtualDevice()) {
        TVNCustomMessageBox::information(
            this, QCoreApplication::translate("VextraClient", "The Virtual Camera does not support this function."),
            tr("Prompt"));
        return false;
    }
    m_ioPageWidget = m_ioSetting->GetWidget();
    // the dialog deletes itself when it closes
    m_lastIOSettings = new IOSettings(m_ioPageWidget, this, m_ioCamera.Index());
    m_lastIOSettings->SetCurrentPage(page);
    m_lastIOSettings->exec();
    // exec blocks until the dialog closes; clearing the pointer afterwards keeps no pointer to the
    // self-deleting dialog.
    m_lastIOSettings = nullptr;
    if (m_ioSetting->GetWidget() != nullptr)
        m_ioSetting->Refresh();
    return true;
}

void VextraClient::OnSigIOSetting()
{
    OpenIOSettings(0, true);
}

void VextraClient::OnSigShowIOSettingsWidget(int nIndex)
{
    // Asked by Project Management's auto-switch settings: for the camera that window shows.
    int camera = -1;
    // Only index 1 takes the camera from the scheme manager, closes it and opens page 1. Any other
    // index opens page 2 with camera -1.
    if (nIndex == 1 && m_schemeManager != nullptr) {
        camera = m_schemeManager->CameraIndex();
        m_schemeManager->close();
    }
    OpenIOSettings(nIndex == 1 ? 1 : 2, true, camera);
}
