#pragma once

#include <string>

#include "Track.h"

namespace assetgen {

/// Encodes a track as a mono MP3 (22050 Hz, 64 kbps CBR) with a LAME "Info" tag, which
/// tells gapless players the encoder's delay and padding so loops stay seamless there.
class Mp3Encoder {
public:
    static bool write(const Track& track, const std::string& path, std::string& error);
};

}  // namespace assetgen
