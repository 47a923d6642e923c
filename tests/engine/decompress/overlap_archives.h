#pragma once

// Archives whose entries overlap, for the reader, extraction and brx tests: the non-recursive
// zip bomb (each local header quoted inside the previous entry's Deflate stream, so every entry
// expands the same data again), and ordinary archives edited so that central records share a
// local header or stretch over the next one or into the central directory.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/decompress/run_tool.h"
#include "tests/engine/decompress/zip_bytes.h"

namespace brx::test {

// python3 -c kQuotedHeadersBomb OUT ENTRIES KERNEL_BYTES
inline const char* kQuotedHeadersBomb = R"(
import struct, sys, zlib
out, n, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
c = zlib.compressobj(9, zlib.DEFLATED, -15)
stream, content = c.compress(b'a' * size) + c.flush(), b'a' * size
names = [b'bomb%02d.txt' % i for i in range(n)]
def local(i):
    return struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0x21, zlib.crc32(content),
                       len(stream), len(content), len(names[i]), 0) + names[i]
headers = [b''] * n
for i in reversed(range(n)):
    headers[i] = local(i)
    if i:  # a stored block quoting the header, in front of the next entry's stream
        h = headers[i]
        stream = b'\0' + struct.pack('<HH', len(h), len(h) ^ 0xffff) + h + stream
        content = h + content
body = headers[0] + stream
offsets = [0]
for i in range(1, n):
    offsets.append(offsets[-1] + len(headers[i - 1]) + 5)
cd = b''.join(struct.pack('<IHH', 0x02014b50, 20, 20) + headers[i][6:30] +
              struct.pack('<HHHII', 0, 0, 0, 0, offsets[i]) + names[i] for i in range(n))
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, n, n, len(cd), len(body), 0)
open(out, 'wb').write(body + cd + end)
)";

// Writes the bomb to Path: Entries entries of KernelBytes (plus the quoted headers) each.
inline bool MakeQuotedHeadersBomb(const std::string& path, int entries, int kernelBytes) {
    return RunTool({"python3", "-c", kQuotedHeadersBomb, path, std::to_string(entries),
                    std::to_string(kernelBytes)})
               .status == 0;
}

}  // namespace brx::test
