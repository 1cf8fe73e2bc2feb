// The cloud service's request parsing and path handling: any method, target, token and
// body must get an answer with a JSON body, a refused request must leave the store as
// it was, and the path helpers must never accept a part that leaves its place.
//
// Input: byte 0 picks the method and whether the valid token is sent; then the target
// up to the first '\n'; the rest is the body.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include "FuzzScratch.h"
#include "cloud/CloudPath.h"
#include "cloud/CloudService.h"

using namespace ink::cloud;

namespace {

struct World {
    std::shared_ptr<ICloudStore> store;
    std::unique_ptr<CloudService> service;
    std::string sUid, sToken;
    World()
    {
        spdlog::set_level(spdlog::level::off);
        const auto dir = ScratchDir("cloud");
        std::filesystem::create_directories(dir / "storage" / "default");
        store = OpenStore("sqlite:" + (dir / "cloud.db").string());
        CloudService::Options options;
        options.StorageDir = dir / "storage";
        service = std::make_unique<CloudService>(store, options);
        const Response r = service->Handle({"POST", "/v1/signin", "", ""});
        const auto j = nlohmann::json::parse(r.Body);
        sUid = j["uid"];
        sToken = j["token"];
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World w;
    if (size < 1) return 0;
    static const char* kMethods[] = {"GET", "PUT", "PATCH", "DELETE", "POST", "HEAD", "", "get"};
    const uint8_t op = data[0];
    const std::string sRest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nl = sRest.find('\n');
    Request req;
    req.Method = kMethods[op & 7];
    req.Target = sRest.substr(0, nl);
    req.Body = nl == std::string::npos ? "" : sRest.substr(nl + 1);
    // Targets naming "ME" stand for this install's own record, so writes can succeed.
    for (size_t p; (p = req.Target.find("ME")) != std::string::npos;) req.Target.replace(p, 2, w.sUid);
    if (op & 8) req.Authorization = "Bearer " + w.sToken;
    else if (op & 16) req.Authorization = "Bearer " + std::string(64, 'a');

    // The path helpers on the raw target.
    std::string sWhy;
    if (auto parts = SplitPath(req.Target, &sWhy))
        for (const std::string& s : *parts)
            if (s.empty() || s == "." || s == ".." || s.find('/') != std::string::npos) __builtin_trap();
    if (IsSafeStorageName(req.Target)) {
        const std::string sNormal = (std::filesystem::path("/root") / req.Target).lexically_normal().string();
        if (sNormal.rfind("/root/", 0) != 0) __builtin_trap();
    }
    if (auto dec = PercentDecode(req.Target))
        if (dec->find('\0') != std::string::npos) __builtin_trap();

    const auto before = w.store->Get({"uc_users", w.sUid});
    const Response r = w.service->Handle(req);
    if (r.Status < 200 || r.Status > 599) __builtin_trap();
    if (r.ContentType == "application/json" && nlohmann::json::parse(r.Body, nullptr, false).is_discarded()) __builtin_trap();
    if (r.Status >= 400) {
        const auto j = nlohmann::json::parse(r.Body, nullptr, false);
        if (!j.is_object() || !j.contains("error")) __builtin_trap();
        // Nothing written by a refused request.
        if (w.store->Get({"uc_users", w.sUid}) != before) __builtin_trap();
    }
    // Only this install's own record may ever change.
    const auto users = w.store->Get({"uc_users"});
    if (users && users->is_object())
        for (const auto& [k, v] : users->items())
            if (k != w.sUid) __builtin_trap();
    if (w.store->Get({"uc_ids"}).value_or(nullptr) != nullptr) __builtin_trap();
    return 0;
}
