#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/errors.h"

struct stat;

namespace brx {

enum class FileMode {
    Read,             // existing file, read only
    ReadNonBlocking,  // existing file, read only; opening never waits on a pipe or device
    ReadWrite,        // existing file, read and write
    Create,           // create or truncate, read and write
    CreateExclusive,  // create a new file; fails when the name exists (never follows a symlink)
    Append,           // write only, at the end; created when missing (never follows a symlink)
};

enum class LockKind { Shared, Exclusive };

struct FileStamp;

// An open file descriptor (always O_CLOEXEC), closed on destruction. Every failure throws
// EFileError naming the file.
class File {
  public:
    File() = default;
    File(const std::string& path, FileMode mode, mode_t perms = 0666);
    File(const std::string& path, int openFlags, mode_t perms);  // raw open(2) flags
    File(int fd, std::string path);                              // adopts fd
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Reads up to count bytes; fewer only at the end of the file.
    size_t read(void* buffer, size_t count);
    // Writes all count bytes or throws.
    void write(const void* buffer, size_t count);
    // whence: SEEK_SET, SEEK_CUR or SEEK_END; returns the new position.
    int64_t seek(int64_t offset, int whence = SEEK_SET);
    int64_t position() const;
    uint64_t size() const;
    FileStamp stamp() const;  // of the open file itself, whatever its name points to now
    void truncate(uint64_t length);
    void setMode(mode_t perms);  // permission bits, like chmod

    int64_t mtimeNs() const;  // nanoseconds since the epoch
    void setMtimeNs(int64_t ns);

    void lock(LockKind kind);  // blocks
    bool tryLock(LockKind kind);
    void unlock();

    void sync();
    void close();  // reports a failed close; the destructor ignores it

  private:
    [[noreturn]] void fail(const char* what) const;
    int fd_ = -1;
    std::string path_;
};

// What decides whether a file changed since it was last read.
struct FileStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    mode_t mode = 0;
    bool operator==(const FileStamp&) const = default;
    bool isFolder() const;
    bool isRegular() const;
    bool isLink() const;  // only from a noFollow examination
    mode_t permissions() const { return mode & 07777; }
};

// The modification time of a stat result, in nanoseconds since the epoch.
int64_t MtimeNsOf(const struct stat& st);

// Throws EFileError when the file cannot be examined. Follows symlinks unless noFollow.
FileStamp StatFile(const std::string& path, bool noFollow = false);
// Empty when nothing of that name can be examined (missing, dangling link, no access).
std::optional<FileStamp> TryStatFile(const std::string& path, bool noFollow = false);
// What is at `name` directly below the open folder, the link itself for a symbolic link; empty
// when nothing is there (or it cannot be examined).
std::optional<FileStamp> StatAt(const File& folder, const std::string& name);
int64_t FileMtimeNs(const std::string& path);
void SetFileMtimeNs(const std::string& path, int64_t ns, bool noFollow = false);
// The same through a descriptor (of a file or a folder); name only names it in messages.
void SetMtimeNsOf(int fd, int64_t ns, const std::string& name);

void RenameFile(const std::string& from, const std::string& to);
// Returns false when the file did not exist; throws on any other failure.
bool UnlinkFile(const std::string& path);
// Makes a rename or creation in the folder ("" is the current folder) durable.
void SyncFolder(const std::string& folder);
// Puts the complete file `from` in the place of `to` in one step (rename), then makes that
// durable; a folder that cannot be synced changes nothing. The caller has synced from's data.
// Throws EFileError when the rename fails: `to` is then as it was and `from` is left.
void ReplaceAtomically(const std::string& from, const std::string& to);

}  // namespace brx
