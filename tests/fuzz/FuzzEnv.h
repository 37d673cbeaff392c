#pragma once

#include <QString>

// Process set-up shared by the harnesses: a private data root (QXK_DATA_DIR) in a fresh
// temporary folder, the offscreen platform, and the application object Qt needs.
class FuzzEnv
{
public:
    // Call from LLVMFuzzerInitialize; gui = a QApplication instead of a QCoreApplication.
    static void Init(bool gui = false);
    static QString DataRoot();
};
