// The automation script parser: any line parses or is refused with a short message in
// plain printable text; a parsed command keeps its limits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/ScriptDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string sText(reinterpret_cast<const char*>(data), size);
    size_t nStart = 0;
    int nLine = 0;
    while (nStart <= sText.size()) {
        size_t nEnd = sText.find('\n', nStart);
        if (nEnd == std::string::npos) nEnd = sText.size();
        const std::string sLine = sText.substr(nStart, nEnd - nStart);
        std::string sError;
        auto c = ink::ParseScriptLine(sLine, ++nLine, sError);
        if (c && !sError.empty()) std::abort();
        if (!sError.empty()) {
            if (sError.size() > 2 * (ink::kEchoMax + 40) + 100) std::abort();  // two echoes at most
            for (char ch : sError)
                if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f) std::abort();
        }
        if (c && (c->Seconds < 0 || c->Seconds > ink::kMaxSeconds || c->Points.size() > ink::kMaxDragPoints))
            std::abort();
        nStart = nEnd + 1;
    }
    return 0;
}
