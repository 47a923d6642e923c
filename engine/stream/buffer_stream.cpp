/*
 * Buffers reads and writes to an inner stream through one block that holds either read-ahead or
 * pending output, never both; State_ says which. Each change of direction, and each seek outside
 * the block, first settles it: pending bytes are written out, or the inner stream is moved back to
 * the logical position. Position is not stored but derived from the inner position and
 * BufPtr/BufEnd. TLFNFileStream adds a file it opens and owns, synced to disk on flush when it was
 * opened writable and was written.
 */
#include "engine/stream/buffer_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace brx {

TS_BufferStream::TS_BufferStream(TStream& Stream, size_t Size)
    : InnerStream(Stream), Buffer(std::max<size_t>(Size, 1)), BufSize(Buffer.size()) {}

TS_BufferStream::~TS_BufferStream() {
    try {
        Flush();
    } catch (const std::exception&) {
        // Destruction cannot report; callers that care call Flush() or Close() first.
    }
}

int64_t TS_BufferStream::Position() {
    int64_t inner = InnerStream.Position();
    // Example: after a fill of 8192 bytes the inner stream is at 8192; with BufPtr 100 the logical
    // position is 8192 - 8092 = 100.
    if (State_ == bsReading) return inner - int64_t(BufEnd - BufPtr);
    // While writing, the inner stream stays at the start of the block, so pending bytes count
    // forward from it.
    if (State_ == bsWriting) return inner + int64_t(BufPtr);
    return inner;
}

int64_t TS_BufferStream::Size() {
    return std::max(Position(), InnerStream.Size());
}

bool TS_BufferStream::FillBuffer() {
    size_t n = InnerStream.Read(Buffer.data(), BufSize);
    BufPtr = 0;
    BufEnd = n;
    State_ = n > 0 ? bsReading : bsIdle;
    if (OnFillBuffer) OnFillBuffer(*this);
    return n > 0;
}

bool TS_BufferStream::FlushBuffer() {
    // kNone after a seek means nothing is pending.
    size_t pending = BufPtr == kNone ? 0 : BufPtr;
    size_t n = pending ? InnerStream.Write(Buffer.data(), pending) : 0;
    BufPtr = 0;
    State_ = bsIdle;
    if (OnFlushBuffer) OnFlushBuffer(*this);
    return n == pending;
}

size_t TS_BufferStream::Read(void* Out, size_t Count) {
    if (State_ == bsWriting && !FlushBuffer()) return 0;
    // Only a buffer filled by reading holds data to hand out.
    if (State_ != bsReading) BufPtr = BufEnd = 0;
    auto* out = static_cast<uint8_t*>(Out);
    size_t done = 0;
    while (done < Count) {
        if (BufPtr >= BufEnd && !FillBuffer()) break;
        size_t n = std::min(Count - done, BufEnd - BufPtr);
        std::memcpy(out + done, Buffer.data() + BufPtr, n);
        BufPtr += n;
        done += n;
    }
    return done;
}

size_t TS_BufferStream::Write(const void* In, size_t Count) {
    // Position() is taken while still reading, so the inner stream moves back over unread
    // read-ahead and the bytes land where the reader stopped.
    if (State_ == bsReading) InnerStream.Seek(Position(), soBeginning);
    if (State_ != bsWriting) {
        BufPtr = 0;
        // BufEnd marks the free room of the block while writing.
        BufEnd = BufSize;
        State_ = bsIdle;
    }
    const auto* in = static_cast<const uint8_t*>(In);
    size_t done = 0;
    while (done < Count) {
        size_t n = std::min(Count - done, BufEnd - BufPtr);
        std::memcpy(Buffer.data() + BufPtr, in + done, n);
        BufPtr += n;
        done += n;
        if (BufPtr == BufEnd && !FlushBuffer()) {
            done -= n;  // this block did not reach the inner stream whole
            break;
        }
    }
    // A write that ends exactly on a block boundary leaves the stream idle; 10000 bytes through an
    // 8192-byte block leave 1808 pending.
    State_ = BufPtr > 0 ? bsWriting : bsIdle;
    Written = true;
    return done;
}

int64_t TS_BufferStream::Seek(int64_t Offset, int Origin) {
    int64_t target;
    switch (Origin) {
        case soBeginning:
            target = Offset;
            break;
        case soCurrent:
            target = Position() + Offset;
            break;
        case soEnd:
            // Offset 22 and -22 both give Size() - 22.
            target = Size() - (Offset < 0 ? -Offset : Offset);
            break;
        default:
            throw EStreamError("invalid seek origin " + std::to_string(Origin));
    }
    const int64_t here = Position();
    if (target == here) return target;
    // Within the bytes read ahead (the name after a local header, say): no system call.
    if (State_ == bsReading && target >= here - int64_t(BufPtr) &&
        target <= here + int64_t(BufEnd - BufPtr)) {
        // Example: here 1000, BufPtr 300, target 800 gives BufPtr 100, no system call.
        BufPtr = size_t(int64_t(BufPtr) + (target - here));
        return target;
    }
    if (State_ == bsWriting && !FlushBuffer())
        throw EWriteError("cannot write the buffered data before seeking");
    InnerStream.Seek(target, soBeginning);
    // kNone until the next read or write, so PutBack refuses here.
    BufPtr = kNone;
    State_ = bsIdle;
    return target;
}

void TS_BufferStream::PutBack(uint8_t B) {
    if (BufPtr == kNone || BufPtr == 0)
        throw EStreamError("cannot put a byte back before the start of the buffer");
    // Only the buffer changes; while reading, the logical position goes back one byte.
    Buffer[--BufPtr] = B;
}

void TS_BufferStream::Flush() {
    if (State_ == bsWriting && !FlushBuffer()) throw EWriteError("cannot write buffered data");
    if (FlushOnDestroy && Written) SyncToDisk();
}

void TS_BufferStream::SyncToDisk() {
    if (auto* file = dynamic_cast<TFileStream*>(&InnerStream)) {
        if (file->Handle.isOpen()) file->Handle.sync();
    }
    // Cleared even when the inner stream is not a file, so the sync is attempted once per batch of
    // writes.
    Written = false;  // synced; no need to do it again on destruction
}

namespace {

FileMode PlatformMode(TFileOpenMode Mode) {
    switch (Mode) {
        case fmOpenRead:
        case fmOpenReadDenyWrite:
            return FileMode::Read;
        case fmOpenReadWrite:
            return FileMode::ReadWrite;
        case fmCreate:
            return FileMode::Create;
    }
    // Reached only for values outside the enumeration.
    return FileMode::Read;
}

std::unique_ptr<TFileStream> OpenFile(const std::string& FileName, TFileOpenMode Mode) {
    auto stream = std::make_unique<TFileStream>(FileName, PlatformMode(Mode));
    // A writer holding an exclusive lock makes this fail at once rather than wait.
    if (Mode == fmOpenReadDenyWrite && !stream->Handle.tryLock(LockKind::Shared))
        throw EFileError("cannot open (another program is writing it)", FileName, EWOULDBLOCK);
    return stream;
}

}  // namespace

TLFNFileStream::TLFNFileStream(const std::string& FileName, size_t Size, bool FlushOnClose,
                               TFileOpenMode Mode)
    : OwnedFileStream{OpenFile(FileName, Mode)}, TS_BufferStream(*FileStream, Size) {
    // Read-only modes never sync to disk.
    FlushOnDestroy = FlushOnClose && Mode != fmOpenRead && Mode != fmOpenReadDenyWrite;
}

TLFNFileStream::TLFNFileStream(File H, size_t Size, bool FlushOnClose, bool Writable)
    : OwnedFileStream{std::make_unique<TFileStream>(std::move(H))},
      TS_BufferStream(*FileStream, Size) {
    FlushOnDestroy = FlushOnClose && Writable;
}

TLFNFileStream::~TLFNFileStream() {
    try {
        Flush();
    } catch (const std::exception&) {
        // See ~TS_BufferStream.
    }
}

void TLFNFileStream::Close() {
    Flush();
    FileStream->Handle.close();
}

}  // namespace brx
