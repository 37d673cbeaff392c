/*
 * Lets the user pick static, DHCP or LLA addressing for a camera, and checks the static fields
 * against each other and against the PC's network adapter. Init builds, wires and lays out the
 * widgets, and must run before SetIpParams, which seeds the fields and records the camera's
 * current values and the adapter's address and mask. Every edit re-runs the checks of all three
 * fields. Those checks set per-field marks, the reason line under the fields and the three valid
 * flags that gate OK. OK on a static choice pings the typed address on a QPingThread;
 * OnPingThreadEnd accepts only while m_pingWanted holds, and GetIpParams then reports the choice
 * and what changed.
 */
#include "YdForceIPWidget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "QPingThread.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomRadioButton.h"
#include "YdControlTypes.h"
#include "YdCoreLog.h"
#include "YdWorkHold.h"
#include "ZRNInterface.h"

namespace {

// First three octets of the adapter's address followed by a dot.
QString AdapterPrefix(quint32 nicIp)
{
    const QString text = ZRNInterface::numIP2StrIP(nicIp);
    return text.left(text.lastIndexOf(QLatin1Char('.')) + 1);
}

} // namespace

// Builds no child widgets; Init does that and must be called before the dialog is used.
YdForceIPWidget::YdForceIPWidget(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    setObjectName(QStringLiteral("YdForceIPWidget"));
    // Taller than the fields alone need: the line that says why a field is marked sits under them.
    setFixedSize(418, 566);
}

YdForceIPWidget::~YdForceIPWidget()
{
    // Cut first, so the end signal of the cancelled ping, or a radio click, can no longer reach
    // this dialog's slots while it is being destroyed.
    DisconnectAll();
    // A request still running is cut short and ends on its own (within the ping's reply limit):
    // the application takes its thread and deletes it then; the client's end waits for it.
    if (m_ping != nullptr) {
        m_ping->Cancel();
        // When HandOver returns false, the dialog deletes the thread itself, after Cancel.
        if (!YdWorkHold::HandOver(m_ping, nullptr))
            delete m_ping;
        m_ping = nullptr;
    }
}

bool YdForceIPWidget::Init()
{
    // Stops at the first false. The order matters: the connections need the widgets and the ping
    // thread that CreateWidgets makes, and the layout places those widgets. As written, each step
    // returns true.
    return CreateWidgets() && InitConnections() && InitLayout();
}

bool YdForceIPWidget::CreateWidgets()
{
    cSetTitleText(tr("Edit IP Address"));
    m_notice = new TVNCustomLabel(this);
    m_notice->cSetFontSize(16);
    m_notice->cSetFontFamily(TVNCustom::globalFontFamily());
    m_notice->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_ForceIp_Notice_Text"));
    m_notice->setWordWrap(true);

    // Shared settings of the three mode radios; only the text and the colour key differ.
    auto makeRadio = [this](const QString& text, const QString& color) {
        auto* radio = new TVNCustomRadioButton(this);
        QFont font(TVNCustom::globalFontFamily());
        font.setPixelSize(16);
        font.setWeight(75);
        radio->setFont(font);
        radio->setFixedHeight(24);
        radio->cSetFontColor(color);
        radio->setText(text);
        return radio;
    };
    m_staticRadio = makeRadio(tr("Static IP"), QStringLiteral("TVN_DB_COLOR_Color_ForceIp_StaticIp_Text"));
    m_dhcpRadio = makeRadio(tr("DHCP"), QStringLiteral("TVN_DB_COLOR_Color_ForceIp_DHCP_Text"));
    m_llaRadio = makeRadio(tr("LLA"), QStringLiteral("TVN_DB_COLOR_Color_ForceIp_LLA_Text"));

    auto makeLabel = [this](const QString& text, const QString& color) {
        auto* label = new TVNCustomLabel(this);
        label->cSetFontSize(14);
        label->cSetFontFamily(TVNCustom::globalFontFamily());
        label->cSetFontColor(color);
        label->setFixedSize(120, 32);
        label->setText(text);
        return label;
    };
    // Fixed at 135 by 32, so the three rows line up after their 120-wide labels.
    auto makeEdit = [this](const QString& name) {
        auto* edit = new TVNCustomLineEdit(this, 2);
        edit->setObjectName(name);
        edit->setFixedSize(135, 32);
        edit->cSetEnableIntoSelected(false);
        return edit;
    };
    m_ipLabel = makeLabel(tr("IP Address"), QStringLiteral("TVN_DB_COLOR_Color_ForceIp_IpAddress_Text"));
    m_ipEdit = makeEdit(QStringLiteral("IpEdit"));
    m_maskLabel = makeLabel(tr("Subnet Mask"), QStringLiteral("TVN_DB_COLOR_Color_ForceIp_SubNetMask_Text"));
    m_maskEdit = makeEdit(QStringLiteral("MaskEdit"));
    m_gatewayLabel = makeLabel(tr("Default Gateway"), QStringLiteral("TVN_DB_COLOR_Color_ForceIp_GateWay_Text"));
    m_gatewayEdit = makeEdit(QStringLiteral("GatewayEdit"));
    // One mark per field, indexed by the Field values, so m_hints[FieldMask] sits beside the mask
    // edit; it stays hidden until SetHint gives it a level.
    for (TVNCustomPushButton*& hint : m_hints) {
        hint = new TVNCustomPushButton(this, 0);
        hint->setFixedSize(26, 26);
        // Only the picture shows, not the kit's button frame.
        hint->cSetAttributeValue(QStringLiteral("background-color"), QStringLiteral("transparent"));
        hint->cSetBorderWidth(0);
        hint->hide();
    }
    m_reason = new TVNCustomLabel(this);
    m_reason->setObjectName(QStringLiteral("ReasonLabel"));
    m_reason->cSetFontSize(12);
    m_reason->cSetFontFamily(TVNCustom::globalFontFamily());
    m_reason->setWordWrap(true);
    // A fixed size with word wrap keeps a long reason from pushing the radios below it down.
    m_reason->setFixedSize(300, 48);
    m_reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A child: an ending client finds it among the workers it waits for.
    m_ping = new QPingThread(this);
    cSetButtons(3);
    cSetEnableButtonBar(true);
    return true;
}

bool YdForceIPWidget::InitConnections()
{
    // String-based connects: the edits reach the slots through their one-QString form, so bSelf
    // takes its default of true, and a keystroke in any field re-checks the other two as well.
    connect(m_ping, SIGNAL(SigEndThread()), this, SLOT(OnPingThreadEnd()));
    connect(m_staticRadio, SIGNAL(clicked()), this, SLOT(OnSelectStaticIp()));
    connect(m_dhcpRadio, SIGNAL(clicked()), this, SLOT(OnSelectDHCP()));
    connect(m_llaRadio, SIGNAL(clicked()), this, SLOT(OnSelectLLA()));
    connect(m_ipEdit, SIGNAL(textChanged(QString)), this, SLOT(OnIpAddrChanged(QString)));
    connect(m_maskEdit, SIGNAL(textChanged(QString)), this, SLOT(OnSubnetMaskChanged(QString)));
    connect(m_gatewayEdit, SIGNAL(textChanged(QString)), this, SLOT(OnGatewayChanged(QString)));
    return true;
}

bool YdForceIPWidget::InitLayout()
{
    // The contents go on a plain widget that is handed to cSetCentralWidget at the end; m_layout
    // is kept for DestroyWidgets.
    auto* central = new QWidget(this);
    m_layout = new QVBoxLayout(central);
    m_layout->setContentsMargins(32, 28, 32, 32);
    m_layout->setSpacing(0);
    // One widget, left-aligned after a lead gap, with a stretch after it so the widget keeps its
    // own width.
    auto row = [](int lead, QWidget* widget) {
        auto* box = new QHBoxLayout();
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        box->addSpacing(lead);
        box->addWidget(widget, 0, Qt::AlignLeft);
        box->addStretch();
        return box;
    };
    m_layout->addWidget(m_notice);
    m_layout->addSpacing(36);
    // Pinned to its size hint, so it takes exactly the room its text needs in the row.
    m_staticRadio->setFixedSize(m_staticRadio->sizeHint());
    m_layout->addLayout(row(10, m_staticRadio));
    m_layout->addSpacing(16);
    auto* block = new QVBoxLayout();
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(16);
    // Listed in Field order, so row i takes m_hints[i], the mark that SetHint addresses by the
    // same index.
    const QPair<TVNCustomLabel*, TVNCustomLineEdit*> fields[] = {
        {m_ipLabel, m_ipEdit}, {m_maskLabel, m_maskEdit}, {m_gatewayLabel, m_gatewayEdit}};
    for (int i = 0; i < 3; ++i) {
        auto* line = new QHBoxLayout();
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        line->addWidget(fields[i].first);
        line->addWidget(fields[i].second);
        line->addSpacing(4);
        line->addWidget(m_hints[i]);
        line->addStretch();
        block->addLayout(line);
    }
    auto* blockRow = new QHBoxLayout();
    blockRow->setContentsMargins(0, 0, 0, 0);
    // The 48-pixel lead indents the fields under the radio text; the reason row below uses the
    // same lead, so it lines up with the labels.
    blockRow->addSpacing(48);
    blockRow->addLayout(block);
    m_layout->addLayout(blockRow);
    m_layout->addSpacing(8);
    m_layout->addLayout(row(48, m_reason));
    m_layout->addSpacing(8);
    m_layout->addLayout(row(10, m_dhcpRadio));
    m_layout->addSpacing(32);
    m_layout->addLayout(row(10, m_llaRadio));
    m_layout->addStretch();
    cSetCentralWidget(central);
    return true;
}

// Deletes the layout and the seven label and edit widgets, and nulls their pointers; the radios,
// marks, reason line and ping thread are left alone. Deleting a Qt layout does not delete its
// widgets, hence the separate loop. Afterwards SetIpParams, GetIpParams and the three field-change
// slots find null edits and return without acting.
void YdForceIPWidget::DestroyWidgets()
{
    delete m_layout;
    m_layout = nullptr;
    for (QWidget** w : {reinterpret_cast<QWidget**>(&m_notice), reinterpret_cast<QWidget**>(&m_ipLabel),
                        reinterpret_cast<QWidget**>(&m_ipEdit), reinterpret_cast<QWidget**>(&m_maskLabel),
                        reinterpret_cast<QWidget**>(&m_maskEdit), reinterpret_cast<QWidget**>(&m_gatewayLabel),
                        reinterpret_cast<QWidget**>(&m_gatewayEdit)}) {
        delete *w;
        *w = nullptr;
    }
}

// Removes every connection from the ping thread and the three radios to this dialog; the edits'
// connections stay.
void YdForceIPWidget::DisconnectAll()
{
    if (m_ping != nullptr)
        disconnect(m_ping, nullptr, this, nullptr);
    for (QObject* radio : {static_cast<QObject*>(m_staticRadio), static_cast<QObject*>(m_dhcpRadio),
                           static_cast<QObject*>(m_llaRadio)}) {
        if (radio != nullptr)
            disconnect(radio, nullptr, this, nullptr);
    }
}

// Maps a field index to its edit; any other index gives null, which Value turns into 0.
TVNCustomLineEdit* YdForceIPWidget::Edit(int field) const
{
    switch (field) {
    case FieldIp: return m_ipEdit;
    case FieldMask: return m_maskEdit;
    case FieldGateway: return m_gatewayEdit;
    default: return nullptr;
    }
}

TVNCustomPushButton* YdForceIPWidget::HintButton(int field) const
{
    // Null outside 0 to 2, so SetHint ignores an unknown field.
    return field >= 0 && field < 3 ? m_hints[field] : nullptr;
}

bool YdForceIPWidget::IsPinging() const
{
    // Reports whether a ping's end is still awaited, not whether the thread runs: after StopPing,
    // a ping that is still ending reads as not pinging.
    return m_pingWanted;
}

quint32 YdForceIPWidget::Value(int field) const
{
    TVNCustomLineEdit* edit = Edit(field);
    // The edit's text as a number, through strIP2IntIP; 0 when the field has no edit.
    return edit != nullptr ? ZRNInterface::strIP2IntIP(edit->text()) : 0;
}

// The two tests of the IP check: outside the adapter's subnet, or the adapter outside the
// camera's own subnet.
bool YdForceIPWidget::OutsideAdapterSubnet(quint32 ip, quint32 mask) const
{
    return (m_nicIp & m_nicMask) != (ip & m_nicMask) || (ip & mask) != (mask & m_nicIp);
}

void YdForceIPWidget::SetHint(int field, int level, const QString& text)
{
    // The level and text are recorded before UpdateReason runs, so the line under the fields reads
    // the new state. The tooltip is set even for HintNone, where the mark is hidden.
    TVNCustomPushButton* hint = HintButton(field);
    if (hint == nullptr)
        return;
    hint->setToolTip(text);
    m_hintLevels[field] = level;
    m_hintTexts[field] = text;
    UpdateReason();
    if (level == HintNone) {
        hint->hide();
        return;
    }
    // Any level other than HintWarning, that is HintError, takes the serious picture.
    hint->cSetBorderImage(level == HintWarning ? QStringLiteral(":/Client/VextraClient/ResultMedium.png")
                                               : QStringLiteral(":/Client/VextraClient/ResultSerious.png"));
    hint->show();
}

void YdForceIPWidget::UpdateReason()
{
    if (m_reason == nullptr)
        return;
    // The first error of the three fields, else the first warning, in words: a mark alone says
    // nothing about what is wrong.
    for (int level : {int(HintError), int(HintWarning)}) {
        // Field order sets priority within a level, so an IP error outranks a mask error. For
        // example, an IP warning together with a mask error shows the mask's error text.
        for (int field = 0; field < 3; ++field) {
            if (m_hintLevels[field] != level)
                continue;
            QString text = m_hintTexts[field];
            // IP and gateway warnings are reworded to name m_range; a mask warning keeps the text
            // that SetHint stored.
            if (level == HintWarning && field == FieldIp)
                text = tr("The address is outside the network interface's range %1: this computer cannot reach the camera there.").arg(m_range);
            else if (level == HintWarning && field == FieldGateway)
                text = tr("The gateway is outside the network interface's range %1.").arg(m_range);
            m_reason->cSetFontColor(level == HintError ? QStringLiteral("#E0443A") : QStringLiteral("#D98A00"));
            m_reason->setText(text);
            m_reason->setToolTip(text);
            return;
        }
    }
    // With no field marked, the line is emptied.
    m_reason->clear();
    m_reason->setToolTip(QString());
}

void YdForceIPWidget::SetAddressFieldsEnabled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(m_ipEdit), static_cast<QWidget*>(m_maskEdit),
                       static_cast<QWidget*>(m_gatewayEdit)}) {
        if (w != nullptr)
            w->setEnabled(on);
    }
}

void YdForceIPWidget::UpdateOk()
{
    // OK is on only when all three flags hold. m_ipValid starts false, so OK stays off until the
    // IP check passes.
    if (cOKButton() != nullptr)
        cOKButton()->setEnabled(m_ipValid && m_maskValid && m_gatewayValid);
}

void YdForceIPWidget::SetIpParams(const FORCE_IP_PARAMS& params)
{
    if (m_ipEdit == nullptr || m_maskEdit == nullptr || m_gatewayEdit == nullptr)
        return;
    const QString prefix = AdapterPrefix(params.nNicIp);
    m_range = QStringLiteral("%1%2 - %3%4").arg(prefix, QStringLiteral("1"), prefix, QStringLiteral("254"));
    m_ipEdit->setText(prefix);
    m_maskEdit->setText(QStringLiteral("255.255.255.0"));
    m_gatewayEdit->setText(prefix + QStringLiteral("254"));
    // The camera and adapter values are stored only after the setText calls above, so any check
    // those calls trigger still uses the old values; the OnSelect call below repeats the checks
    // with everything in place.
    m_cfgBits = params.nIpConfig;
    m_ip = params.nIp;
    m_mask = params.nMask;
    m_gateway = params.nGateway;
    m_nicIp = params.nNicIp;
    m_nicMask = params.nNicMask;
    if (m_cfgBits & YD_IPCFG_BIT_STATIC) {
        // The IP is kept on its own when it fits. The gateway and mask are taken together, so a
        // gateway that does not fit also leaves the default mask.
        if (!OutsideAdapterSubnet(m_ip, m_mask))
            m_ipEdit->setText(ZRNInterface::numIP2StrIP(m_ip));
        if (!OutsideAdapterSubnet(m_gateway, m_mask)) {
            m_gatewayEdit->setText(ZRNInterface::numIP2StrIP(m_gateway));
            m_maskEdit->setText(ZRNInterface::numIP2StrIP(m_mask));
        }
        // setChecked emits no clicked signal, so the matching OnSelect slot is called directly to
        // set the fields and marks.
        m_staticRadio->setChecked(true);
        SetAddressFieldsEnabled(true);
        OnSelectStaticIp();
    } else if (m_cfgBits & YD_IPCFG_BIT_DHCP) {
        m_dhcpRadio->setChecked(true);
        SetAddressFieldsEnabled(false);
        OnSelectDHCP();
    } else {
        m_llaRadio->setChecked(true);
        SetAddressFieldsEnabled(false);
        OnSelectLLA();
    }
    if (m_notice != nullptr) {
        m_notice->setText(tr("Edit the IP address to connect to the camera.\n%1").arg(m_range));
    }
    // With a static address the user edits it next: the keyboard opens in its field.
    if (m_ipEdit->isEnabled())
        m_ipEdit->setFocus(Qt::OtherFocusReason);
}

// Compares the choice with the configuration SetIpParams recorded. A static choice writes the
// three addresses and sets bIpChanged when any of them differs or the type changed. DHCP and LLA
// write only the type and bTypeChanged, and leave the address fields as the caller had them.
void YdForceIPWidget::GetIpParams(FORCE_IP_PARAMS* params) const
{
    if (params == nullptr || m_staticRadio == nullptr || m_dhcpRadio == nullptr || m_llaRadio == nullptr
        || m_ipEdit == nullptr || m_maskEdit == nullptr || m_gatewayEdit == nullptr)
        return;
    const bool wasStatic = (m_cfgBits & YD_IPCFG_BIT_STATIC) != 0;
    const bool wasDhcp = (m_cfgBits & YD_IPCFG_BIT_DHCP) != 0;
    if (m_staticRadio->isChecked()) {
        params->nIpConfig = YD_IPCFG_TYPE_STATIC;
        params->bTypeChanged = !wasStatic;
        params->nIp = Value(FieldIp);
        params->nMask = Value(FieldMask);
        params->nGateway = Value(FieldGateway);
        params->bIpChanged = params->nIp != m_ip || params->nMask != m_mask || params->nGateway != m_gateway
                             || params->bTypeChanged;
    } else if (m_dhcpRadio->isChecked()) {
        params->nIpConfig = YD_IPCFG_TYPE_DHCP;
        // DHCP counts as unchanged only when the recorded bits had DHCP and not static; LLA counts
        // as unchanged only when they had neither.
        params->bTypeChanged = wasStatic || !wasDhcp;
    } else {
        params->nIpConfig = YD_IPCFG_TYPE_LLA;
        params->bTypeChanged = wasStatic || wasDhcp;
    }
}

// Re-runs all three checks on the current text, so the marks, valid flags and OK match the fields
// again after a DHCP or LLA choice cleared the marks.
void YdForceIPWidget::OnSelectStaticIp()
{
    SetAddressFieldsEnabled(true);
    OnIpAddrChanged(m_ipEdit->text(), true);
    OnSubnetMaskChanged(m_maskEdit->text(), true);
    OnGatewayChanged(m_gatewayEdit->text(), true);
}

// OK is always allowed without a static address. The marks are cleared, but the valid flags are
// left as they were; OnSelectStaticIp recomputes them on the way back to static.
void YdForceIPWidget::OnSelectDHCP()
{
    SetAddressFieldsEnabled(false);
    if (cOKButton() != nullptr)
        cOKButton()->setEnabled(true);
    for (int field = 0; field < 3; ++field)
        SetHint(field, HintNone, tr("Make sure the IP address is valid."));
}

void YdForceIPWidget::OnSelectLLA()
{
    OnSelectDHCP();
}

// Returns unless static is chosen. With bSelf, the other two fields are checked first with bSelf
// false, which stops them calling back into this slot. The checks then run in order: format, then
// the same subnet as the gateway under the typed mask, then a warning only when the address lies
// outside the adapter's subnet.
void YdForceIPWidget::OnIpAddrChanged(QString text, bool bSelf)
{
    if (m_staticRadio == nullptr || !m_staticRadio->isChecked() || m_maskEdit == nullptr || m_gatewayEdit == nullptr)
        return;
    if (bSelf) {
        OnSubnetMaskChanged(m_maskEdit->text(), false);
        OnGatewayChanged(m_gatewayEdit->text(), false);
    }
    const quint32 ip = ZRNInterface::strIP2IntIP(text);
    const quint32 mask = Value(FieldMask);
    const quint32 gw = Value(FieldGateway);
    m_ipValid = false;
    if (!ZRNInterface::CheckIpAble(text)) {
        SetHint(FieldIp, HintError, tr("Make sure the IP address is valid."));
    } else if ((ip & mask) != (mask & gw)) {
        SetHint(FieldIp, HintError, tr("Camera IP address mismatches with camera gateway."));
    } else {
        m_ipValid = true;
        SetHint(FieldIp, OutsideAdapterSubnet(ip, mask) ? HintWarning : HintNone,
                tr("This IP address is not accessible. Continue?"));
    }
    UpdateOk();
}

void YdForceIPWidget::OnSubnetMaskChanged(QString text, bool bSelf)
{
    if (m_staticRadio == nullptr || !m_staticRadio->isChecked() || m_ipEdit == nullptr || m_gatewayEdit == nullptr)
        return;
    if (bSelf) {
        OnIpAddrChanged(m_ipEdit->text(), false);
        OnGatewayChanged(m_gatewayEdit->text(), false);
    }
    const quint32 mask = ZRNInterface::strIP2IntIP(text);
    m_maskValid = false;
    if (!ZRNInterface::CheckSubnetMask(text) || mask == 0 || mask == 0xFFFFFFFFu) {
        SetHint(FieldMask, HintError, tr("Check subnet mask."));
    } else {
        m_maskValid = true;
        // A valid mask only warns, and only when it differs from the adapter's mask.
        SetHint(FieldMask, mask != m_nicMask ? HintWarning : HintNone,
                tr("The subnet mask of camera is not the same as the subnet mask of NIC."));
    }
    UpdateOk();
}

// Mirrors OnIpAddrChanged for the gateway: the same subnet test with the roles swapped, and the
// adapter test applied to the gateway.
void YdForceIPWidget::OnGatewayChanged(QString text, bool bSelf)
{
    if (m_staticRadio == nullptr || !m_staticRadio->isChecked() || m_ipEdit == nullptr || m_maskEdit == nullptr)
        return;
    if (bSelf) {
        OnIpAddrChanged(m_ipEdit->text(), false);
        OnSubnetMaskChanged(m_maskEdit->text(), false);
    }
    const quint32 gw = ZRNInterface::strIP2IntIP(text);
    const quint32 ip = Value(FieldIp);
    const quint32 mask = Value(FieldMask);
    m_gatewayValid = false;
    if (!ZRNInterface::CheckIpAble(text)) {
        SetHint(FieldGateway, HintError, tr("Check default gateway."));
    } else if ((mask & gw) != (ip & mask)) {
        SetHint(FieldGateway, HintError, tr("Camera gateway mismatches with camera IP address."));
    } else {
        m_gatewayValid = true;
        SetHint(FieldGateway, OutsideAdapterSubnet(gw, mask) ? HintWarning : HintNone,
                tr("The camera gateway is not accessible. Continue?"));
    }
    UpdateOk();
}

void YdForceIPWidget::cOnOKClicked()
{
    // Nothing happens while a ping's end is awaited, so a second OK cannot start another ping.
    if (m_staticRadio == nullptr || m_ipEdit == nullptr || IsPinging())
        return;
    // Return does what the OK button does: nothing while it is off (the marks and the line under
    // the fields say why).
    if (cOKButton() != nullptr && !cOKButton()->isEnabled())
        return;
    // DHCP and LLA need no address checks and close at once.
    if (!m_staticRadio->isChecked()) {
        TVNCustomMainWindow::cOnOKClicked();
        return;
    }
    // Checked here as well as on each keystroke; an invalid field brings up an error box and the
    // dialog stays open.
    if (!ZRNInterface::CheckIpAble(m_ipEdit->text()) || !ZRNInterface::CheckSubnetMask(m_maskEdit->text())
        || !ZRNInterface::CheckIpAble(m_gatewayEdit->text())) {
        YD_CORE_LOG(5, "YdForceIPWidget::cOnOKClicked", "<%d>\t<%s>,The IP address is not valid.", __LINE__,
                    "YdForceIPWidget::cOnOKClicked");
        TVNCustomMessageBox::error(this, tr("Make sure the IP address is valid."), tr("Prompt"), 1);
        return;
    }
    if (OutsideAdapterSubnet(Value(FieldIp), Value(FieldMask))) {
        YD_CORE_LOG(4, "YdForceIPWidget::cOnOKClicked", "<%d>\t<%s>,The IP address is not reachable.", __LINE__,
                    "YdForceIPWidget::cOnOKClicked");
        // Only answer 1 from the box goes on; any other answer keeps the dialog open.
        if (TVNCustomMessageBox::ask(this, tr("This IP address is not accessible. Continue?"), tr("Prompt"), 3) != 1)
            return;
    }
    m_ping->SetIP(m_ipEdit->text());
    // OK is turned off and m_pingWanted is set before start, so the end signal is acted on only
    // for this request.
    if (cOKButton() != nullptr)
        cOKButton()->setEnabled(false);
    m_pingWanted = true;
    m_ping->start(QThread::InheritPriority);
}

// Acts only on the end of the ping that OK started. A reply is refused only when the typed address
// differs from the camera's current one; a reply from the camera's own current address does not
// block.
void YdForceIPWidget::OnPingThreadEnd()
{
    if (!m_pingWanted)
        return;
    m_pingWanted = false;
    if (cOKButton() != nullptr)
        cOKButton()->setEnabled(true);
    if (Value(FieldIp) != m_ip && m_ping->GetPingResult()) {
        YD_CORE_LOG(5, "YdForceIPWidget::OnPingThreadEnd", "<%d>\t<%s>,The IP address is already used by other device.",
                    __LINE__, "YdForceIPWidget::OnPingThreadEnd");
        TVNCustomMessageBox::error(this, tr("The IP address is already used by other device."), tr("Prompt"), 1);
        return;
    }
    TVNCustomMainWindow::cOnOKClicked();
}

// The ping is stopped first, so its later end is ignored; then the base cancel closes the dialog.
void YdForceIPWidget::cOnCancelCliked()
{
    StopPing();
    TVNCustomMainWindow::cOnCancelCliked();
}

// A ping still running when the user cancels is cut short; its end no longer counts as OK. It is
// not waited for: the dialog closes now, and its destructor hands a ping still ending over.
void YdForceIPWidget::StopPing()
{
    if (m_ping == nullptr)
        return;
    // Cleared before Cancel, so an end signal that arrives later finds nothing wanted.
    m_pingWanted = false;
    m_ping->Cancel();
    if (cOKButton() != nullptr)
        cOKButton()->setEnabled(true);
}
