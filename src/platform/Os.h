#pragma once

#include <optional>
#include <string>
#include <vector>

// Services of the operating system: opening addresses, quitting, and facts
// about the app and the device.
class Os {
public:
    // Opens an http, https or mailto address with the desktop's handler (xdg-open), started
    // directly with the address as its one argument, never through a shell. False for any
    // other address, or when the handler could not be started.
    static bool OpenUrl(const std::string& sAddress);
    // True for the addresses OpenUrl accepts: http(s)://host... or mailto:..., no spaces or control characters.
    static bool IsOpenableUrl(const std::string& sAddress);
    // Replaces the handler program (and any leading arguments); empty restores xdg-open. For tests.
    static void SetUrlOpener(std::vector<std::string> listCommand);

    // The main loop stops at the end of the frame in which this was asked.
    static void RequestQuit();
    static bool QuitRequested();
    static void ClearQuitRequest();

    // Four dotted parts ("0.1.0.0"), so it compares with remotely configured versions.
    static std::string AppVersion();
    static std::string PackageIdentifier();
    // "Linux" on this desktop build.
    static std::string PlatformName();
    // Name of the system language in English ("English", "French", ...), "Unknown" when unset.
    static std::string SystemLanguage();
    // Language name for a locale text such as "fr_FR.UTF-8"; "Unknown" for "C", "POSIX" and unknown codes.
    static std::string LanguageNameFromLocale(const std::string& sLocale);
    // Operating system and kernel, e.g. "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0)".
    static std::string OperatingSystem();
    // The machine's host name.
    static std::string DeviceName();
    // The machine's product name from its firmware, else the processor architecture.
    static std::string DeviceModel();
    static std::string DeviceType() { return "Desktop"; }
    // The machine id (/etc/machine-id), else "unknown".
    static std::string DeviceId();
    // The trimmed first line of a machine-id file, "unknown" when missing or empty.
    static std::string ReadMachineId(const std::string& sPath);

    // True when a network interface other than loopback is up with an address.
    // Contacts no server; an override set for tests wins.
    static bool InternetReachable();
    static void SetReachabilityOverride(std::optional<bool> reachable);
};
