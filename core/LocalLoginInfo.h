#pragma once

#include "LoginInfoRecord.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

// Remembered logins (LocalLoginInfo.bin in the program-data folder): per camera the role used
// last and, per role, the enciphered password for automatic login. GUI thread only.
class LocalLoginInfo : public QObject
{
    Q_OBJECT

public:
    static LocalLoginInfo* GetInstance();
    static void DestroyInstance();

    static QString FilePath();
    // The crypto library's per-user key, which the ciphers of this file need.
    static QString SecretFilePath();

    // False (map empty) when the file is missing, damaged or fails its checksum. A damaged file
    // is first copied to LocalLoginInfo.bin.damaged-<time> (the next save replaces it); a key file
    // of the wrong size, or one that opens none of the remembered passwords (bytes changed), is
    // moved to LocalLoginInfo.key.damaged-<time> so a new key is made; the passwords it held are
    // forgotten (the roles stay). A key file that was gone is made anew by the crypto library:
    // that new key is kept, the passwords made with the old one are forgotten. All logged.
    bool LoadLoginInfo();

    // Why the remembered password of a camera was lost at start-up, for the login panel to say
    // until one is remembered again.
    enum PasswordLoss
    {
        NotLost = 0,
        KeyDamaged,     // the key was set aside (wrong size, or it opened none of them)
        KeyMissing,     // the key file was gone
        FileDamaged,    // the file of remembered logins was set aside; nothing of it was read
    };
    PasswordLoss LostPassword(const char* deviceKey) const;
    bool PasswordLostWithKey(const char* deviceKey) const;
    // Where a damaged LocalLoginInfo.bin was kept at start-up; empty when it was whole (or no
    // copy could be made).
    QString DamagedFileCopy() const { return m_damagedFileCopy; }
    // Replaces the file in one step; false when it could not be written (the old file stays): then
    // SigWriteFailed is emitted, for the window to say, and TakeWriteFailure gives the reason.
    bool SaveLoginInfo();
    // True when the last write failed and nobody took that yet (handed out once); reason gets the
    // system's words for it ("No space left on device"), empty when it gave none.
    bool TakeWriteFailure(QString* reason = nullptr);

    // deviceKey points to a zero-filled 64-byte buffer; at most 16 password bytes are used.
    bool SetLoginPassword(const char* deviceKey, const char* password, int role);
    bool SetLoginPasswordFromString(const QString& deviceKey, const QString& password, int role);
    // out receives at most 16 bytes and a terminating zero (17 bytes). False when nothing can be
    // given: bad arguments, unknown camera, or a cipher text that does not decipher.
    bool GetLoginPassword(const char* deviceKey, char* out, int role);
    bool ClearLoginPassword(const char* deviceKey, int role);
    bool IsEnableAutoLogin(const char* deviceKey, int role);
    int GetLastLoginRole(const char* deviceKey);
    // deviceKey points to a zero-filled 64-byte buffer.
    bool SetLastLoginRole(const char* deviceKey, int role);

    const QMap<QString, LOGIN_INFO_RECORD>& Records() const { return m_mapRecords; }

    static bool MakeRandomDigits(char* buffer, int n);

signals:
    // A write of the file failed; TakeWriteFailure gives the reason.
    void SigWriteFailed();

private:
    LocalLoginInfo();
    ~LocalLoginInfo() override;
    Q_DISABLE_COPY(LocalLoginInfo)

    bool InitCrypto();
    bool MD5Proc(const unsigned char* input16, unsigned char* output16);
    bool AESEncode(const unsigned char* key, const unsigned char* input, int inputLength,
                   unsigned char* output, int* outputLength);
    bool AESDecode(const unsigned char* key, const unsigned char* input, int inputLength,
                   unsigned char* output, int* outputLength);
    bool MakeCameraKey(const LOGIN_INFO_RECORD& record, unsigned char* key16);

    static QString KeyText(const char* deviceKey);
    void KeepDamagedLoginFile(const char* reason);
    // True when a key file of the wrong size was moved aside.
    static bool ReplaceBadSecret();
    // True when remembered passwords exist and the key opens none of them: a key of the right
    // size whose bytes changed. False also when the crypto library cannot be used at all.
    bool SecretOpensNone();
    // Moves a key that opens nothing aside (a new one is made at the next cipher); true when moved.
    bool ReplaceUnusableSecret();
    // The passwords enciphered with a key that is gone: their camera keys are noted, the cipher
    // texts dropped.
    void ForgetPasswords(PasswordLoss cause);

    void* m_hCrypto = nullptr;
    QMap<QString, LOGIN_INFO_RECORD> m_mapRecords;
    QSet<QString> m_lostPasswords;
    PasswordLoss m_lossCause = NotLost;
    bool m_fileDamaged = false;
    QString m_damagedFileCopy;
    bool m_writeFailed = false;
    QString m_writeFailure;

    static LocalLoginInfo* s_pInstance;
};
