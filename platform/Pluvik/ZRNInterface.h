#pragma once

#include "PluvikExport.h"

#include <QFileDialog>
#include <QString>

class QWidget;

// Common tools shared by the client and its plug-ins: data folders, program identity, the
// user-interface language, fixed-size text buffers, IPv4/MAC texts and the open-file dialog.
namespace ZRNInterface {

PLUVIK_EXPORT QString userDataPath();    // created, no trailing "/"
PLUVIK_EXPORT QString programDataPath(); // created
PLUVIK_EXPORT QString appName();         // "QX-Kavrin"
PLUVIK_EXPORT QString softwareVersion(); // "V7.2.4"
PLUVIK_EXPORT QString curExeVersion();   // "V7.2.4.<build>"

// "CH" or "ENG"; read from the registry value on first use or when refresh is true.
PLUVIK_EXPORT QString language(bool refresh = false);
// Accepts "CH" or "ENG" only; also stores the registry value. False for other text, or when
// the value could not be stored (the language is switched anyway).
PLUVIK_EXPORT bool setLanguage(const QString& lang);

// Zero-fills size bytes, writes the encoded text cut at a whole character so that at most
// size - 1 bytes are used, always NUL-terminated. Returns the bytes written, -1 for a null
// buffer or size < 1. Unknown codec = UTF-8.
PLUVIK_EXPORT int string2Char(const QString& text, char* buf, int size, const char* codec = "UTF-8");
PLUVIK_EXPORT int string2Uchar(const QString& text, unsigned char* buf, int size, const char* codec = "UTF-8");
// True when string2Char with this size would keep the whole text.
PLUVIK_EXPORT bool fitsInBuffer(const QString& text, int size, const char* codec = "UTF-8");

// Text of at most len bytes, ending at the first NUL; len -1 = up to the NUL.
PLUVIK_EXPORT QString uchar2QString(const unsigned char* bytes, int len, const char* codec = "UTF-8");
PLUVIK_EXPORT QString uchar2QStringLocale(const unsigned char* bytes, int len = -1);
PLUVIK_EXPORT QString char2QString(const char* text, int len = -1, const char* codec = "UTF-8");
// At most max bytes of the codec, cut at a whole character.
PLUVIK_EXPORT QString cutString(const QString& text, int max, const char* codec = "UTF-8");

PLUVIK_EXPORT bool CheckIpAble(const QString& ip);
PLUVIK_EXPORT bool CheckSubnetMask(const QString& mask);
PLUVIK_EXPORT QString numIP2StrIP(quint32 hostOrder);
PLUVIK_EXPORT quint32 strIP2IntIP(const QString& ip);
PLUVIK_EXPORT QString int2StringMacAddress(quint32 high, quint32 low);

// Qt's open-file dialog; answered from the test queue while test hooks are on.
PLUVIK_EXPORT QString getOpenFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                                      const QString& dir = QString(), const QString& filter = QString(),
                                      QString* selectedFilter = nullptr,
                                      QFileDialog::Options options = QFileDialog::Options());

} // namespace ZRNInterface
