/*
 * Gives TStream its shared helpers on top of the three virtual primitives, plus a file-backed and
 * a memory-backed stream. Both concrete streams track Pos themselves. Position and
 * current-relative queries therefore need no call into the medium, and every Read, Write and Seek
 * keeps Pos in step.
 */
#include "engine/stream/stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace brx {

namespace {

int WhenceOf(int Origin) {
    switch (Origin) {
        case soBeginning:
            return SEEK_SET;
        case soCurrent:
            return SEEK_CUR;
        case soEnd:
            return SEEK_END;
    }
    // Any origin other than the three constants throws EStreamError.
    throw EStreamError("invalid seek origin " + std::to_string(Origin));
}

}  // namespace

// The default Size seeks to the end and back, so it costs two seeks; both subclasses override it
// with a direct size.
int64_t TStream::Size() {
    int64_t here = Position();
    int64_t end = Seek(0, soEnd);
    Seek(here, soBeginning);
    return end;
}

void TStream::ReadBuffer(void* Buffer, size_t Count) {
    // A short read is an error here, unlike Read, which may return fewer bytes.
    if (Read(Buffer, Count) != Count) throw EReadError("stream read error: unexpected end of data");
}

void TStream::WriteBuffer(const void* Buffer, size_t Count) {
    if (Write(Buffer, Count) != Count) throw EWriteError("stream write error");
}

// Pos starts at the handle's current offset, so a file handed over mid-way keeps its place.
TFileStream::TFileStream(File H) : Handle(std::move(H)), Pos(Handle.position()) {}

TFileStream::TFileStream(const std::string& FileName, FileMode Mode)
    : TFileStream(File(FileName, Mode)) {}

size_t TFileStream::Read(void* Buffer, size_t Count) {
    size_t n = Handle.read(Buffer, Count);
    Pos += int64_t(n);
    return n;
}

size_t TFileStream::Write(const void* Buffer, size_t Count) {
    Handle.write(Buffer, Count);
    // Pos advances by the full Count, since Handle.write returns no count.
    Pos += int64_t(Count);
    return Count;
}

int64_t TFileStream::Seek(int64_t Offset, int Origin) {
    // A pure position query is answered from Pos without touching the file.
    if (Origin == soCurrent && Offset == 0) return Pos;
    Pos = Handle.seek(Offset, WhenceOf(Origin));
    return Pos;
}

TMemoryStream::TMemoryStream(const void* Bytes, size_t Count)
    : Data(static_cast<const uint8_t*>(Bytes), static_cast<const uint8_t*>(Bytes) + Count) {}

size_t TMemoryStream::Read(void* Buffer, size_t Count) {
    // Pos may lie past the end after a seek; reading there returns 0.
    if (Count == 0 || Pos >= Size()) return 0;
    size_t n = std::min(Count, size_t(Size() - Pos));
    std::memcpy(Buffer, Data.data() + Pos, n);
    Pos += int64_t(n);
    return n;
}

size_t TMemoryStream::Write(const void* Buffer, size_t Count) {
    if (Count == 0) return 0;
    // A write past the end grows Data and the gap is zero-filled. For example, Pos 10 on 4 bytes,
    // writing 2 gives size 12 with bytes 4-9 zero.
    if (size_t(Pos) + Count > Data.size()) Data.resize(size_t(Pos) + Count);
    std::memcpy(Data.data() + Pos, Buffer, Count);
    Pos += int64_t(Count);
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, int Origin) {
    int whence = WhenceOf(Origin);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? Pos : Size();
    // The guards keep base + Offset within 0..INT64_MAX. With base 4, Offset -5 throws; seeking
    // past the end is allowed.
    if (Offset < -base) throw EStreamError("seek before the start of the stream");
    if (Offset > std::numeric_limits<int64_t>::max() - base) throw EStreamError("seek too far");
    Pos = base + Offset;
    return Pos;
}

}  // namespace brx
