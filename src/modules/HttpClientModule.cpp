// The HTTP client, in a module of its own: cpp-httplib and the TLS libraries under it
// cost every start a few milliseconds of loading, and only a game that talks to an
// inkling-cloud server over the network needs them.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <httplib.h>

#include "cloud/client/HttpModuleAbi.h"

// The handle that Open creates and Close, Stop and Call take. Its one member builds the connection
// settings from the URL text, so a handle stays bound to one server.
struct InkHttpClient {
    httplib::Client Client;
    explicit InkHttpClient(const std::string& sUrl) : Client(sUrl) {}
};

namespace {

// Allocates with malloc because FreeResponse releases with free. The extra byte is the string's
// own terminating zero, so the copy also reads as a C string. Gives null when memory runs out.
char* Copy(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p) std::memcpy(p, s.data(), s.size() + 1);
    return p;
}

// Status 0 means no usable answer. It also replaces a real status when either copy failed, so a
// caller that sees 200 has both pointers.
void Fill(InkHttpResponse* out, int nStatus, const std::string& sType, const std::string& sBody)
{
    out->Status = nStatus;
    out->ContentType = Copy(sType);
    out->Body = Copy(sBody);
    out->BodyLen = out->Body ? sBody.size() : 0;
    if (!out->ContentType || !out->Body) out->Status = 0;
}

// Gives null on a URL the client rejects or on an exception; the unique_ptr frees the half-made
// handle on both ways out.
InkHttpClient* Open(const char* sUrl, int nConnectSeconds, int nReadSeconds)
{
    try {
        auto p = std::make_unique<InkHttpClient>(sUrl);
        if (!p->Client.is_valid()) return nullptr;
        p->Client.set_connection_timeout(nConnectSeconds, 0);
        p->Client.set_read_timeout(nReadSeconds, 0);
        p->Client.set_write_timeout(nReadSeconds, 0);
        p->Client.set_keep_alive(true);
        p->Client.set_tcp_nodelay(true);
        return p.release();
    } catch (...) {
        return nullptr;
    }
}

void Close(InkHttpClient* p) { delete p; }

void Stop(InkHttpClient* p)
{
    // The client shuts its socket down, so a read that waits on it returns at once.
    if (p) p->Client.stop();
}

// Overwrites out without freeing it, so a reused response must go through FreeResponse first.
void Call(InkHttpClient* p, const InkHttpRequest* q, InkHttpResponse* out)
{
    *out = InkHttpResponse{};
    try {
        httplib::Headers headers;
        if (q->Authorization && *q->Authorization) headers.emplace("Authorization", q->Authorization);
        if (q->SocialToken && *q->SocialToken) headers.emplace("X-Social-Token", q->SocialToken);
        const std::string sMethod = q->Method ? q->Method : "";
        const char* sPath = q->Target ? q->Target : "/";
        // Built from the length, so a body may hold zero bytes; a null body becomes empty whatever
        // BodyLen says.
        const std::string sBody(q->Body ? q->Body : "", q->Body ? q->BodyLen : 0);
        const char* sType = "application/json";
        auto& c = p->Client;
        httplib::Result r = sMethod == "GET"     ? c.Get(sPath, headers)
                            : sMethod == "POST"  ? c.Post(sPath, headers, sBody, sType)
                            : sMethod == "PUT"   ? c.Put(sPath, headers, sBody, sType)
                            : sMethod == "PATCH" ? c.Patch(sPath, headers, sBody, sType)
                                                 : c.Delete(sPath, headers, sBody, sType);
        // No response arrived: the error's text travels as the body, under status 0.
        if (!r) return Fill(out, 0, "", httplib::to_string(r.error()));
        Fill(out, r->status, r->get_header_value("Content-Type"), r->body);
    } catch (const std::exception& e) {
        std::free(out->ContentType);
        std::free(out->Body);
        Fill(out, 0, "", e.what());
    }
}

// Leaves nulls behind, so a second call on the same response frees nothing.
void FreeResponse(InkHttpResponse* p)
{
    if (!p) return;
    std::free(p->ContentType);
    std::free(p->Body);
    *p = InkHttpResponse{};
}

const InkHttpApi kApi{INKLING_HTTP_ABI_VERSION, Open, Close, Stop, Call, FreeResponse};

}  // namespace

// C linkage keeps the name unmangled for a lookup by name; the functions themselves are reached
// through the table.
extern "C" __attribute__((visibility("default"))) const InkHttpApi* inkling_http_api(void) { return &kApi; }
