#pragma once

// Application identity and the process-wide settings that must be in place
// before the application object exists.
namespace OrvoStartup {

inline constexpr const char *kApplicationName = "ORVO Vevazavi";
inline constexpr const char *kApplicationVersion = "VERSION:1.2.0.5";
inline constexpr int kSendTimeoutMs = 5000;

// Attributes, names, version and the default OpenGL surface format.
void prepareProcess();

// Applies ":/theme.qss" to the application; false when it cannot be read.
bool applyStyleSheet();

} // namespace OrvoStartup
