// `plot` on Windows: the band drawn with GDI into a bitmap in memory, encoded as PNG by the
// system's imaging component, and written whole through the library's file layer.
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "abf/whole_file.h"
#include "cli/batch.h"
#include "plot_command.h"
#include "say.h"
#include "view_win32/band_painter.h"

namespace {

// A COM interface pointer released at the end of its life.
template <typename T>
class Com {
  public:
    Com() = default;
    ~Com() {
        // Null until a call has filled it through out(), so an early return releases just the
        // interfaces obtained so far.
        if (p_) p_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    // For a call to fill. The pointer must still be null, because one already held would be
    // overwritten without a Release.
    T** out() { return &p_; }

  private:
    T* p_ = nullptr;
};

class ComApartment {
  public:
    // S_FALSE, for a thread already initialised in this mode, counts as success and needs its own
    // CoUninitialize; a failure, such as a thread in another mode, must not be balanced.
    ComApartment() : ready_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComApartment() {
        if (ready_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool ready_;
};

// A top-down 32-bit bitmap selected into a memory device context.
class Canvas {
  public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory, the order in which
        // CreateBitmapFromMemory reads the rows.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        // old_ is set only when both handles exist and the selection worked, which is what ready()
        // relies on.
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        // A bitmap must not be deleted while it is selected, so the old object goes back first.
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ready() const { return old_ != nullptr && bits_ != nullptr; }
    HDC dc() const { return dc_; }
    BYTE* bits() const { return static_cast<BYTE*>(bits_); }
    // Four bytes a pixel keep rows on the 4-byte boundary a DIB needs without padding: a width of
    // 1000 gives 4000, and 400 such rows make 1600000 bytes.
    UINT stride() const { return static_cast<UINT>(width_) * 4; }
    UINT bytes() const { return stride() * static_cast<UINT>(height_); }

  private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// The canvas as PNG bytes; empty when the imaging component cannot make them.
std::string pngOf(const Canvas& canvas, int width, int height) {
    // Declared first so that it is destroyed last, after the pointers below have released their
    // interfaces.
    const ComApartment apartment;
    Com<IWICImagingFactory> factory;
    Com<IWICBitmap> bitmap;
    Com<IStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> properties;
    // GDI may still be batching drawing calls; they must reach the bitmap before its bits are read
    // directly.
    GdiFlush();
    const UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);
    // The steps use what earlier ones produced, and || stops at the first failure, so no unfilled
    // pointer is followed. The pixel format has no alpha, so the fourth byte of a pixel does not
    // matter. The frame must be committed before the encoder.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory->CreateBitmapFromMemory(w, h, GUID_WICPixelFormat32bppBGR, canvas.stride(),
                                               canvas.bytes(), canvas.bits(), bitmap.out())) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out())) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), properties.out())) ||
        FAILED(frame->Initialize(properties.get())) || FAILED(frame->SetSize(w, h)) ||
        FAILED(frame->WriteSource(bitmap.get(), nullptr)) || FAILED(frame->Commit()) ||
        FAILED(encoder->Commit())) {
        return {};
    }
    HGLOBAL memory = nullptr;
    STATSTG stat{};
    // The memory block can be larger than the PNG in it, so the length comes from the stream's
    // Stat.
    if (FAILED(GetHGlobalFromStream(stream.get(), &memory)) ||
        FAILED(stream->Stat(&stat, STATFLAG_NONAME))) {
        return {};
    }
    const void* data = GlobalLock(memory);
    if (!data) return {};
    // Copied out, because the stream was created to free its memory when it is released on return.
    std::string png(static_cast<const char*>(data), static_cast<std::size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return png;
}

}  // namespace

int runPlotCommand(const PlotRequest& request) {
    const PlotJob job = plotJob(request);
    const Canvas canvas(job.size.width, job.size.height);
    if (!canvas.ready()) {
        say("cannot make a picture of " + request.size + " pixels");
        return ExitFileError;
    }
    const RECT area{0, 0, job.size.width, job.size.height};
    const std::vector<BandResult> results =
        paintTraces(canvas.dc(), area, {job.band}, job.fontPixels);
    // Nothing has been written yet, so a failed drawing leaves an existing output as it was.
    if (const int status = plotDrawnStatus(job, results.at(0)); status != ExitOk) return status;

    const std::string png = pngOf(canvas, job.size.width, job.size.height);
    if (png.empty()) {
        say("cannot write " + request.out + ": the picture could not be encoded as PNG");
        return ExitFileError;
    }
    AbfErrorCode error = 0;
    if (!abfWriteWholeFile(request.out, png, &error)) {
        say("cannot write " + request.out + ": " + libraryText(error, request.out));
        return ExitFileError;
    }
    std::printf("%s\n", request.out.c_str());
    return ExitOk;
}
