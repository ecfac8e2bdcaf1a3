#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The outcome of one HTTP request as HttpClient hands it to its callback.
struct HttpResponse {
    bool succeeded = false;  // the transfer completed with a 2xx status
    long statusCode = 0;     // last HTTP status after redirects; 0 when none arrived
    std::vector<std::uint8_t> body;
    std::string error;  // why it did not succeed; empty on success
    std::string url;    // as requested
};

}  // namespace engine
