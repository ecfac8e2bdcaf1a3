/*
 * Encodes the whole track in memory, then writes the finished MP3 to disk in one go. The steps run
 * in the order LAME needs: set the parameters, encode, flush, then put the completed tag over the
 * first frame. A LAME failure returns with `error` set before the output file is opened.
 */
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <fstream>
#include <memory>
#include <vector>

namespace assetgen {

namespace {

using LamePtr = std::unique_ptr<lame_global_flags, decltype(&lame_close)>;

}  // namespace

bool Mp3Encoder::write(const Track& track, const std::string& path, std::string& error) {
    LamePtr lame(lame_init(), &lame_close);
    if (!lame) {
        error = "lame_init failed";
        return false;
    }
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), Track::kRate);
    lame_set_out_samplerate(lame.get(), Track::kRate);
    lame_set_brate(lame.get(), 64);
    lame_set_quality(lame.get(), 5);
    lame_set_bWriteVbrTag(lame.get(), 1);
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) {
        error = "lame_init_params failed";
        return false;
    }
    const auto& pcm = track.samples();
    int count = static_cast<int>(pcm.size());
    // A quarter more bytes than samples plus 7200 is LAME's worst case for one encode call, and
    // the second 7200 is room for the flush. One second, 22050 samples, reserves 27562 + 14400 =
    // 41962 bytes.
    std::vector<unsigned char> mp3(static_cast<size_t>(count * 5 / 4 + 7200 + 7200));
    int written = lame_encode_buffer_ieee_float(lame.get(), pcm.data(), pcm.data(), count,
                                                mp3.data(), static_cast<int>(mp3.size()));
    if (written < 0) {
        error = "lame_encode_buffer failed";
        return false;
    }
    // The flush appends after the bytes already written, so it gets only the remaining space.
    int flushed =
        lame_encode_flush(lame.get(), mp3.data() + written, static_cast<int>(mp3.size()) - written);
    if (flushed < 0) {
        error = "lame_encode_flush failed";
        return false;
    }
    mp3.resize(static_cast<size_t>(written + flushed));
    // The first frame was reserved for the tag, which is only known now.
    unsigned char tag[4096];
    size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    if (tagSize > 0 && tagSize <= sizeof tag && tagSize <= mp3.size()) {
        std::copy(tag, tag + tagSize, mp3.begin());
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace assetgen
