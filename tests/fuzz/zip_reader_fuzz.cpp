#include "core/transfer/zip_reader.h"

#include <cstdlib>

// Any bytes: the read ends with entries or an error, never both, and no entry path steps out of
// its folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Small limits keep the fuzzer on the reader's logic rather than on the allocator.
    const ZipReader::Limits limits{qint64(1) << 24, qint64(1) << 26};
    const ZipReader::Result result
        = ZipReader::entries(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), limits);
    if (result.error && !result.entries.isEmpty())
        std::abort();
    qint64 total = 0;
    for (const ZipReader::Entry &entry : result.entries) {
        total += entry.data.size();
        if (entry.data.size() > limits.entry || entry.path.split(u'/').contains(u".."))
            std::abort();
    }
    if (total > limits.total)
        std::abort();
    return 0;
}
