#pragma once

// The client's language switch as the plug-ins see it: the widget kit's language first, then the
// plug-ins' Chinese translators installed (or removed), which sends every widget a
// LanguageChange event. Back to English when it goes.

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>
#include <memory>
#include <vector>

#include "TVNCustom.h"

class PluginLanguage
{
public:
    ~PluginLanguage() { English(); }
    // names: translation files in bin/translation without suffix ("ydparseuixml_zh", ...)
    bool Chinese(std::initializer_list<const char*> names)
    {
        TVNCustom::setLanguage(TVNCustom::LanguageChinese);
        for (const char* name : names) {
            auto t = std::make_unique<QTranslator>();
            if (!t->load(QLatin1String(name), QCoreApplication::applicationDirPath() + QStringLiteral("/translation")))
                return false;
            QCoreApplication::installTranslator(t.get());
            m_installed.push_back(std::move(t));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        return true;
    }
    void English()
    {
        TVNCustom::setLanguage(TVNCustom::LanguageEnglish);
        for (auto& t : m_installed)
            QCoreApplication::removeTranslator(t.get());
        m_installed.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

private:
    std::vector<std::unique_ptr<QTranslator>> m_installed;
};
