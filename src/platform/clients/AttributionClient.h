#pragma once
// The install-attribution client. The game gives it an app id, a log level and a start,
// and nothing else.
#include <string>

namespace ink {

class IAttributionClient {
public:
    virtual ~IAttributionClient() = default;
    virtual void SetAppId(const std::string& sAppId) = 0;
    virtual void SetLogLevel(int nLevel) = 0;
    virtual void Start() = 0;
    virtual bool IsStarted() const = 0;
};

// On a desktop there are no installs to attribute: it only keeps what it was told.
class LocalAttributionClient : public IAttributionClient {
public:
    static constexpr int kMostDetailed = 0;
    void SetAppId(const std::string& sAppId) override { m_bHasAppId = !sAppId.empty(); }
    void SetLogLevel(int nLevel) override { m_nLogLevel = nLevel; }
    void Start() override { m_bStarted = m_bHasAppId; }
    bool IsStarted() const override { return m_bStarted; }
    int LogLevel() const { return m_nLogLevel; }

private:
    bool m_bHasAppId = false;  // the id itself is a deployment secret; not kept
    bool m_bStarted = false;
    int m_nLogLevel = 3;
};

}  // namespace ink
