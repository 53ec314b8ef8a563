// A stand-in for the outside compression library, built only for the tests.
// It offers the three entry points the writer looks up by name. Its "implode"
// is a plain run-length code (pairs of count, byte) so tests can decode it.
// Built with TEST_IMPLODE_NO_EXPLODE it lacks "explode", to test a library
// with a missing entry point.
#include <cstdint>

using ReadFn = unsigned (*)(char* buffer, unsigned* size, void* param);
using WriteFn = void (*)(char* buffer, unsigned* size, void* param);

namespace {

constexpr unsigned kModeBinary = 0;
constexpr unsigned kDictionarySize = 2048;
constexpr unsigned kWorkSize = 36312;
constexpr unsigned kChunk = 1000;  // odd size, so runs straddle reads

enum : unsigned { kOk = 0, kBadParameter = 1, kAbort = 4, kRefused = 3 };

// Input starting with this marker makes implode fail, to test that path.
constexpr char kRefuseMarker[] = "REFUSE";

bool flush(WriteFn write, void* param, char* out, unsigned& used) {
    unsigned size = used;
    write(out, &size, param);
    bool ok = size == used;
    used = 0;
    return ok;
}

}  // namespace

extern "C" {

uint32_t crc32(char* buffer, unsigned* size, uint32_t* previous) {
    uint32_t crc = *previous;
    for (unsigned i = 0; i < *size; ++i) {
        crc ^= static_cast<unsigned char>(buffer[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

unsigned implode(ReadFn read, WriteFn write, char* work, void* param, unsigned* mode,
                 unsigned* dictionarySize) {
    if (*mode != kModeBinary || *dictionarySize != kDictionarySize) return kBadParameter;
    // The caller's work buffer must be all there: touch both ends.
    work[0] = 0;
    work[kWorkSize - 1] = 0;
    char in[kChunk];
    char out[3 * kChunk];  // below kChunk left over plus two bytes per input byte
    unsigned used = 0;
    int runByte = -1;
    unsigned runLength = 0;
    bool first = true;
    for (;;) {
        unsigned want = kChunk;
        unsigned got = read(in, &want, param);
        if (got == 0) break;
        if (first) {
            first = false;
            unsigned i = 0;
            while (kRefuseMarker[i] != 0 && i < got && in[i] == kRefuseMarker[i]) ++i;
            if (kRefuseMarker[i] == 0) return kRefused;
        }
        for (unsigned i = 0; i < got; ++i) {
            int b = static_cast<unsigned char>(in[i]);
            if (b == runByte && runLength < 255) {
                ++runLength;
                continue;
            }
            if (runLength > 0) {
                out[used++] = static_cast<char>(runLength);
                out[used++] = static_cast<char>(runByte);
            }
            runByte = b;
            runLength = 1;
        }
        if (used >= kChunk && !flush(write, param, out, used)) return kAbort;
    }
    if (runLength > 0) {
        out[used++] = static_cast<char>(runLength);
        out[used++] = static_cast<char>(runByte);
    }
    if (used > 0 && !flush(write, param, out, used)) return kAbort;
    return kOk;
}

#ifndef TEST_IMPLODE_NO_EXPLODE
unsigned explode(ReadFn read, WriteFn write, char* /*work*/, void* param) {
    char pair[2];
    for (;;) {
        unsigned want = 2;
        if (read(pair, &want, param) < 2) return kOk;
        char run[255];
        unsigned n = static_cast<unsigned char>(pair[0]);
        for (unsigned i = 0; i < n; ++i) run[i] = pair[1];
        unsigned size = n;
        write(run, &size, param);
        if (size != n) return kAbort;
    }
}
#endif

}  // extern "C"
