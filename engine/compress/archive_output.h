#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/stream/buffer_stream.h"

namespace brx {

// The stream a new archive (or the current volume of a split set) is written to. It refuses
// to grow past 4 GiB (ESizeLimitError) and turns a full disk or file size limit into
// ENotEnoughRoom, so every writer above it gets the same two failures.
class TArchiveOutput : public TStream {
  public:
    TArchiveOutput() = default;
    ~TArchiveOutput() override;

    void Open(File Handle);
    bool IsOpen() const { return stream_ != nullptr; }
    // Writes out what is buffered, syncs the file to disk and closes it.
    void Close();
    // Closes without syncing, ignoring errors (the failure path).
    void Abandon();
    // Cuts the file at the current position: the bytes of an entry that was taken back.
    void TruncateHere();
    const std::string& Path() const;

    size_t Read(void* Buffer, size_t Count) override;
    size_t Write(const void* Buffer, size_t Count) override;
    int64_t Seek(int64_t Offset, int Origin) override;
    int64_t Position() override;
    int64_t Size() override;

  private:
    std::unique_ptr<TLFNFileStream> stream_;
};

// ENotEnoughRoom for the errors of a full medium, the error itself otherwise.
[[noreturn]] void RethrowWriteError(const EFileError& e);

}  // namespace brx
