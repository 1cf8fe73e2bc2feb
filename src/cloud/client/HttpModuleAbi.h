#pragma once
// What the game and the HTTP client module share: plain C, so a module from another
// build is refused by its version instead of by a crash. The module owns the memory it
// hands out until FreeResponse; no exception crosses this line.
#include <stddef.h>

#define INKLING_HTTP_ABI_VERSION 1
#define INKLING_HTTP_ENTRY "inkling_http_api"

extern "C" {

typedef struct InkHttpClient InkHttpClient;

typedef struct InkHttpRequest {
    const char* Method;         // "GET", "POST", "PUT", "PATCH" or "DELETE"
    const char* Target;         // the path, percent-encoded
    const char* Authorization;  // empty for none
    const char* SocialToken;    // "X-Social-Token"; empty for none
    const char* Body;
    size_t BodyLen;
} InkHttpRequest;

typedef struct InkHttpResponse {
    int Status;  // 0: the server was not reached, Body says why
    char* ContentType;
    char* Body;
    size_t BodyLen;
} InkHttpResponse;

typedef struct InkHttpApi {
    int AbiVersion;
    // Null when the address is not one the client can use.
    InkHttpClient* (*Open)(const char* url, int connectSeconds, int readSeconds);
    void (*Close)(InkHttpClient* client);
    // From any thread: the call in progress returns unreached.
    void (*Stop)(InkHttpClient* client);
    void (*Call)(InkHttpClient* client, const InkHttpRequest* request, InkHttpResponse* response);
    void (*FreeResponse)(InkHttpResponse* response);
} InkHttpApi;

typedef const InkHttpApi* (*InkHttpEntry)(void);
}
