#pragma once
// Whether this build runs under AddressSanitizer, for tests whose subject (a GL driver's
// allocations kept for the process, the heap's own count) reads differently there.
#if defined(__SANITIZE_ADDRESS__)
#define INKLING_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INKLING_ASAN 1
#endif
#endif

namespace ink::test {
#ifdef INKLING_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
}  // namespace ink::test
