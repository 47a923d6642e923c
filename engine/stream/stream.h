#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/errors.h"
#include "platform/file.h"

namespace brx {

// Seek origins.
inline constexpr int soBeginning = 0;
inline constexpr int soCurrent = 1;
inline constexpr int soEnd = 2;

// A seekable byte stream. Read and Write return the bytes moved; errors of the medium throw.
class TStream {
  public:
    virtual ~TStream() = default;
    virtual size_t Read(void* Buffer, size_t Count) = 0;
    virtual size_t Write(const void* Buffer, size_t Count) = 0;
    virtual int64_t Seek(int64_t Offset, int Origin) = 0;
    virtual int64_t Position() { return Seek(0, soCurrent); }
    virtual int64_t Size();

    // All Count bytes, or EReadError / EWriteError.
    void ReadBuffer(void* Buffer, size_t Count);
    void WriteBuffer(const void* Buffer, size_t Count);
};

// A stream over a platform file it owns. It tracks its position itself to spare system calls.
class TFileStream : public TStream {
  public:
    explicit TFileStream(File Handle);
    TFileStream(const std::string& FileName, FileMode Mode);
    size_t Read(void* Buffer, size_t Count) override;
    size_t Write(const void* Buffer, size_t Count) override;
    int64_t Seek(int64_t Offset, int Origin) override;
    int64_t Position() override { return Pos; }
    int64_t Size() override { return int64_t(Handle.size()); }

    File Handle;

  private:
    int64_t Pos = 0;
};

// A stream over bytes in memory, for tests and fuzzing; grows on writes past the end.
class TMemoryStream : public TStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> Bytes) : Data(std::move(Bytes)) {}
    TMemoryStream(const void* Bytes, size_t Count);
    size_t Read(void* Buffer, size_t Count) override;
    size_t Write(const void* Buffer, size_t Count) override;
    int64_t Seek(int64_t Offset, int Origin) override;
    int64_t Position() override { return Pos; }
    int64_t Size() override { return int64_t(Data.size()); }

    std::vector<uint8_t> Data;

  private:
    int64_t Pos = 0;
};

}  // namespace brx
