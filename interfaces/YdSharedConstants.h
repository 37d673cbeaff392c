#pragma once

// Values the client and the cameras must agree on. They are fixed by the camera side, so they are
// constants shared by both, not settings.
namespace Yd {
// 32 ASCII bytes used as they stand as the AES-256 key of the role-password cipher.
constexpr const char kStringCipherKey[] = "7f3e1a90c4b62d58e0a9f7c13b46d28e";
// Admin password of the virtual camera (index 9999).
constexpr const char kVirtualAdminPassword[] = "907381";
// Index of the virtual camera.
constexpr int kVirtualDeviceIndex = 9999;
// Device type of smart cameras in device records and discovery.
constexpr unsigned kSmartCameraDeviceType = 128;
}
