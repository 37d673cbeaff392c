/*
 * Holds one process-wide broker, made on first use, that keeps the view's drawing callback and
 * hands it to each position-correction dialog it runs. While a dialog runs, guarded pointers to it
 * and its parameter page let other code find or close it.
 */
#include "BranchBaseImgInstance.h"

#include <new>

#include "BranchPosCorrectionWidget.h"

BranchBaseImgInstance* BranchBaseImgInstance::GetInstance()
{
    static BranchBaseImgInstance* instance = nullptr;
    if (instance == nullptr)
        instance = new (std::nothrow) BranchBaseImgInstance();
    return instance;
}

void BranchBaseImgInstance::RegisterCallback(YdParamChangeCallback callback, void* owner)
{
    m_pCallback = callback;
    m_pOwner = owner;
}

QWidget* BranchBaseImgInstance::GetParamHandle() const
{
    if (m_pDialog.isNull())
        return nullptr;
    return m_pParamHandle.data();
}

void BranchBaseImgInstance::OpenPosCorrection(int moduleId, QWidget* parent)
{
    auto* dialog = new (std::nothrow) BranchPosCorrectionWidget(moduleId, parent);
    if (dialog == nullptr)
        return;
    dialog->SetDrawCallback(m_pCallback, m_pOwner);
    m_pDialog = dialog;
    m_pParamHandle = dialog->ParamPage();
    dialog->exec();
    // Both pointers are cleared before the delete, so GetParamHandle and OpenDialog return null
    // once exec has returned.
    m_pDialog.clear();
    m_pParamHandle.clear();
    delete dialog;
}

void BranchBaseImgInstance::ClosePosCorrection()
{
    if (!m_pDialog.isNull())
        m_pDialog->close();
}

BranchPosCorrectionWidget* BranchBaseImgInstance::OpenDialog() const { return m_pDialog.data(); }
