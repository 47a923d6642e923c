/*
 * Wraps a buffered file stream for writing an archive. Writes, seeks, truncation and closing pass
 * full-medium errors through RethrowWriteError to become ENotEnoughRoom. Close or Abandon ends the
 * stream, and the destructor abandons whatever was not closed.
 */
#include "engine/compress/archive_output.h"

#include <cerrno>

#include "engine/compress/size_limits.h"
#include "engine/decompress/decompress.h"

namespace brx {
namespace {

// Output goes out in large writes; the archive is written front to back.
constexpr size_t kOutputBufferSize = 64 * 1024;

}  // namespace

void RethrowWriteError(const EFileError& e) {
    // ENOSPC, EFBIG and EDQUOT become ENotEnoughRoom, carrying the path and system message; any
    // other error throws e again.
    if (e.error() == ENOSPC || e.error() == EFBIG || e.error() == EDQUOT)
        throw ENotEnoughRoom("not enough room to write \"" + e.path() + "\": " + e.what());
    throw e;
}

TArchiveOutput::~TArchiveOutput() {
    Abandon();
}

void TArchiveOutput::Open(File Handle) {
    stream_ = std::make_unique<TLFNFileStream>(std::move(Handle), kOutputBufferSize, true);
}

const std::string& TArchiveOutput::Path() const {
    static const std::string none;
    return stream_ ? stream_->Handle().path() : none;
}

void TArchiveOutput::Close() {
    if (!stream_) return;
    try {
        stream_->Close();
    } catch (const EFileError& e) {
        // A failed close still releases the stream through Abandon before the error is translated,
        // so the destructor has nothing left to do.
        Abandon();
        RethrowWriteError(e);
    } catch (...) {
        Abandon();
        throw;
    }
    stream_.reset();
}

void TArchiveOutput::Abandon() {
    if (!stream_) return;
    // Cleared before the handle is closed, so that destroying the stream does not act on its
    // buffer again.
    stream_->FlushOnDestroy = false;
    try {
        stream_->Handle().close();
    } catch (const std::exception&) {
        // the file is deleted next; nothing to report
    }
    stream_.reset();
}

void TArchiveOutput::TruncateHere() {
    try {
        // The position is taken before the flush, so the cut falls right after the last byte
        // written, buffered bytes included.
        int64_t here = stream_->Position();
        stream_->Flush();
        stream_->Handle().truncate(uint64_t(here));
    } catch (const EFileError& e) {
        RethrowWriteError(e);
    }
}

size_t TArchiveOutput::Read(void*, size_t) {
    throw EStreamError("the archive being written cannot be read");
}

size_t TArchiveOutput::Write(const void* Buffer, size_t Count) {
    size_t written = 0;
    try {
        written = stream_->Write(Buffer, Count);
    } catch (const EFileError& e) {
        RethrowWriteError(e);
    }
    // A short write that raised nothing is also treated as a full medium.
    if (written != Count) throw ENotEnoughRoom("not enough room to write \"" + Path() + "\"");
    return written;
}

int64_t TArchiveOutput::Seek(int64_t Offset, int Origin) {
    try {
        return stream_->Seek(Offset, Origin);
    } catch (const EFileError& e) {
        RethrowWriteError(e);
    }
}

int64_t TArchiveOutput::Position() {
    return stream_->Position();
}

int64_t TArchiveOutput::Size() {
    return stream_->Size();
}

}  // namespace brx
