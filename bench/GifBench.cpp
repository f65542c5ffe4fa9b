// CGifReader (raw mode) against giflib and stb_image on the same files,
// written at start with giflib's encoder. Prints megapixels per second and,
// at the end, each decoder's speed as a multiple of giflib's.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_GIF
#include <stb/stb_image.h>

#include "gif/CGifReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One test file and its size. The decoders read only the bytes in file; width and height serve the
// rate, and name becomes the part of the benchmark's name after the slash.
struct Picture {
    const char* name;
    int width;
    int height;
    Bytes file;
};

// giflib's output callback: UserData is the vector given to EGifOpen. giflib takes a count below
// length as a write error, so the full length goes back.
int writeToVector(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Takes width x height palette indices, row after row without padding, and returns a whole GIF
// file in memory. The bytes are complete only after EGifCloseFile, which writes the trailer.
Bytes encode(const std::vector<uint8_t>& pixels, int width, int height, bool interlaced)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeToVector, &error);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    // Blue wraps at 256: entry 37 gets 259 - 256 = 3.
    for (int i = 0; i < 256; ++i)
        map->Colors[i] = GifColorType{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    std::vector<int> order;
    // giflib writes rows in the order it is handed them, so interlacing is done here in four
    // passes. With 10 rows the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int row = interlaced ? start[pass] : 0; row < height; row += interlaced ? step[pass] : 1)
            order.push_back(row);
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int row : order) {
        // EGifPutLine wants a buffer it may write to, so each row is copied out of the const
        // pixels first.
        std::memcpy(line.data(), pixels.data() + size_t(row) * size_t(width), line.size());
        EGifPutLine(gif, line.data(), width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Sprite sheet: a flat backdrop, flat panels, and 32 x 32 cells of small
// figures with a few colours each.
std::vector<uint8_t> spriteSheet(int width, int height)
{
    std::vector<uint8_t> p(size_t(width) * size_t(height), 7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t& v = p[size_t(y) * size_t(width) + size_t(x)];
            if (y >= 320)
                v = uint8_t(40 + (x / 128) * 3);  // panels
            else if (y < 288 && x < 608) {
                // Coordinates from the cell's centre, -16 to 15. The body is a disc of radius just
                // under 10; the eye, 6 rows above the centre, is drawn after it and so replaces
                // its colour.
                const int cx = x % 32 - 16, cy = y % 32 - 16;
                // Cells are numbered across rows, 19 to a row (608 / 32), and take 23 colours in
                // turn. The cell at x = 128, y = 32 is 4 + 19 = 23, which wraps to 0 and gets
                // colour 100.
                const int cell = (x / 32 + y / 32 * 19) % 23;
                if (cx * cx + cy * cy < 100)
                    v = uint8_t(100 + cell);  // body
                if (cx * cx + (cy + 6) * (cy + 6) < 9)
                    v = 1;  // eye
            }
        }
    }
    return p;
}

// Photo: smooth shading over 256 colours with error-diffusion-like noise.
std::vector<uint8_t> photo(int width, int height)
{
    // The fixed seed gives the same noise, and so the same file, on each run; figures from
    // different runs stay comparable.
    std::mt19937 random(42);
    std::vector<uint8_t> p(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The two waves add at most 110 either way, so shade lies within 18 to 238. With noise
            // of -4 to 4 the sum stays within 14 to 242, inside the clamp's limits.
            const double shade = 128 + 60 * std::sin(x / 97.0) * std::cos(y / 131.0) + 50 * std::sin((x + y) / 311.0);
            const int noise = int(random() % 9) - 4;
            p[size_t(y) * size_t(width) + size_t(x)] = uint8_t(std::clamp(int(shade) + noise, 0, 255));
        }
    }
    return p;
}

// Encodes the files on the first call and keeps them. main calls it before the benchmarks run, so
// encoding is not in the times. The benchmarks refer to a picture by its index here.
std::vector<Picture>& pictures()
{
    static std::vector<Picture> all = [] {
        std::vector<Picture> list;
        list.push_back({"sprites_640x480", 640, 480, encode(spriteSheet(640, 480), 640, 480, false)});
        const std::vector<uint8_t> photoPixels = photo(4000, 3000);
        list.push_back({"photo_4000x3000", 4000, 3000, encode(photoPixels, 4000, 3000, false)});
        list.push_back({"photo_4000x3000_interlaced", 4000, 3000, encode(photoPixels, 4000, 3000, true)});
        return list;
    }();
    return all;
}

// The counter is given the megapixels of one iteration; the library multiplies by the iterations
// and divides by the time. The photo counts 12, so 10 decodes in one second show as 120.
void setRate(benchmark::State& state, const Picture& picture)
{
    state.counters["Mpx/s"] = benchmark::Counter(double(picture.width) * picture.height / 1e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// The reader is built anew and the pixels are freed inside the loop, so both count in the time, as
// opening and closing do for giflib. The pixels belong to the caller and are released with
// std::free.
void zorpwack(benchmark::State& state, size_t index)
{
    const Picture& picture = pictures()[index];
    unsigned char palette[768];
    for (auto _ : state) {
        CGifReader reader;
        unsigned char* pixels = nullptr;
        int32_t size = 0;
        if (!reader.decoder(picture.file.data(), int32_t(picture.file.size()), pixels, size, palette))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    setRate(state, picture);
}

// A read position in a file held in memory; at never passes the end of data.
struct Reader {
    const Bytes* data;
    size_t at;
};

int readFromVector(GifFileType* gif, GifByteType* data, int length)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    // Capping at what is left keeps the copy inside the vector: a request for 100 bytes with 30
    // left copies 30, and the next one gets 0.
    const size_t n = std::min(size_t(length), reader->data->size() - reader->at);
    std::memcpy(data, reader->data->data() + reader->at, n);
    reader->at += n;
    return int(n);
}

void giflib(benchmark::State& state, size_t index)
{
    const Picture& picture = pictures()[index];
    for (auto _ : state) {
        // Each decode needs a new reader, since the last one's position has moved on through the
        // file.
        Reader reader{&picture.file, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&reader, readFromVector, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
    setRate(state, picture);
}

// The last argument, 0, asks for no channel conversion. stb_image still returns colours and not
// palette indices, so its time includes the palette lookup.
void stb(benchmark::State& state, size_t index)
{
    const Picture& picture = pictures()[index];
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(picture.file.data(), int(picture.file.size()), &width, &height,
                                                &channels, 0);
        if (!pixels)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    setRate(state, picture);
}

// Collects every run's time per pixel to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Splits a name such as "giflib/photo_4000x3000" at its first slash into decoder and picture.
    // If runs are repeated under one name, the last one's time stands.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            mSeconds[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedCPUTime();
        }
    }
    // Runs after the last benchmark. If giflib takes 60 ms and another decoder 20 ms, that one
    // shows 3.00 and giflib 1.00. A picture without a giflib time, as when a filter left it out,
    // is passed over.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nSpeed as a multiple of giflib's (higher is faster):\n");
        for (const auto& [picture, times] : mSeconds) {
            const auto reference = times.find("giflib");
            if (reference == times.end())
                continue;
            for (const auto& [decoder, time] : times)
                std::printf("  %-28s %-10s %6.2f\n", picture.c_str(), decoder.c_str(), reference->second / time);
        }
    }

private:
    // Picture, then decoder, to processor time. The values are in the unit set at registration,
    // milliseconds, which cancels out in the ratios.
    std::map<std::string, std::map<std::string, double>> mSeconds;
};

}  // namespace

int main(int argc, char** argv)
{
    // gifdump-vs-giflib.sh times whole processes on the photo.
    if (argc == 3 && std::strcmp(argv[1], "--save-photo") == 0) {
        const auto photo = std::find_if(pictures().begin(), pictures().end(),
                                        [](const Picture& p) { return std::strcmp(p.name, "photo_4000x3000") == 0; });
        const Bytes& file = photo->file;
        std::FILE* out = std::fopen(argv[2], "wb");
        const bool saved = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
        // The file is closed even after a short write, and the close must succeed too: buffered
        // bytes may fail only when flushed.
        return out && std::fclose(out) == 0 && saved ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    // The name's form, decoder/picture, is what RatioReporter takes apart, and "giflib" is the key
    // it looks up as reference.
    for (size_t i = 0; i < pictures().size(); ++i) {
        const std::string name = pictures()[i].name;
        benchmark::RegisterBenchmark(("zorpwack/" + name).c_str(), zorpwack, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("giflib/" + name).c_str(), giflib, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("stb/" + name).c_str(), stb, i)->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
