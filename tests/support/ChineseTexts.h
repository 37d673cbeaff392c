#pragma once

// The client's Chinese texts (its shipped translation) for as long as the object lives, when
// asked for; the English ones again once it goes.

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>

class ChineseTexts
{
public:
    explicit ChineseTexts(bool wanted)
    {
        if (wanted)
            m_loaded = m_translator.load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm")
                       && QCoreApplication::installTranslator(&m_translator);
    }
    ~ChineseTexts() { QCoreApplication::removeTranslator(&m_translator); }
    ChineseTexts(const ChineseTexts&) = delete;
    ChineseTexts& operator=(const ChineseTexts&) = delete;

    bool Loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};
