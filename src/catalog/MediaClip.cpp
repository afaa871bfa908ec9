/*
 * Builds an AVI file in memory as nested RIFF chunks, from the inside out, since each chunk states
 * its size ahead of its content. The header fields are appended in the fixed order the format
 * demands, then the frames and their index are gathered in one pass, and everything is wrapped in
 * the outer RIFF chunk. Frames are stored as given, without decoding.
 */
#include "catalog/MediaClip.h"

#include <cstdint>

namespace catalog {

namespace {

// Low byte first, as RIFF requires on any host.
void u32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xff));
}
void u16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
void fourcc(std::string& s, const char* c) { s.append(c, 4); }

// A chunk or list: its four-character code, its size, its content (padded to even).
std::string chunk(const char* id, const std::string& body) {
    std::string s;
    fourcc(s, id);
    // The size leaves out the 8 header bytes and the padding: a 5-byte body records 5 but takes up
    // 14 bytes.
    u32(s, static_cast<uint32_t>(body.size()));
    s += body;
    if (body.size() % 2) s.push_back('\0');
    return s;
}
// The type code belongs to the content, so the list's size includes its 4 bytes.
std::string list(const char* type, const std::string& body) {
    std::string inner(type, 4);
    inner += body;
    return chunk("LIST", inner);
}

}  // namespace

// fps must not be zero, as it divides below. Width and height are written as passed, not read from
// the frames.
std::string motionJpegAvi(const std::vector<std::string>& frames, int width, int height, int fps) {
    const uint32_t n = static_cast<uint32_t>(frames.size());
    size_t largest = 0;
    for (const auto& f : frames) largest = f.size() > largest ? f.size() : largest;
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);

    std::string avih;
    // Microseconds per frame: 25 fps gives 40000.
    u32(avih, 1000000u / static_cast<uint32_t>(fps));
    u32(avih, static_cast<uint32_t>(largest) * static_cast<uint32_t>(fps));
    u32(avih, 0);
    u32(avih, 0x10);  // has an index
    u32(avih, n);
    u32(avih, 0);
    u32(avih, 1);
    u32(avih, static_cast<uint32_t>(largest));
    u32(avih, w);
    u32(avih, h);
    for (int i = 0; i < 4; ++i) u32(avih, 0);

    std::string strh;
    fourcc(strh, "vids");
    fourcc(strh, "MJPG");
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u32(strh, 0);
    // Scale, then rate: rate divided by scale is the frames per second.
    u32(strh, 1);
    u32(strh, static_cast<uint32_t>(fps));
    u32(strh, 0);
    u32(strh, n);
    u32(strh, static_cast<uint32_t>(largest));
    u32(strh, 0xffffffffu);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u16(strh, static_cast<uint16_t>(w));
    u16(strh, static_cast<uint16_t>(h));

    std::string strf;
    // The size of this bitmap header itself, in bytes.
    u32(strf, 40);
    u32(strf, w);
    u32(strf, h);
    u16(strf, 1);
    u16(strf, 24);
    fourcc(strf, "MJPG");
    u32(strf, w * h * 3);
    for (int i = 0; i < 4; ++i) u32(strf, 0);

    const std::string hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    std::string movi, idx;
    uint32_t offset = 4;  // index offsets count from the 'movi' code
    for (const auto& f : frames) {
        const std::string c = chunk("00dc", f);
        fourcc(idx, "00dc");
        u32(idx, 0x10);  // key frame
        u32(idx, offset);
        u32(idx, static_cast<uint32_t>(f.size()));
        // Advances by the padded chunk with its header, while the index entry holds the bare frame
        // size: after a first frame of 5 bytes the next offset is 4 + 14 = 18.
        offset += static_cast<uint32_t>(c.size());
        movi += c;
    }
    std::string body("AVI ", 4);
    body += hdrl + list("movi", movi) + chunk("idx1", idx);
    return chunk("RIFF", body);
}

}  // namespace catalog
