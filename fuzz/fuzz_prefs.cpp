// The stored-preference reader: any bytes where the preferences file should be are read
// (or kept aside) without a crash, and the store stays usable for writes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include "FuzzScratch.h"
#include "platform/Prefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fs::path dir = [] {
        spdlog::set_level(spdlog::level::off);
        fs::path d = ScratchDir("prefs");
        return d;
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        Prefs prefs(file);
        (void)prefs.GetInt("CurrencyGold", 7);
        (void)prefs.GetString("EnglishSavedLevel", "");
        (void)prefs.HasKey("CurrentLevel");
        {
            Prefs::Transaction tx(prefs);
            prefs.SetInt("CurrencyGold", 1);
            prefs.SetString("CurrentExtra", "A;");
            tx.Commit();
        }
        if (prefs.IsDurable() && prefs.HasUnsaved()) std::abort();  // an open store must take writes
    }
    Prefs reopened(file);
    if (reopened.IsDurable() && reopened.GetInt("CurrencyGold", 0) != 1) std::abort();
    return 0;
}
