/*
 * Turns a test's method, path, body and tokens into one blocking HTTP request to the loopback
 * service and the answer into a Reply; signing in is such a request, whose uid and token the test
 * passes on to later calls.
 */
#include "CloudTestSupport.h"

#include <httplib.h>

namespace ink::test {

ServiceCaller::ServiceCaller(int nPort, int nReadSeconds) : m_pClient(std::make_unique<httplib::Client>("127.0.0.1", nPort))
{
    m_pClient->set_connection_timeout(5, 0);
    m_pClient->set_read_timeout(nReadSeconds, 0);
}

// Defined here, where httplib::Client is complete, because unique_ptr must see the full type to
// delete it.
ServiceCaller::~ServiceCaller() = default;

Reply ServiceCaller::Call(const std::string& sMethod, const std::string& sPath, const std::string& sBody,
                          const std::string& sToken, const std::string& sSocialToken)
{
    httplib::Client& c = *m_pClient;
    httplib::Headers headers;
    if (!sToken.empty()) headers.emplace("Authorization", "Bearer " + sToken);
    if (!sSocialToken.empty()) headers.emplace("X-Social-Token", sSocialToken);
    httplib::Result r = sMethod == "GET"      ? c.Get(sPath.c_str(), headers)
                        : sMethod == "POST"   ? c.Post(sPath.c_str(), headers, sBody, "application/json")
                        : sMethod == "PUT"    ? c.Put(sPath.c_str(), headers, sBody, "application/json")
                        : sMethod == "PATCH"  ? c.Patch(sPath.c_str(), headers, sBody, "application/json")
                                              : c.Delete(sPath.c_str(), headers, sBody, "application/json");
    Reply reply;
    // No HTTP answer came, as after a refused connection or a timeout: Status stays 0.
    if (!r) return reply;
    reply.Status = r->status;
    reply.Body = r->body;
    // With exceptions off, a body that isn't JSON gives a discarded value instead of ending the
    // test.
    reply.Json = nlohmann::json::parse(r->body, nullptr, false);
    return reply;
}

std::pair<std::string, std::string> ServiceCaller::SignIn()
{
    const Reply r = Call("POST", "/v1/signin");
    EXPECT_EQ(r.Status, 200) << r.Body;
    // The EXPECT above doesn't stop the run, and value() throws on anything but an object.
    if (!r.Json.is_object()) return {"", ""};
    return {r.Json.value("uid", ""), r.Json.value("token", "")};
}

}  // namespace ink::test
