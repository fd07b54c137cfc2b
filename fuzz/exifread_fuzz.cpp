// libFuzzer target for the EXIF reader: every input is taken as a file the
// copy check might open. Built by scripts/fuzz-exifread.sh.
#include "fuzz/exifprobe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bw::fuzz::probeExifReader(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
