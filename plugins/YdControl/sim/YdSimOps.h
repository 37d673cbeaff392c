#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

#include "YdSimErrors.h"
#include "YdSimExport.h"

class YdSimCamera;
class YdSimSession;

// Helpers shared by the operation families of the control object.
namespace YdSimOps {

// Sets the calling thread's last error to code with its standard text; returns false.
YDSIM_EXPORT bool Fail(YdSimSession& session, quint32 code, const QString& arg = QString());
// Same with a given text.
YDSIM_EXPORT bool FailText(YdSimSession& session, quint32 code, const QString& text);
// A NUL-terminated UTF-8 text read never past maxBytes (a full buffer without NUL gives all
// maxBytes; callers compare the byte length with their limit).
YDSIM_EXPORT QString ReadText(const char* buffer, int maxBytes, int* byteLength = nullptr);
// At most maxBytes of UTF-8, cut at a whole character.
YDSIM_EXPORT QByteArray CutUtf8(const QString& text, int maxBytes);
// Reads and checks a scheme name from a 59-byte buffer (1..58 bytes, no '/' or '\\').
YDSIM_EXPORT bool ReadSchemeName(YdSimSession& session, const char* buffer59, QString* name);
// Text of an argument for the call log, read no further than the size of the caller's buffer.
YDSIM_EXPORT QString ArgText(const char* text, int maxBytes = 128);

}
