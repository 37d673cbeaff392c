/*
 * Defines the numeric codes that the simulated cameras report and their fixed English sentences.
 * Synchronous codes share one high prefix and asynchronous operation codes another. Text maps a
 * synchronous code to its sentence, inserting the caller's name where the sentence has %1.
 * AsyncText maps an asynchronous code to a sentence that takes no argument.
 */
#pragma once

#include <QtCore/QString>

// Synchronous error codes of the simulated cameras (GetLastErrorCode) and the codes of
// asynchronous operations ("OtProjErrorCode").
namespace YdSimError {

// An unnamed enumeration of quint32 values, so the names convert directly to quint32 and can be
// switched on and compared with stored codes.
enum : quint32 {
    NOT_LOGGED_IN = 0x90006001u,
    OBJECT_CLOSED = 0x90006002u,
    OFFLINE = 0x90006003u,
    INVALID_PARAM = 0x90006004u,
    FEATURE_NOT_FOUND = 0x90006005u,
    OUT_OF_RANGE = 0x90006006u,
    ACCESS_DENIED = 0x90006007u,
    NOT_SUPPORTED = 0x90006008u,
    BUSY = 0x90006009u,
    NAME_EXISTS = 0x9000600Au,
    NOT_FOUND = 0x9000600Bu,
    FILE_ERROR = 0x9000600Cu,
    IN_USE = 0x9000600Du,
    READ_ONLY = 0x9000600Eu,
    NO_DATA = 0x9000600Fu,
    INJECTED = 0x90006010u,
    WRONG_PASSWORD = 0x90006600u,
    ROLE_DISABLED = 0x90006601u,
    FW_MISMATCH = 0x90006500u,
    FW_UNREADABLE = 0x90006501u,
    FW_BUSY = 0x90006502u,
    FW_FAILED = 0x90006503u,
    KEY_MISMATCH = 0x90006700u,

    // asynchronous operations
    ASYNC_LOAD_RESTORED = 0xA000A001u,
    ASYNC_DAMAGED_PACKAGE = 0xA000A002u,
    ASYNC_NO_STORAGE = 0xA000A003u,
    ASYNC_NTP = 0xA000A004u,
    ASYNC_BAD_SETTINGS = 0xA000A005u,
    ASYNC_LOG_PACK = 0xA000A006u,
    ASYNC_SWITCH_BACK_FAILED = 0xA000A00Fu,
};

// Converts a code for the int-returning GetLastErrorCode. Every code above has its top bit set, so
// the resulting int is negative.
inline int Code(quint32 c) { return int(c); }

// A name as it stands in an error text; an empty one shows as "" rather than vanishing.
inline QString Shown(const QString& name) { return name.isEmpty() ? QStringLiteral("\"\"") : name; }

// Standard one-sentence texts; %1 is filled by the caller where the text has one.
inline QString Text(quint32 code, const QString& arg = QString())
{
    // Codes without a sentence here fall to the default and return arg itself, so the caller's own
    // text becomes the message. INJECTED is one such code.
    switch (code) {
    case NOT_LOGGED_IN: return QStringLiteral("The camera is not logged in.");
    case OBJECT_CLOSED: return QStringLiteral("The control object has been closed.");
    case OFFLINE: return QStringLiteral("The camera is offline.");
    // Example: Text(INVALID_PARAM, "gain") gives "Invalid parameter: gain.", and
    // Text(INVALID_PARAM) gives "Invalid parameter: "".".
    case INVALID_PARAM: return QStringLiteral("Invalid parameter: %1.").arg(Shown(arg));
    case FEATURE_NOT_FOUND: return QStringLiteral("Unknown feature %1.").arg(Shown(arg));
    case OUT_OF_RANGE: return QStringLiteral("Value out of range for %1.").arg(Shown(arg));
    // Sentences without %1 ignore arg entirely.
    case ACCESS_DENIED: return QStringLiteral("The current role may not do this.");
    case NOT_SUPPORTED: return QStringLiteral("Not supported by this camera.");
    case BUSY: return QStringLiteral("The camera is busy with another operation.");
    case NAME_EXISTS: return QStringLiteral("The name %1 already exists.").arg(Shown(arg));
    case NOT_FOUND: return QStringLiteral("%1 not found.").arg(Shown(arg));
    case FILE_ERROR: return QStringLiteral("File error: %1.").arg(Shown(arg));
    case IN_USE: return QStringLiteral("The camera is in use by another client.");
    case READ_ONLY: return QStringLiteral("Feature %1 is read-only.").arg(Shown(arg));
    case NO_DATA: return QStringLiteral("No image or result available.");
    case WRONG_PASSWORD: return QStringLiteral("Incorrect user name or password.");
    case ROLE_DISABLED: return QStringLiteral("This role is disabled on the camera.");
    case FW_MISMATCH: return QStringLiteral("The firmware package does not fit this camera.");
    case FW_UNREADABLE: return QStringLiteral("The firmware package cannot be read.");
    case FW_BUSY: return QStringLiteral("An upgrade is already running.");
    case FW_FAILED: return QStringLiteral("The upgrade failed.");
    case KEY_MISMATCH: return QStringLiteral("The key file does not fit this camera.");
    default: return arg;
    }
}

// Texts of "OtProjErrorCode" values; empty for 0 and unknown codes.
inline QString AsyncText(quint32 code)
{
    // Any code missing from this switch, 0 included, yields an empty text. Callers can read an
    // empty text as no known asynchronous error.
    switch (code) {
    case ASYNC_LOAD_RESTORED: return QStringLiteral("Loading the project failed; the previous project was restored.");
    case ASYNC_DAMAGED_PACKAGE: return QStringLiteral("The project file is damaged.");
    case ASYNC_NO_STORAGE: return QStringLiteral("Not enough storage on the camera.");
    case ASYNC_NTP: return QStringLiteral("The NTP server does not answer.");
    case ASYNC_BAD_SETTINGS: return QStringLiteral("The settings package is not valid.");
    case ASYNC_LOG_PACK: return QStringLiteral("Packing the camera log failed.");
    case ASYNC_SWITCH_BACK_FAILED: return QStringLiteral("Switching failed and the previous project could not be restored.");
    default: return QString();
    }
}

}
