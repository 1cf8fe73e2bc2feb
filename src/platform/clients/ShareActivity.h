#pragma once
// The app's own share activity: it hands a picture to the social network's native share
// and answers "1" (shared) or another text ("0") to the bridge object's OnFBShareCallback.
// On a desktop the local one keeps the picture as a PNG in the data folder's "shares".
#include <filesystem>
#include <functional>
#include <string>

class IClock;

namespace ink {

class IShareActivity {
public:
    virtual ~IShareActivity() = default;
    // The method names are those the activity offers.
    virtual void nativeFBShareImageBinary(const std::string& sPng) = 0;
    virtual void nativeFBShareImage(const std::string& sPath) = 0;
};

class LocalShareActivity : public IShareActivity {
public:
    static constexpr const char* kFolder = "shares";
    // Delivers the activity's answer to the bridge.
    using Reply = std::function<void(const std::string& sMessage)>;

    LocalShareActivity(std::filesystem::path dataDir, const IClock& clock, Reply reply);

    // Anything but PNG bytes, or a picture that could not be written whole, answers "0".
    void nativeFBShareImageBinary(const std::string& sPng) override;
    void nativeFBShareImage(const std::string& sPath) override;

    // The picture of the last share that went through; empty before.
    const std::filesystem::path& LastFile() const { return m_lastFile; }
    static bool IsPng(const std::string& sBytes);

private:
    bool Keep(const std::string& sPng);

    std::filesystem::path m_dir;
    const IClock& m_clock;
    Reply m_reply;
    std::filesystem::path m_lastFile;
};

}  // namespace ink
