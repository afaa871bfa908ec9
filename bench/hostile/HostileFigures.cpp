// Whole-process figures of the lower layers against hostile input: the peak memory of one
// hostile case per run (VmHWM, so each figure is the process's own), and the time to fetch
// 160 posters asked for at once from the demo catalogue.
//
//   hostile_figures nested LEVELS   a reply hiding LEVELS nested objects, decoded and copied
//   hostile_figures picture KIND    KIND: png-header (declares 60000x60000), jpeg-header
//                                   (65000x65000), svg (20000x20000), png-real (a real
//                                   20000x20000 PNG)
//   hostile_figures reply KIND      KIND: plain (a 200 MB body), gzip (256 KB inflating to 256 MB)
//   hostile_figures download        a picture that never ends (the server stops at 512 MB)
//   hostile_figures labels          nine one-line labels with 1 MB titles
//   hostile_figures posters         160 posters asked at once from the demo catalogue
//   hostile_figures tiles [COUNT]    a frame given COUNT poster tiles stacked on one spot (a
//                                   reply's worth), then 20 arrow keys each drawn
//
// A case that would take the machine should be run under an address-space bound, such as
// `prlimit --as=4294967296 hostile_figures picture png-header`.
#include "HeadlessEngine.h"
#include "catalog/CatalogServer.h"
#include "engine/Label.h"
#include "platform/HttpClient.h"
#include "platform/Json.h"
#include "shell/Definitions.h"
#include "toolkit/TVCtlBase.h"
#include "toolkit/TVFrame.h"

#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kMB = 1 << 20;

// The peak covers the whole process, so in the cases that serve their own replies it includes the
// server's memory as well as the client's. The result is -1 where the line cannot be found.
long peakRssKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Returns 0 as the exit status for refusals too: a refused input is a result to report, not an
// error of the tool. An unknown peak of -1 divides to 0 and prints as 0 MB.
int report(const std::string& what) {
    std::printf("%s; peak RSS %ld MB\n", what.c_str(), peakRssKiB() / 1024);
    return 0;
}

// The process id keeps runs side by side apart. Calling it again gives the same directory, which
// picture() relies on when smallPicture() has already used it; the cases remove it once they have
// their figures.
fs::path scratch() {
    fs::path dir = fs::temp_directory_path() / ("hostile-figures-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// Builds the text by hand, so that making it needs no recursion. Two levels give
// {"data":[],"x":{"a":{"a":1}}}. Each level adds six bytes, so the default of 100,000 levels makes
// a text of 600,017 bytes.
int nested(int levels) {
    std::string text = R"({"data":[],"x":)";
    for (int i = 0; i < levels; ++i) text += R"({"a":)";
    text += "1";
    text += std::string(static_cast<std::size_t>(levels), '}');
    text += "}";
    auto value = platform::parseJson(text);
    if (!value) return report("refused as not decodable");
    // What the request client's callers do with a reply: copy it and encode it again.
    platform::Json copy = *value;
    const std::string again = platform::toJsonText(copy);
    return report("decoded, copied and encoded again (" + std::to_string(again.size()) + " bytes)");
}

// Writes the highest byte first: 60000 in four bytes is 00 00 EA 60, and 65000 in two is FD E8. It
// overwrites in place, so the string must already reach at + width.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + std::size_t(i)] = char(value >> (8 * (width - 1 - i)));
}

// Makes a well-formed 16x16 file through the real encoder and reads it back, so that picture() has
// to change only the declared size. The file goes through the scratch directory because the
// encoders are given a path.
std::string smallPicture(bool png) {
    const fs::path file = scratch() / (png ? "small.png" : "small.jpg");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24);
    if (png)
        IMG_SavePNG(s, file.c_str());
    else
        IMG_SaveJPG(s, file.c_str(), 80);
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A real PNG of zero-valued RGB rows, written row by row so that making it costs nothing.
void writeRealPng(const fs::path& file, std::uint32_t w, std::uint32_t h) {
    std::ofstream out(file, std::ios::binary);
    // Writes one PNG chunk: length, type, data, checksum. The checksum covers the type and the
    // data but not the length, hence the two crc32 calls, the second carrying on from the first.
    auto chunk = [&](const char* type, const std::string& data) {
        std::string head(8, '\0');
        putBigEndian(head, 0, std::uint32_t(data.size()), 4);
        std::memcpy(head.data() + 4, type, 4);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        std::string tail(4, '\0');
        putBigEndian(tail, 0, std::uint32_t(crc), 4);
        out << head << data << tail;
    };
    out << "\x89PNG\r\n\x1a\n";
    // Width and height take eight bytes and five one-byte fields follow. The last three stay zero,
    // which means deflate, the standard filters and no interlacing.
    std::string ihdr(13, '\0');
    putBigEndian(ihdr, 0, w, 4);
    putBigEndian(ihdr, 4, h, 4);
    ihdr[8] = 8;  // bits
    ihdr[9] = 2;  // RGB
    chunk("IHDR", ihdr);
    z_stream z{};
    deflateInit(&z, 1);
    // One row is fed again for every line, so the raw picture is never held whole: at 20000x20000
    // it would be 60,001 bytes times 20,000, about 1.2 GB. The leading zero says that the row is
    // unfiltered.
    const std::string row(1 + std::size_t(w) * 3, '\0'); // filter byte, then pixels
    std::string compressed(1 << 20, '\0');
    std::string idat;
    // Runs h + 1 times. The extra round has no input and passes Z_FINISH, which makes zlib write
    // out what it still holds and end the stream; without it the data would be cut short.
    for (std::uint32_t y = 0; y <= h; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = y < h ? uInt(row.size()) : 0;
        do {
            z.next_out = reinterpret_cast<Bytef*>(compressed.data());
            z.avail_out = uInt(compressed.size());
            deflate(&z, y < h ? Z_NO_FLUSH : Z_FINISH);
            idat.append(compressed.data(), compressed.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", idat);
    chunk("IEND", "");
}

int picture(const std::string& kind) {
    const fs::path dir = scratch();
    fs::path file = dir / "bomb";
    if (kind == "png-header") {
        std::string png = smallPicture(true);
        // Eight signature bytes, four of length and four of type put the width at 16 and the
        // height at 20. The 13 data bytes end at 29, where the checksum sits.
        putBigEndian(png, 16, 60000, 4);
        putBigEndian(png, 20, 60000, 4);
        // Computed afresh over the 17 bytes of type and data from offset 12. With the old checksum
        // the file could be turned away as damaged before its size mattered.
        putBigEndian(png, 29, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)), 4);
        std::ofstream(file, std::ios::binary) << png;
    } else if (kind == "jpeg-header") {
        std::string jpeg = smallPicture(false);
        // Looks for the frame header, baseline (C0) or progressive (C2), starting after the
        // two-byte start marker. Marker, length and precision take five bytes, so the height is at
        // i + 5 and the width at i + 7. The bound leaves room for both, the last byte written
        // being i + 8.
        for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
            if (std::uint8_t(jpeg[i]) == 0xFF && (std::uint8_t(jpeg[i + 1]) == 0xC0 || std::uint8_t(jpeg[i + 1]) == 0xC2)) {
                putBigEndian(jpeg, i + 5, 65000, 2);
                putBigEndian(jpeg, i + 7, 65000, 2);
                break;
            }
        std::ofstream(file, std::ios::binary) << jpeg;
    } else if (kind == "svg") {
        std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000">)"
                               R"(<rect width="20000" height="20000" fill="red"/></svg>)";
    } else if (kind == "png-real") {
        writeRealPng(file, 20000, 20000);
    } else {
        std::fprintf(stderr, "no such picture kind: %s\n", kind.c_str());
        return 2;
    }
    // Read now, because the directory is gone by the time the report is put together.
    const auto size = fs::file_size(file);
    testing_support::HeadlessEngine h;
    std::string error;
    // The clock starts after the file and the engine are made, so the time is that of loadImage
    // alone. The peak memory has no such limit and covers the preparation too.
    const auto start = std::chrono::steady_clock::now();
    auto texture = h.graphics->loadImage(file.string(), &error);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(dir);
    return report(std::to_string(size) + "-byte " + kind + ": " +
                  (texture ? "decoded " + std::to_string(texture->width()) + "x" + std::to_string(texture->height())
                           : "refused (" + error + ")") +
                  " in " + std::to_string(int(ms)) + " ms");
}

// A service with one hostile address, in a thread of this process.
struct HostileService {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Sets up /bomb for the kind, and any kind other than plain or gzip gets the endless picture.
    // The handler is registered before the port is bound and the listening thread started, and the
    // constructor returns only once the server is running, so fetch() can ask at once.
    explicit HostileService(const std::string& kind) {
        if (kind == "plain") {
            server.Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
                // The total is declared up front, but the blanks are produced at most 64 KB at a
                // time, so the server's side adds little to the measured peak.
                res.set_content_provider(200 * kMB, "application/json", [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                    const std::string chunk(std::min<std::size_t>(length, 64 * 1024), ' ');
                    return sink.write(chunk.data(), chunk.size());
                });
            });
        } else if (kind == "gzip") {
            // Static, so the handler can use it without a capture. It is compressed when the
            // service is constructed, before any request is made.
            static std::string body = [] {
                z_stream z{};
                // A window of 15 bits, plus 16 to ask zlib for a gzip wrapper in place of its own.
                deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
                const std::string spaces(kMB, ' ');
                std::string out(2 * kMB, '\0');
                std::string gz;
                // 256 rounds of 1 MB of blanks make the 256 MB; the round after them feeds nothing
                // and finishes the stream. Only the compressed bytes are kept.
                for (int i = 0; i <= 256; ++i) {
                    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(spaces.data()));
                    z.avail_in = i < 256 ? uInt(spaces.size()) : 0;
                    do {
                        z.next_out = reinterpret_cast<Bytef*>(out.data());
                        z.avail_out = uInt(out.size());
                        deflate(&z, i < 256 ? Z_NO_FLUSH : Z_FINISH);
                        gz.append(out.data(), out.size() - z.avail_out);
                    } while (z.avail_out == 0);
                }
                deflateEnd(&z);
                return gz;
            }();
            server.Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
                res.set_header("Content-Encoding", "gzip");
                res.set_content(body, "application/json");
            });
        } else { // a picture that never ends
            server.Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
                // Sent in chunks without a declared length, so the client cannot tell the size
                // beforehand. The offset counts what has been sent, and at 512 MB the stream is
                // ended, which keeps the case finite for a client that would take everything.
                res.set_chunked_content_provider("image/jpeg", [](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= 512 * kMB) {
                        sink.done();
                        return true;
                    }
                    const std::string chunk(256 * 1024, 'x');
                    return sink.write(chunk.data(), chunk.size());
                });
            });
        }
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HostileService() {
        // Stopping makes listen_after_bind return, so that the join can end. The join is needed as
        // well, since destroying a thread that is still joinable terminates the process.
        server.stop();
        thread.join();
    }
};

// Fetches /bomb once, into a file or into memory, and reports how it ended. The client is declared
// after the service and so is destroyed before the server stops.
int fetch(const std::string& kind, bool toFile) {
    HostileService service(kind);
    const fs::path dir = scratch();
    platform::HttpClient client;
    platform::HttpClient::Timeouts timeouts;
    timeouts.totalMs = 120'000;
    client.setTimeouts(timeouts);
    platform::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(service.port) + "/bomb";
    if (toFile) request.filePath = (dir / "TuiJian_1.jpg").string();
    std::string outcome;
    request.onComplete = [&](long status, const std::string& body) {
        outcome = "HTTP " + std::to_string(status) + ", " + std::to_string(body.size()) + " bytes in memory";
    };
    request.onFailure = [&](const std::string& why) { outcome = "failed: " + why; };
    client.get(request);
    // The callbacks write to the local outcome by reference, so the request has to be over before
    // it is read or goes out of scope.
    client.drainAll();
    std::uintmax_t onDisk = 0;
    // Adds up whatever is in the directory after the transfer, under any name, so a partial file
    // counts too. It has to come before the removal. The report divides to whole megabytes, and
    // less than one shows as 0.
    for (const auto& entry : fs::directory_iterator(dir)) onDisk += entry.file_size();
    fs::remove_all(dir);
    return report((toFile ? "download: " : kind + " reply: ") + outcome + ", " + std::to_string(onDisk / kMB) +
                  " MB left on disk");
}

int labels() {
    testing_support::HeadlessEngine h;
    // The two characters take six bytes in UTF-8, so the loop stops at 1,048,578 bytes, the first
    // multiple of six that reaches 1 MB.
    std::string title;
    while (title.size() < kMB) title += "电影";
    // Holds all nine labels until the report, so the peak shows them together and not one after
    // another.
    std::vector<engine::LabelPtr> tiles;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 9; ++i) tiles.push_back(engine::Label::create(h.engine.textures, title, "TrebuchetMS", 30));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int drawn = 0;
    for (const auto& t : tiles) drawn += t->drawsSelf();
    return report("nine labels of " + std::to_string(title.size()) + " bytes, " + std::to_string(drawn) +
                  " drawable, made in " + std::to_string(int(ms)) + " ms");
}

int posters() {
    catalog::CatalogServer catalogue(catalog::ServerOptions{});
    if (!catalogue.start()) return 1;
    const fs::path dir = scratch();
    platform::HttpClient client;
    int arrived = 0, failed = 0;
    const auto start = std::chrono::steady_clock::now();
    int asked = 0;
    for (const auto& title : catalogue.catalogue().titles()) {
        // Compares before counting, so titles 0 to 159 are asked for and the next one ends the
        // loop.
        if (asked++ == 160) break;
        platform::HttpRequest request;
        request.url = catalogue.baseUrl() + "/img/266x400/title/" + std::to_string(title.id) + ".jpg";
        request.filePath = (dir / ("TuiJian_" + std::to_string(title.id) + ".jpg")).string();
        // A reply with any other status counts as failed, like a request that got no reply.
        request.onComplete = [&](long status, const std::string&) { status == 200 ? ++arrived : ++failed; };
        request.onFailure = [&](const std::string&) { ++failed; };
        client.get(request);
    }
    // Waits only after every request has been handed over; draining inside the loop would fetch
    // the posters one by one. It also keeps the counters alive for the callbacks that refer to
    // them.
    client.drainAll();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(dir);
    return report("160 posters asked at once: " + std::to_string(arrived) + " arrived, " + std::to_string(failed) +
                  " failed, in " + std::to_string(int(ms)) + " ms");
}

int tiles(int count) {
    testing_support::HeadlessEngine h;
    auto scene = engine::Scene::create("TilesScene");
    h.engine.director.runWithScene(scene);
    auto frame = CreateTVFrame(h.engine);
    frame->SetCtlID(101);
    frame->SetCtlType(enFrameType_Free);
    frame->SetCtlSize({1920, 900});
    scene->addChild(frame->GetLayer());
    int made = 0;
    for (int i = 1; i <= count; ++i) {
        auto ctl = CreateTVCtlBase(h.engine);
        ctl->SetCtlID(i);
        ctl->SetCtlType(enCtlType_Free);
        ctl->SetCtlPos({50, 100});
        ctl->SetCtlSize({400, 600});
        ctl->SetCtlImagePath("Common/ImgReady.png");
        ctl->SetCtlName("片名");
        // The second value alternates: 2 for odd ids, 1 for even ones.
        ctl->SetIndexInfo(1, i % 2 + 1, 1, 1);
        ctl->UpdateCtl();
        // Counts what AddCtl reports, so the printed line can show fewer tiles made than asked
        // for.
        made += frame->AddCtl(ctl);
    }
    frame->SetSelect(true);
    // Draws the first frame with all the tiles before the clock starts, so that only the keys are
    // timed.
    h.tick();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        // Right on even turns and left on odd ones, ten of each, so the focus is sent back and
        // forth and not steadily towards one end.
        i % 2 ? frame->OnEventArrowLeft() : frame->OnEventArrowRight();
        h.run(0.2);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return report(std::to_string(count) + " tiles asked, " + std::to_string(made) + " made; " +
                  std::to_string(ms / 20) + " ms per key with its frames");
}

} // namespace

// Runs one case and returns its exit status, with 2 for an unknown case or picture kind. A missing
// argument becomes an empty string: nested, reply and tiles then use their defaults, while picture
// refuses it. A count that is not a number makes stoi throw, which ends the program.
int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string arg = argc > 2 ? argv[2] : "";
    if (what == "nested") return nested(arg.empty() ? 100'000 : std::stoi(arg));
    if (what == "picture") return picture(arg);
    if (what == "reply") return fetch(arg.empty() ? "plain" : arg, false);
    if (what == "download") return fetch("endless", true);
    if (what == "labels") return labels();
    if (what == "posters") return posters();
    if (what == "tiles") return tiles(arg.empty() ? 5000 : std::stoi(arg));
    std::fprintf(stderr, "usage: hostile_figures nested [LEVELS] | picture KIND | reply plain|gzip | download | labels | posters | tiles [COUNT]\n");
    return 2;
}
