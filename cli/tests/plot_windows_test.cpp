// sweepmix-batch plot on Windows, drawn in process: the picture written has the size asked for,
// shows the traces in the band and the texts around it, and refusals write nothing.
#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_process.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"
#include "view/band_picture.h"

using testsupport::AbfFixture;
using testsupport::ScratchDir;

namespace {

// Runs the plot command and decodes the PNG it leaves with the Windows Imaging Component, so that
// the checks look at real pixels. readPng turns the file into a Picture, and pixelsOf counts exact
// colour matches in a range of its rows. The first test uses them to tell traces from texts by
// colour and position; the second needs no picture and compares statuses, messages and folder
// contents. Width and height can be set while pixels is empty, so the pixel count must be checked
// before pixels are read.
struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> pixels;  // 0xffRRGGBB, top row first
    // The alpha byte is forced to ff, so colours compare by red, green and blue alone. x and y
    // must lie inside the picture.
    std::uint32_t at(UINT x, UINT y) const { return pixels[y * width + x] | 0xff000000u; }
};

// The PNG decoded by the system's imaging component; no pixels when it cannot be read.
Picture readPng(const std::string& path) {
    Picture picture;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // All four pointers start as null, so the release loop can tell which objects were made when
    // the chain below stops early.
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    // The path is UTF-8; going through u8string keeps it from being read in the system's narrow
    // code page.
    const std::wstring name =
        std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
    GUID container{};
    // The chain stops at the first step that fails, so each call uses only objects that earlier
    // steps have made. The container check turns away a readable image of another format, whatever
    // its file name says.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(name.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetContainerFormat(&container)) &&
        container == GUID_ContainerFormatPng && SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(frame->GetSize(&picture.width, &picture.height)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA,
                                        WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom))) {
        // Rows are packed at four bytes per pixel, so 480x200 takes 384000 bytes. BGRA bytes read
        // as a little-endian integer give the 0xAARRGGBB order that the colours are compared in.
        picture.pixels.resize(std::size_t{picture.width} * picture.height);
        if (FAILED(converter->CopyPixels(nullptr, picture.width * 4,
                                         static_cast<UINT>(picture.pixels.size() * 4),
                                         reinterpret_cast<BYTE*>(picture.pixels.data())))) {
            // A copy that failed part way must not pass for a picture; the empty vector makes the
            // caller's size check fail.
            picture.pixels.clear();
        }
    }
    // Released in reverse order of creation, and before CoUninitialize, since COM objects must not
    // be used after it.
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, factory})
        if (object) object->Release();
    CoUninitialize();
    return picture;
}

// Covers the rows from top up to, but not including, bottom, so 0 and 200 take in the whole of a
// picture 200 pixels high.
int pixelsOf(const Picture& picture, Rgb colour, UINT top, UINT bottom) {
    int count = 0;
    for (UINT y = top; y < bottom; ++y)
        for (UINT x = 0; x < picture.width; ++x) count += picture.at(x, y) == colour;
    return count;
}

TEST(PlotWindows, WritesAPictureOfTheListedSweepsWithItsTexts) {
    ScratchDir dir;
    // Channel 1 of sweep 2 is a sine; everything else is flat.
    std::vector<std::int16_t> samples;
    // Channels alternate within a sweep: 2000 pairs make its 4000 samples, and index 1 here is
    // sweep 2 on the command line.
    for (int sweep = 0; sweep < 3; ++sweep) {
        for (int i = 0; i < 2000; ++i) {
            const double sine = sweep == 1 ? 4000 * std::sin(i / 100.0) : 0;
            samples.insert(samples.end(), {0, static_cast<std::int16_t>(sine)});
        }
    }
    AbfFixture().channels(2).sweeps(3).samplesPerSweep(4000).samples(samples).writeTo(
        dir.file("two.abf"));

    const std::string out = dir.file("two.png");
    BatchRun run = runBatchProcess({"plot", dir.file("two.abf") + ":2,3", "--channel", "1", "--out",
                                    out, "--size", "480x200"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, out + "\n");
    EXPECT_EQ(run.err, "");
    Picture picture = readPng(out);
    ASSERT_EQ(picture.width, 480u);
    ASSERT_EQ(picture.height, 200u);
    // Asserted before the pixels are read below, as the size alone does not prove that the
    // decoding finished.
    ASSERT_EQ(picture.pixels.size(), 480u * 200u);
    // The sine (sweep 2, listed first) wanders over the plot; the flat sweep 3 is one line.
    const int sine = pixelsOf(picture, sweepRgb(0), 0, 200);
    const int flat = pixelsOf(picture, sweepRgb(1), 0, 200);
    EXPECT_GT(sine, 600);
    EXPECT_GT(flat, 200);
    EXPECT_LT(flat, 480);
    // Text in the title line above the traces, and along the time axis below them: dark pixels
    // in rows no trace reaches.
    UINT firstTraceRow = 200, lastTraceRow = 0;
    // The two rows start at opposite extremes, 200 and 0. If no trace pixel is found they stay
    // there, and the ASSERT_LT below stops the test.
    for (UINT y = 0; y < 200; ++y) {
        for (UINT x = 0; x < 480; ++x) {
            if (picture.at(x, y) == sweepRgb(0) || picture.at(x, y) == sweepRgb(1)) {
                firstTraceRow = std::min(firstTraceRow, y);
                lastTraceRow = std::max(lastTraceRow, y);
            }
        }
    }
    auto darkIn = [&](UINT top, UINT bottom) {
        int dark = 0;
        for (UINT y = top; y < bottom; ++y) {
            for (UINT x = 0; x < 480; ++x) {
                const std::uint32_t p = picture.at(x, y);
                // Dark means that red, green and blue are all below 0x80: 0xff202020 counts, while
                // 0xffc02020 does not because of its red.
                dark += ((p >> 16) & 0xff) < 0x80 && ((p >> 8) & 0xff) < 0x80 && (p & 0xff) < 0x80;
            }
        }
        return dark;
    };
    ASSERT_LT(firstTraceRow, lastTraceRow);
    // Rows are unsigned, so a first trace row of 3 less the margin of 4 would wrap to a huge
    // number. The guard gives an empty range instead, which holds no dark pixels and fails the
    // check.
    EXPECT_GT(darkIn(0, firstTraceRow > 4 ? firstTraceRow - 4 : 0), 40);
    // If the traces reached to within 8 rows of the bottom, this range would be empty and the
    // check would fail.
    EXPECT_GT(darkIn(lastTraceRow + 8, 200), 40);

    // Defaults: 1000x400; an existing picture is replaced, nothing else is left.
    run = runBatchProcess({"plot", dir.file("two.abf"), "--out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    picture = readPng(out);
    EXPECT_EQ(picture.width, 1000u);
    EXPECT_EQ(picture.height, 400u);
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()),
              (std::vector<std::string>{"two.abf", "two.png"}));
}

TEST(PlotWindows, RefusalsWriteNothing) {
    ScratchDir dir;
    AbfFixture().sweeps(4).samplesPerSweep(64).writeTo(dir.file("a.abf"));
    const std::string a = dir.file("a.abf"), png = dir.file("p.png");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;  // part of the one line on stderr
    };
    const Case cases[] = {
        {{"plot", a + ":0..3", "--out", png}, 2, "invalid sweep list \"0..3\""},
        {{"plot", a, "--channel", "3", "--out", png}, 2, "channel 3 is not sampled"},
        {{"plot", a, "--size", "100x", "--out", png}, 2, "--size 100x: give WIDTHxHEIGHT"},
        {{"plot", a, "--out", a}, 2, "is the data file itself"},
        {{"plot", a, "--out", dir.file("no/such/dir.png")}, 3, "cannot write"},
    };
    // Kept for the end, since the folder listing shows names only and would miss a source
    // overwritten by the case that names it as --out.
    const std::vector<std::uint8_t> source = testsupport::readFileBytes(a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const BatchRun run = runBatchProcess(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Checked after each case, so that a file left behind is reported under the message of the
        // case that wrote it.
        EXPECT_EQ(testsupport::regularFilesIn(dir.path()), std::vector<std::string>{"a.abf"});
    }
    EXPECT_EQ(testsupport::readFileBytes(a), source);
}

}  // namespace
