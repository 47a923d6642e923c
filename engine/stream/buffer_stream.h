#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/stream/stream.h"

namespace brx {

enum TBufferState : uint8_t { bsIdle = 0, bsReading = 1, bsWriting = 2 };

// The buffer every archive volume and every extracted or written file goes through.
inline constexpr size_t StreamBufferSize = 8192;

// A read-and-write buffer in front of a stream it does not own. The logical position is the
// inner stream's position plus the buffer offset: BufPtr - BufEnd (<= 0) while reading,
// BufPtr (>= 0) while writing.
class TS_BufferStream : public TStream {
  public:
    TS_BufferStream(TStream& Stream, size_t BufSize = StreamBufferSize);
    // Flushes a pending write; errors are lost here, so writers call Flush() first.
    ~TS_BufferStream() override;
    TS_BufferStream(const TS_BufferStream&) = delete;
    TS_BufferStream& operator=(const TS_BufferStream&) = delete;

    size_t Read(void* Buffer, size_t Count) override;
    size_t Write(const void* Buffer, size_t Count) override;
    // Origin soEnd counts back from the end whatever the sign of Offset. A seek to the
    // current position keeps the buffer.
    int64_t Seek(int64_t Offset, int Origin) override;
    int64_t Position() override;
    int64_t Size() override;  // the larger of the logical position and the inner size

    virtual bool FillBuffer();
    virtual bool FlushBuffer();  // false when the inner stream took fewer bytes
    // Steps back one byte in the buffer and stores B there.
    virtual void PutBack(uint8_t B);
    // Writes out a pending write (EWriteError when it fails) and, when FlushOnDestroy and
    // something was written to a file, asks the system to put it on disk.
    void Flush();

    TStream& InnerStream;
    bool FlushOnDestroy = false;
    bool Written = false;
    std::function<void(TS_BufferStream& Sender)> OnFillBuffer;
    std::function<void(TS_BufferStream& Sender)> OnFlushBuffer;

    TBufferState State() const { return State_; }

  private:
    static constexpr size_t kNone = SIZE_MAX;
    void SyncToDisk();

    std::vector<uint8_t> Buffer;
    size_t BufPtr = kNone;  // kNone until the first read or write after a seek
    size_t BufEnd = 0;
    size_t BufSize;
    TBufferState State_ = bsIdle;
};

enum TFileOpenMode {
    fmOpenRead,           // read, others may write
    fmOpenReadDenyWrite,  // read under a shared lock (Brindlex writers take an exclusive one)
    fmOpenReadWrite,
    fmCreate,  // create or truncate
};

namespace detail {
struct OwnedFileStream {
    std::unique_ptr<TFileStream> FileStream;
};
}  // namespace detail

// A buffered stream over a file it opens and owns.
class TLFNFileStream : private detail::OwnedFileStream, public TS_BufferStream {
  public:
    TLFNFileStream(const std::string& FileName, size_t BufSize, bool FlushOnClose,
                   TFileOpenMode Mode);
    // Takes a file opened elsewhere (a temporary file, an exclusive creation).
    TLFNFileStream(File Handle, size_t BufSize, bool FlushOnClose, bool Writable = true);
    ~TLFNFileStream() override;

    // Flush(), then close the file; every failure throws.
    void Close();
    File& Handle() { return FileStream->Handle; }
};

}  // namespace brx
